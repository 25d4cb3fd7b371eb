// vorlanta-batch crop: fixed margins cut off every picture.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunCropCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("crop"),
      QStringLiteral("Cuts margins in pixels off the edges of every picture and writes the rest "
                     "in the same type. With all margins 0 nothing is written."),
      QStringLiteral("[--left N] [--top N] [--right N] [--bottom N]"));
  const QCommandLineOption left(QStringLiteral("left"), QStringLiteral("Left margin (default: 0)."),
                                QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption top(QStringLiteral("top"), QStringLiteral("Top margin (default: 0)."),
                               QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption right(QStringLiteral("right"), QStringLiteral("Right margin (default: 0)."),
                                 QStringLiteral("N"));
  const QCommandLineOption bottom(QStringLiteral("bottom"), QStringLiteral("Bottom margin (default: 0)."),
                                  QStringLiteral("N"));
  command.Parser().addOptions({left, top, right, bottom});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::CropValues values;
  values.left = command.Parser().value(left);
  values.top = command.Parser().value(top);
  values.right = command.Parser().value(right);
  values.bottom = command.Parser().value(bottom);
  command.NameField(jobs::CropValues::Field::Left, left);
  command.NameField(jobs::CropValues::Field::Top, top);
  command.NameField(jobs::CropValues::Field::Right, right);
  command.NameField(jobs::CropValues::Field::Bottom, bottom);
  command.FillOutput(values.output, jobs::CropValues::Field::OutputFolder);
  return command.Finish(jobs::RunCropJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
