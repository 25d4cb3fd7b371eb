// vorlanta-batch percent: thumbnails scaled by a width and a height percentage.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunPercentCommand(const QStringList& arguments) {
  CommandLine command(QStringLiteral("percent"),
                      QStringLiteral("Makes a thumbnail of every picture, scaled by a width and a height "
                                     "percentage (1-999; above 100 enlarges)."),
                      QStringLiteral("--width P --height P [--fast]"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Width percentage."),
                                 QStringLiteral("P"));
  const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Height percentage."),
                                  QStringLiteral("P"));
  const QCommandLineOption fast(QStringLiteral("fast"),
                                QStringLiteral("Fast routine instead of high quality (TIFF sources always "
                                               "get high quality)."));
  command.Parser().addOptions({width, height, fast});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::PercentValues values;
  values.width = command.Parser().value(width);
  values.height = command.Parser().value(height);
  values.fast = command.Parser().isSet(fast);
  command.NameField(jobs::PercentValues::Field::Width, width);
  command.NameField(jobs::PercentValues::Field::Height, height);
  command.FillOutput(values.output, jobs::PercentValues::Field::OutputFolder);
  return command.Finish(jobs::RunPercentJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
