// vorlanta-batch convert: every picture written again as another picture type.
#include "CommandLine.h"
#include "Commands.h"
#include "imaging/PictureTypes.h"

namespace vorlanta::cli {

namespace {

// The target types by their extensions without the dot, in the order of the tab's type list.
QStringList TargetNames() {
  QStringList names;
  for (const imaging::PictureType* type : imaging::ConversionTargets())
    names << imaging::OutputExtension(*type).mid(1);
  return names;
}

// "jpg, bmp, gif, png or tif"
QString Alternatives(QStringList names) {
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

}  // namespace

int RunConvertCommand(const QStringList& arguments) {
  const QStringList targets = TargetNames();
  CommandLine command(QStringLiteral("convert"),
                      QStringLiteral("Writes every picture again as the target type, under its name with the "
                                     "type's extension. A source of that type already is copied unchanged."),
                      QStringLiteral("--to ") + targets.join(QLatin1Char('|')));
  const QCommandLineOption to(QStringLiteral("to"), QStringLiteral("Target type (default: jpg)."),
                              QStringLiteral("TYPE"), QStringLiteral("jpg"));
  command.Parser().addOptions({to});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  const std::optional<int> target = ParseChoice(command.Parser().value(to), targets);
  if (!target) return command.UsageError(QStringLiteral("--to takes ") + Alternatives(targets));
  jobs::ConvertValues values;
  values.target = imaging::ConversionTarget(*target);
  command.FillOutput(values.output, jobs::ConvertValues::Field::OutputFolder);
  return command.Finish(jobs::RunConvertJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
