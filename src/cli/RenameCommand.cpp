// vorlanta-batch rename: new names in place from a prefix and a number or random tag.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunRenameCommand(const QStringList& arguments) {
  CommandLine command(QStringLiteral("rename"),
                      QStringLiteral("Renames every picture in its own folder: the prefix, then its number "
                                     "(from 0; in walked folders counted per folder) or three random "
                                     "characters, then its extension. An existing name is never replaced."),
                      QStringLiteral("[--name PREFIX] [--random]"), Outputs::InPlace);
  const QCommandLineOption name(QStringLiteral("name"),
                                QStringLiteral("Prefix of the new names (default: none)."),
                                QStringLiteral("PREFIX"));
  const QCommandLineOption random(
      QStringLiteral("random"), QStringLiteral("Three random characters (0-9, a-z) instead of the number."));
  command.Parser().addOptions({name, random});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::RenameValues values;
  values.prefix = command.Parser().value(name);
  values.numberMode = !command.Parser().isSet(random);
  return command.Finish(jobs::RunRenameJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
