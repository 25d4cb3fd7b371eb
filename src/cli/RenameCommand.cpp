// vorlanta-batch rename: new names in place from a prefix and a number or random tag.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

// Chooses between two ways of naming: a prefix with a number or random tag, or a template with its
// own order and start. Options of one way given with the other are refused as usage errors before
// the job starts, so none is silently ignored.
int RunRenameCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("rename"),
      QCoreApplication::translate(
          "RenameCommand",
          "在各自的文件夹中重命名每张图片：前缀，接着是序号（从 0 "
          "起；逐层处理的文件夹中按文件夹分别计数）或三个随机字符，再接扩展名。已有的文件名绝不会被替换。"),
      QStringLiteral("[--name PREFIX] [--random] [--template TEXT [--sort ORDER] [--start N]]"),
      Outputs::InPlace);
  const QCommandLineOption name(QStringLiteral("name"),
                                QCoreApplication::translate("RenameCommand", "新文件名的前缀（默认：无）。"),
                                QStringLiteral("PREFIX"));
  const QCommandLineOption random(
      QStringLiteral("random"),
      QCoreApplication::translate("RenameCommand", "用三个随机字符（0-9、a-z）代替序号。"));
  const QCommandLineOption nameTemplate(
      QStringLiteral("template"),
      QCoreApplication::translate(
          "RenameCommand",
          "用名称模板代替前缀与序号，扩展名不变：{name} 原文件名（不含扩展名）、{ext} "
          "扩展名、{n} 序号（{n:04} 补零到 4 位）、{date:%Y%m%d-%H%M%S} 拍摄时间（EXIF "
          "DateTimeOriginal，没有时为文件修改时间）、{w} {h} 宽高、{folder} 所在文件夹名。"),
      QStringLiteral("TEXT"));
  const QCommandLineOption sort(
      QStringLiteral("sort"),
      QCoreApplication::translate(
          "RenameCommand",
          "与 --template 一起使用：{n} 在每个文件夹中按 name（文件名）、date（拍摄时间）或 "
          "file-time（文件修改时间）的顺序计数（默认：name）。"),
      QStringLiteral("ORDER"), QStringLiteral("name"));
  const QCommandLineOption start(
      QStringLiteral("start"),
      QCoreApplication::translate("RenameCommand", "与 --template 一起使用：{n} 的起始值（默认：1）。"),
      QStringLiteral("N"), QStringLiteral("1"));
  command.Parser().addOptions({name, random, nameTemplate, sort, start});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  jobs::RenameValues values;
  values.prefix = command.Parser().value(name);
  // Numbering is what happens unless --random is given; the prefix may be empty.
  values.numberMode = !command.Parser().isSet(random);
  const QCommandLineParser& parser = command.Parser();
  if (parser.isSet(nameTemplate)) {
    if (parser.isSet(name) || parser.isSet(random))
      return command.UsageError(
          QCoreApplication::translate("RenameCommand", "--template 代替 --name 和 --random，不能同时给出"));
    values.nameTemplate = parser.value(nameTemplate);
    // An unknown order gives nothing. Without --sort the default "name" is looked up the same way.
    const std::optional<jobs::NameSort> order = jobs::NameSortOf(parser.value(sort));
    if (!order)
      return command.UsageError(
          QCoreApplication::translate("RenameCommand", "--sort 须为 name、date 或 file-time"));
    values.order = *order;
    // toLongLong returns 0 for text such as "abc" and for a number too large for 64 bits, and 0 is
    // a valid start, so only ok tells them apart. 999999999999 is still accepted, 1000000000000 is
    // not.
    bool ok = false;
    values.start = parser.value(start).toLongLong(&ok);
    if (!ok || values.start < 0 || values.start > 999999999999LL)
      return command.UsageError(
          QCoreApplication::translate("RenameCommand", "--start 须为 0 到 999999999999 之间的整数"));
    // The order and start were checked above, so the template is the one value here whose refusal
    // is left to the job.
    command.NameField(jobs::RenameValues::Field::Template, nameTemplate);
  } else if (parser.isSet(sort) || parser.isSet(start)) {
    // isSet has to be asked here: both options have defaults, so value() would give "name" and "1"
    // even when the user typed neither.
    return command.UsageError(
        QCoreApplication::translate("RenameCommand", "--sort 和 --start 须与 --template 一起使用"));
  }
  // FillOutput is not called, because an InPlace command has no output folder or affix options to
  // read.
  return command.Finish(jobs::RunRenameJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
