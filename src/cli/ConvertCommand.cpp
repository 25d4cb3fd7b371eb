// vorlanta-batch convert: every picture written again as another picture type.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunConvertCommand(const QStringList& arguments) {
  CommandLine command(QStringLiteral("convert"),
                      QStringLiteral("Writes every picture again as the target type, under its name with the "
                                     "type's extension. A source of that type already is copied unchanged."),
                      QStringLiteral("--to jpg|bmp|gif|png|tif"));
  const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Target type (default: jpg)."),
                              QStringLiteral("TYPE"), QStringLiteral("jpg"));
  command.Parser().addOptions({to});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  // In the order of the tab's type list.
  const std::optional<int> target = ParseChoice(
      command.Parser().value(to), {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("gif"),
                                   QStringLiteral("png"), QStringLiteral("tif")});
  if (!target) return command.UsageError(QStringLiteral("--to takes jpg, bmp, gif, png or tif"));
  jobs::ConvertValues values;
  values.target = *target;
  command.FillOutput(values.output, jobs::ConvertValues::Field::OutputFolder);
  return command.Finish(jobs::RunConvertJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
