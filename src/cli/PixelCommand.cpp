// vorlanta-batch pixel: thumbnails of a fixed width and height.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunPixelCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("pixel"),
      QStringLiteral("Makes a thumbnail of every picture of a fixed width and height in pixels "
                     "(1-999): stretched (strict), fitted on a fill colour (fill), or fitted "
                     "with the overhang cut off (crop)."),
      QStringLiteral("--width W --height H [--mode strict|fill|crop] [--fill RRGGBB] [--fast]"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Width in pixels."),
                                 QStringLiteral("W"));
  const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Height in pixels."),
                                  QStringLiteral("H"));
  const QCommandLineOption mode(QStringLiteral("mode"),
                                QStringLiteral("strict, fill or crop (default: strict)."),
                                QStringLiteral("MODE"), QStringLiteral("strict"));
  const QCommandLineOption fill(QStringLiteral("fill"),
                                QStringLiteral("Fill colour of the fill mode (default: "
                                               "FFFFFF, white)."),
                                QStringLiteral("RRGGBB"), QStringLiteral("FFFFFF"));
  const QCommandLineOption fast(QStringLiteral("fast"),
                                QStringLiteral("Fast routine instead of high quality (TIFF sources get high "
                                               "quality in the crop mode)."));
  command.Parser().addOptions({width, height, mode, fill, fast});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::PixelValues values;
  const std::optional<int> chosen =
      ParseChoice(command.Parser().value(mode),
                  {QStringLiteral("strict"), QStringLiteral("fill"), QStringLiteral("crop")});
  if (!chosen) return command.UsageError(QStringLiteral("--mode takes strict, fill or crop"));
  const std::optional<QRgb> colour = ParseRgb(command.Parser().value(fill));
  if (!colour) return command.UsageError(QStringLiteral("--fill takes a colour RRGGBB"));
  values.width = command.Parser().value(width);
  values.height = command.Parser().value(height);
  values.mode = jobs::PixelMode(*chosen);
  values.fill = *colour;
  values.fast = command.Parser().isSet(fast);
  command.NameField(jobs::PixelValues::Field::Width, width);
  command.NameField(jobs::PixelValues::Field::Height, height);
  command.FillOutput(values.output, jobs::PixelValues::Field::OutputFolder);
  return command.Finish(jobs::RunPixelJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
