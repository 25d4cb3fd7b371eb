// vorlanta-batch watermark: a text or a picture stamped onto every picture.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"
#include "jobs/UiColor.h"

namespace vorlanta::cli {

// Checks here what must become a typed value (corner, point size, colour) and passes offsets,
// opacity and minimum width to the job as text. Each early return comes before RunWatermarkJob, so
// a usage error leaves the pictures untouched.
int RunWatermarkCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("watermark"),
      QCoreApplication::translate(
          "WatermarkCommand",
          "在每张图片上加一行文字或一张图片作水印，位置从右下角或左上角偏移，不透明度为 1-100 %。"),
      QStringLiteral("(--text TEXT [--font FACE] [--size PT] [--bold] [--italic] [--underline] [--strikeout] "
                     "[--color RRGGBB] | --picture FILE) [--origin bottom-right|top-left] --x X --y Y "
                     "[--opacity P] [--min-width N]"));
  // A default-constructed set of values supplies the defaults for font, size, opacity and minimum
  // width. They go both into the parser and, for font and size, into the help text, so the two
  // cannot drift apart.
  const jobs::WatermarkValues defaults;
  const QCommandLineOption text(QStringLiteral("text"),
                                QCoreApplication::translate("WatermarkCommand", "水印文字。"),
                                QStringLiteral("TEXT"));
  const QCommandLineOption font(
      QStringLiteral("font"),
      QCoreApplication::translate("WatermarkCommand", "字体（默认：%1）。").arg(defaults.font.family),
      QStringLiteral("FACE"), defaults.font.family);
  const QCommandLineOption size(
      QStringLiteral("size"),
      QCoreApplication::translate("WatermarkCommand", "字号，以点为单位（默认：%1）。")
          .arg(defaults.font.pointSize),
      QStringLiteral("PT"), QString::number(defaults.font.pointSize));
  const QCommandLineOption bold(QStringLiteral("bold"),
                                QCoreApplication::translate("WatermarkCommand", "粗体。"));
  const QCommandLineOption italic(QStringLiteral("italic"),
                                  QCoreApplication::translate("WatermarkCommand", "斜体。"));
  const QCommandLineOption underline(QStringLiteral("underline"),
                                     QCoreApplication::translate("WatermarkCommand", "加下划线。"));
  const QCommandLineOption strikeout(QStringLiteral("strikeout"),
                                     QCoreApplication::translate("WatermarkCommand", "加删除线。"));
  // Has no default in the parser, so that isSet() can tell below whether a colour was asked for.
  const QCommandLineOption color(
      QStringLiteral("color"),
      QCoreApplication::translate("WatermarkCommand", "文字颜色（默认：窗口文字颜色）。"),
      QStringLiteral("RRGGBB"));
  const QCommandLineOption picture(QStringLiteral("picture"),
                                   QCoreApplication::translate("WatermarkCommand", "用一张图片作水印。"),
                                   QStringLiteral("FILE"));
  const QCommandLineOption origin(
      QStringLiteral("origin"),
      QCoreApplication::translate("WatermarkCommand", "偏移量的起算角（默认：bottom-right）。"),
      QStringLiteral("CORNER"), QStringLiteral("bottom-right"));
  // Neither offset has a default: if one is left out, its value is an empty string, and the job
  // receives it as such.
  const QCommandLineOption x(QStringLiteral("x"),
                             QCoreApplication::translate("WatermarkCommand", "水平偏移（像素）。"),
                             QStringLiteral("X"));
  const QCommandLineOption y(QStringLiteral("y"),
                             QCoreApplication::translate("WatermarkCommand", "垂直偏移（像素）。"),
                             QStringLiteral("Y"));
  const QCommandLineOption opacity(
      QStringLiteral("opacity"),
      QCoreApplication::translate("WatermarkCommand", "不透明度百分比（默认：100）。"), QStringLiteral("P"),
      defaults.opacity);
  const QCommandLineOption minWidth(
      QStringLiteral("min-width"),
      QCoreApplication::translate("WatermarkCommand", "宽度小于此值的图片不加水印（默认：0）。"),
      QStringLiteral("N"), defaults.minWidth);
  command.Parser().addOptions({text, font, size, bold, italic, underline, strikeout, color, picture, origin,
                               x, y, opacity, minWidth});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  const QCommandLineParser& parser = command.Parser();
  // Only the clash is refused here. With neither option, textMode below is true and the text is
  // empty, which is passed to the job.
  if (parser.isSet(text) && parser.isSet(picture)) {
    return command.UsageError(
        QCoreApplication::translate("WatermarkCommand", "请给出 --text 或 --picture，不能两者都给"));
  }
  // The result is the position in this list and is cast to jobs::Origin below, so the list must
  // keep the order of that enum: bottom-right is 0, top-left is 1. Adding or moving a corner means
  // changing both.
  const std::optional<int> corner =
      ParseChoice(parser.value(origin), {QStringLiteral("bottom-right"), QStringLiteral("top-left")});
  if (!corner)
    return command.UsageError(
        QCoreApplication::translate("WatermarkCommand", "--origin 须为 bottom-right 或 top-left"));
  bool sizeOk = false;
  // toInt() takes whole numbers only, so 12 passes while 12.5, 12pt and an empty value fail; 0 and
  // negative sizes are caught by the comparison. The check also runs with --picture, where --size
  // 0 is refused although no text is drawn.
  const int points = parser.value(size).toInt(&sizeOk);
  if (!sizeOk || points < 1)
    return command.UsageError(QCoreApplication::translate("WatermarkCommand", "--size 须为点数"));

  jobs::WatermarkValues values;
  values.origin = jobs::Origin(*corner);
  values.x = parser.value(x);
  values.y = parser.value(y);
  values.opacity = parser.value(opacity);
  values.minWidth = parser.value(minWidth);
  // The mode follows from --picture alone, so text is the mode whenever no picture is given.
  values.textMode = !parser.isSet(picture);
  values.text = parser.value(text);
  values.picture = parser.value(picture);
  // The font fields are filled in both modes; with --picture they simply hold the defaults or
  // whatever was given.
  values.font.family = parser.value(font);
  values.font.pointSize = points;
  values.font.bold = parser.isSet(bold);
  values.font.italic = parser.isSet(italic);
  values.font.underline = parser.isSet(underline);
  values.font.strikeOut = parser.isSet(strikeout);
  if (parser.isSet(color)) {
    // A colour that cannot be read ends the command; it does not fall back to black, which is kept
    // for a missing --color.
    const std::optional<QRgb> rgb = ParseRgb(parser.value(color));
    if (!rgb)
      return command.UsageError(
          QCoreApplication::translate("WatermarkCommand", "--color 须为 RRGGBB 形式的颜色"));
    // Both branches go through RgbToUiColor, so the font's colour has the same form whether it was
    // given or not.
    values.font.color = jobs::RgbToUiColor(*rgb);
  } else {
    // The window's default is the desktop's text colour; without a desktop it is black.
    values.font.color = jobs::RgbToUiColor(qRgb(0, 0, 0));
  }
  // Fields passed on as text are linked to their options, so a check the job refuses can be told
  // in terms of the command line. Size, colour and origin need no link, as their errors are
  // reported above.
  command.NameField(jobs::WatermarkValues::Field::X, x);
  command.NameField(jobs::WatermarkValues::Field::Y, y);
  command.NameField(jobs::WatermarkValues::Field::Opacity, opacity);
  command.NameField(jobs::WatermarkValues::Field::Text, text);
  command.NameField(jobs::WatermarkValues::Field::MinWidth, minWidth);
  command.FillOutput(values.output, jobs::WatermarkValues::Field::OutputFolder);
  // The job gets the picture list, the values and the terminal's Ui, and Finish turns its result
  // into the exit status returned to main.
  return command.Finish(jobs::RunWatermarkJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
