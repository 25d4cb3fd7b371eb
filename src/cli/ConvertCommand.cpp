// vorlanta-batch convert: every picture written again as another picture type.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"
#include "formats/PictureTypes.h"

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
  return QCoreApplication::translate("ConvertCommand", "%1 或 %2")
      .arg(names.join(QCoreApplication::translate("ConvertCommand", "、")), last);
}

}  // namespace

int RunConvertCommand(const QStringList& arguments) {
  const QStringList targets = TargetNames();
  CommandLine command(
      QStringLiteral("convert"),
      QCoreApplication::translate(
          "ConvertCommand",
          "把每张图片另存为目标类型，文件名不变，扩展名换成该类型的扩展名。已是该类型的源文件原样复制。"),
      QStringLiteral("--to ") + targets.join(QLatin1Char('|')));
  const QCommandLineOption to(QStringLiteral("to"),
                              QCoreApplication::translate("ConvertCommand", "目标类型（默认：jpg）。"),
                              QStringLiteral("TYPE"), QStringLiteral("jpg"));
  command.Parser().addOptions({to});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  // The spellings --types takes: "jpeg" as "jpg", "tiff" as "tif".
  const imaging::PictureType* type = imaging::TypeCalled(command.Parser().value(to));
  if (!type || imaging::ConversionIndex(type->format) < 0)
    return command.UsageError(
        QCoreApplication::translate("ConvertCommand", "--to 须为 %1").arg(Alternatives(targets)));
  jobs::ConvertValues values;
  values.target = type->format;
  command.FillOutput(values.output, jobs::ConvertValues::Field::OutputFolder);
  return command.Finish(jobs::RunConvertJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
