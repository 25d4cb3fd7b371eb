// vorlanta-batch rename: new names in place from a prefix and a number or random tag.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunRenameCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("rename"),
      QCoreApplication::translate(
          "RenameCommand",
          "在各自的文件夹中重命名每张图片：前缀，接着是序号（从 0 "
          "起；逐层处理的文件夹中按文件夹分别计数）或三个随机字符，再接扩展名。已有的文件名绝不会被替换。"),
      QStringLiteral("[--name PREFIX] [--random]"), Outputs::InPlace);
  const QCommandLineOption name(QStringLiteral("name"),
                                QCoreApplication::translate("RenameCommand", "新文件名的前缀（默认：无）。"),
                                QStringLiteral("PREFIX"));
  const QCommandLineOption random(
      QStringLiteral("random"),
      QCoreApplication::translate("RenameCommand", "用三个随机字符（0-9、a-z）代替序号。"));
  command.Parser().addOptions({name, random});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::RenameValues values;
  values.prefix = command.Parser().value(name);
  values.numberMode = !command.Parser().isSet(random);
  return command.Finish(jobs::RunRenameJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
