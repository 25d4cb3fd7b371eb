// vorlanta-batch worh: thumbnails of a fixed width or a fixed height.
#include <QCoreApplication>

#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

// Turns the options into a WOrHValues and hands it to RunWOrHJob. Only the clash of the two sizes
// is checked here; the sizes themselves are passed on as typed.
int RunWOrHCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("worh"),
      QCoreApplication::translate(
          "WOrHCommand",
          "把每张图片缩放到指定的宽度或高度（像素），另一边按原图比例。该边已是此尺寸的图片原样复制。"),
      QStringLiteral("(--width S | --height S) [--skip-smaller] [--fast]"));
  const QCommandLineOption width(QStringLiteral("width"),
                                 QCoreApplication::translate("WOrHCommand", "缩放到此宽度。"),
                                 QStringLiteral("S"));
  const QCommandLineOption height(QStringLiteral("height"),
                                  QCoreApplication::translate("WOrHCommand", "缩放到此高度。"),
                                  QStringLiteral("S"));
  const QCommandLineOption skip(
      QStringLiteral("skip-smaller"),
      QCoreApplication::translate("WOrHCommand", "该边小于 S 的图片原样复制，不放大。"));
  const QCommandLineOption fast(
      QStringLiteral("fast"),
      QCoreApplication::translate("WOrHCommand",
                                  "用快速方式代替高质量方式（按宽度缩放时 TIFF 源文件仍用高质量方式）。"));
  command.Parser().addOptions({width, height, skip, fast});
  // A value means the command ends here with that exit status; an empty result means it goes on.
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  const QCommandLineParser& parser = command.Parser();
  // The values hold a single direction, so without this check --width would win below and --height
  // would be dropped without a word.
  if (parser.isSet(width) && parser.isSet(height)) {
    return command.UsageError(
        QCoreApplication::translate("WOrHCommand", "请给出 --width 或 --height，不能两者都给"));
  }
  jobs::WOrHValues values;
  // With neither option the direction is None, which is left to the job and not refused here.
  values.direction = parser.isSet(width)    ? jobs::Direction::Width
                     : parser.isSet(height) ? jobs::Direction::Height
                                            : jobs::Direction::None;
  values.width = parser.value(width);
  values.height = parser.value(height);
  values.skipSmaller = parser.isSet(skip);
  values.fast = parser.isSet(fast);
  // Links each field to its option before the job runs, so that a refused check can be reported
  // with the option and its value.
  command.NameField(jobs::WOrHValues::Field::Width, width);
  command.NameField(jobs::WOrHValues::Field::Height, height);
  command.FillOutput(values.output, jobs::WOrHValues::Field::OutputFolder);
  return command.Finish(jobs::RunWOrHJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
