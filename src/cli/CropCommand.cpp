// vorlanta-batch crop: fixed margins cut off every picture.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

// Hands the four margins to the job as the text the user typed. No number is checked here:
// RunCropJob receives the strings, and NameField ties each margin field to its option, so a
// refused value is reported with its source, as in --left "abc". Values can only be read once
// Parse has gone through the arguments.
int RunCropCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("crop"),
      QCoreApplication::translate(
          "CropCommand",
          "从每张图片的四边裁掉指定的边距（像素），其余部分以相同类型保存。所有边距都为 0 时不写任何文件。"),
      QStringLiteral("[--left N] [--top N] [--right N] [--bottom N]"));
  const QCommandLineOption left(QStringLiteral("left"),
                                QCoreApplication::translate("CropCommand", "左边距（默认：0）。"),
                                QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption top(QStringLiteral("top"),
                               QCoreApplication::translate("CropCommand", "上边距（默认：0）。"),
                               QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption right(QStringLiteral("right"),
                                 QCoreApplication::translate("CropCommand", "右边距（默认：0）。"),
                                 QStringLiteral("N"));
  const QCommandLineOption bottom(QStringLiteral("bottom"),
                                  QCoreApplication::translate("CropCommand", "下边距（默认：0）。"),
                                  QStringLiteral("N"));
  // Parse rejects an option it was not told of, so the four are registered first. The same objects
  // then serve as the keys for value() below.
  command.Parser().addOptions({left, top, right, bottom});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::CropValues values;
  values.left = command.Parser().value(left);
  values.top = command.Parser().value(top);
  values.right = command.Parser().value(right);
  values.bottom = command.Parser().value(bottom);
  // Each field must be paired with its own option: with two swapped the job would still run, but a
  // refused margin would be blamed on the wrong option.
  command.NameField(jobs::CropValues::Field::Left, left);
  command.NameField(jobs::CropValues::Field::Top, top);
  command.NameField(jobs::CropValues::Field::Right, right);
  command.NameField(jobs::CropValues::Field::Bottom, bottom);
  command.FillOutput(values.output, jobs::CropValues::Field::OutputFolder);
  return command.Finish(jobs::RunCropJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
