// vorlanta-batch watermark: a text or a picture stamped onto every picture.
#include "CommandLine.h"
#include "Commands.h"
#include "jobs/UiColor.h"

namespace vorlanta::cli {

int RunWatermarkCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("watermark"),
      QStringLiteral("Stamps a line of text or a picture onto every picture, at an offset from its "
                     "bottom-right or top-left corner, with an opacity of 1-100 %."),
      QStringLiteral("(--text TEXT [--font FACE] [--size PT] [--bold] [--italic] [--underline] [--strikeout] "
                     "[--color RRGGBB] | --picture FILE) [--origin bottom-right|top-left] --x X --y Y "
                     "[--opacity P] [--min-width N]"));
  const jobs::WatermarkValues defaults;
  const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("The watermark text."),
                                QStringLiteral("TEXT"));
  const QCommandLineOption font(QStringLiteral("font"),
                                QStringLiteral("Font face (default: %1).").arg(defaults.font.family),
                                QStringLiteral("FACE"), defaults.font.family);
  const QCommandLineOption size(
      QStringLiteral("size"),
      QStringLiteral("Font size in points (default: %1).").arg(defaults.font.pointSize), QStringLiteral("PT"),
      QString::number(defaults.font.pointSize));
  const QCommandLineOption bold(QStringLiteral("bold"), QStringLiteral("Bold text."));
  const QCommandLineOption italic(QStringLiteral("italic"), QStringLiteral("Italic text."));
  const QCommandLineOption underline(QStringLiteral("underline"), QStringLiteral("Underlined text."));
  const QCommandLineOption strikeout(QStringLiteral("strikeout"), QStringLiteral("Struck-out text."));
  const QCommandLineOption color(QStringLiteral("color"),
                                 QStringLiteral("Text colour (default: the window text colour)."),
                                 QStringLiteral("RRGGBB"));
  const QCommandLineOption picture(QStringLiteral("picture"), QStringLiteral("A picture as the watermark."),
                                   QStringLiteral("FILE"));
  const QCommandLineOption origin(QStringLiteral("origin"),
                                  QStringLiteral("The corner the offset is measured from (default: "
                                                 "bottom-right)."),
                                  QStringLiteral("CORNER"), QStringLiteral("bottom-right"));
  const QCommandLineOption x(QStringLiteral("x"), QStringLiteral("Horizontal offset in pixels."),
                             QStringLiteral("X"));
  const QCommandLineOption y(QStringLiteral("y"), QStringLiteral("Vertical offset in pixels."),
                             QStringLiteral("Y"));
  const QCommandLineOption opacity(QStringLiteral("opacity"),
                                   QStringLiteral("Opacity in percent (default: 100)."), QStringLiteral("P"),
                                   defaults.opacity);
  const QCommandLineOption minWidth(
      QStringLiteral("min-width"),
      QStringLiteral("Pictures narrower than this are left unmarked (default: 0)."), QStringLiteral("N"),
      defaults.minWidth);
  command.Parser().addOptions({text, font, size, bold, italic, underline, strikeout, color, picture, origin,
                               x, y, opacity, minWidth});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  const QCommandLineParser& parser = command.Parser();
  if (parser.isSet(text) && parser.isSet(picture)) {
    return command.UsageError(QStringLiteral("give --text or --picture, not both"));
  }
  const std::optional<int> corner =
      ParseChoice(parser.value(origin), {QStringLiteral("bottom-right"), QStringLiteral("top-left")});
  if (!corner) return command.UsageError(QStringLiteral("--origin takes bottom-right or top-left"));
  bool sizeOk = false;
  const int points = parser.value(size).toInt(&sizeOk);
  if (!sizeOk || points < 1) return command.UsageError(QStringLiteral("--size takes a number of points"));

  jobs::WatermarkValues values;
  values.origin = jobs::Origin(*corner);
  values.x = parser.value(x);
  values.y = parser.value(y);
  values.opacity = parser.value(opacity);
  values.minWidth = parser.value(minWidth);
  values.textMode = !parser.isSet(picture);
  values.text = parser.value(text);
  values.picture = parser.value(picture);
  values.font.family = parser.value(font);
  values.font.pointSize = points;
  values.font.bold = parser.isSet(bold);
  values.font.italic = parser.isSet(italic);
  values.font.underline = parser.isSet(underline);
  values.font.strikeOut = parser.isSet(strikeout);
  if (parser.isSet(color)) {
    const std::optional<QRgb> rgb = ParseRgb(parser.value(color));
    if (!rgb) return command.UsageError(QStringLiteral("--color takes a colour RRGGBB"));
    values.font.color = jobs::RgbToUiColor(*rgb);
  } else {
    // The window's default is the desktop's text colour; without a desktop it is black.
    values.font.color = jobs::RgbToUiColor(qRgb(0, 0, 0));
  }
  command.NameField(jobs::WatermarkValues::Field::X, x);
  command.NameField(jobs::WatermarkValues::Field::Y, y);
  command.NameField(jobs::WatermarkValues::Field::Opacity, opacity);
  command.NameField(jobs::WatermarkValues::Field::Text, text);
  command.NameField(jobs::WatermarkValues::Field::MinWidth, minWidth);
  command.FillOutput(values.output, jobs::WatermarkValues::Field::OutputFolder);
  return command.Finish(jobs::RunWatermarkJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
