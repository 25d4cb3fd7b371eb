// vorlanta-batch pixel: thumbnails of a fixed width and height.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

// Settles the options in two ways. --mode and --fill are turned into typed values here, and a bad
// one ends the command with a usage error before the job starts. Width and height go on as text,
// and NameField lets the job's refusal of one name its option.
int RunPixelCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("pixel"),
      QCoreApplication::translate("PixelCommand",
                                  "为每张图片生成固定宽度和高度（像素，1-"
                                  "999）的缩略图：拉伸（strict）、保持比例并填充背景色（fill），或保持比例并"
                                  "裁掉多出的部分（crop）。"),
      QStringLiteral("--width W --height H [--mode strict|fill|crop] [--fill RRGGBB] [--fast]"));
  const QCommandLineOption width(QStringLiteral("width"),
                                 QCoreApplication::translate("PixelCommand", "宽度（像素）。"),
                                 QStringLiteral("W"));
  const QCommandLineOption height(QStringLiteral("height"),
                                  QCoreApplication::translate("PixelCommand", "高度（像素）。"),
                                  QStringLiteral("H"));
  const QCommandLineOption mode(
      QStringLiteral("mode"),
      QCoreApplication::translate("PixelCommand", "strict、fill 或 crop（默认：strict）。"),
      QStringLiteral("MODE"), QStringLiteral("strict"));
  const QCommandLineOption fill(
      QStringLiteral("fill"),
      QCoreApplication::translate("PixelCommand", "fill 方式的填充颜色（默认：FFFFFF，白色）。"),
      QStringLiteral("RRGGBB"), QStringLiteral("FFFFFF"));
  const QCommandLineOption fast(
      QStringLiteral("fast"),
      QCoreApplication::translate("PixelCommand",
                                  "用快速方式代替高质量方式（crop 方式下 TIFF 源文件仍用高质量方式）。"));
  command.Parser().addOptions({width, height, mode, fill, fast});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::PixelValues values;
  // ParseChoice gives the position in this list, and the cast to PixelMode below takes it as the
  // enum's value: strict is 0, fill 1, crop 2. The list must keep the order of PixelMode's
  // members, or another mode would be chosen without any error.
  const std::optional<int> chosen =
      ParseChoice(command.Parser().value(mode),
                  {QStringLiteral("strict"), QStringLiteral("fill"), QStringLiteral("crop")});
  if (!chosen)
    return command.UsageError(
        QCoreApplication::translate("PixelCommand", "--mode 须为 strict、fill 或 crop"));
  // The colour is parsed whatever the mode, so a malformed --fill ends the command even with
  // --mode strict. Without --fill the default FFFFFF takes the same path.
  const std::optional<QRgb> colour = ParseRgb(command.Parser().value(fill));
  if (!colour)
    return command.UsageError(QCoreApplication::translate("PixelCommand", "--fill 须为 RRGGBB 形式的颜色"));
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
