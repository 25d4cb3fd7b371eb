// vorlanta-batch percent: thumbnails scaled by a width and a height percentage.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

// Collects the two percentages and the speed switch for the percent job. The range 1-999 appears
// here only in the help text: the percentages go on as strings, and NameField lets a refused one
// be reported beside the option it came from.
int RunPercentCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("percent"),
      QCoreApplication::translate("PercentCommand",
                                  "按宽度和高度百分比（1-999；大于 100 为放大）为每张图片生成缩略图。"),
      QStringLiteral("--width P --height P [--fast]"));
  // There is no default for --width or --height: when one is left out, value() gives an empty
  // string, and that is what the job receives.
  const QCommandLineOption width(QStringLiteral("width"),
                                 QCoreApplication::translate("PercentCommand", "宽度百分比。"),
                                 QStringLiteral("P"));
  const QCommandLineOption height(QStringLiteral("height"),
                                  QCoreApplication::translate("PercentCommand", "高度百分比。"),
                                  QStringLiteral("P"));
  const QCommandLineOption fast(
      QStringLiteral("fast"),
      QCoreApplication::translate("PercentCommand",
                                  "用快速方式代替高质量方式（TIFF 源文件始终用高质量方式）。"));
  command.Parser().addOptions({width, height, fast});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::PercentValues values;
  values.width = command.Parser().value(width);
  values.height = command.Parser().value(height);
  // A switch carries no value, so its presence is the answer.
  values.fast = command.Parser().isSet(fast);
  command.NameField(jobs::PercentValues::Field::Width, width);
  command.NameField(jobs::PercentValues::Field::Height, height);
  command.FillOutput(values.output, jobs::PercentValues::Field::OutputFolder);
  return command.Finish(jobs::RunPercentJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
