// vorlanta-batch worh: thumbnails of a fixed width or a fixed height.
#include "CommandLine.h"
#include "Commands.h"

namespace vorlanta::cli {

int RunWOrHCommand(const QStringList& arguments) {
  CommandLine command(
      QStringLiteral("worh"),
      QStringLiteral("Scales every picture to a width or to a height in pixels; the other side "
                     "follows the aspect ratio. A picture whose side already has that size is "
                     "copied unchanged."),
      QStringLiteral("(--width S | --height S) [--skip-smaller] [--fast]"));
  const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Scale to this width."),
                                 QStringLiteral("S"));
  const QCommandLineOption height(QStringLiteral("height"), QStringLiteral("Scale to this height."),
                                  QStringLiteral("S"));
  const QCommandLineOption skip(QStringLiteral("skip-smaller"),
                                QStringLiteral("Copy pictures whose side is smaller than S unchanged instead "
                                               "of enlarging them."));
  const QCommandLineOption fast(QStringLiteral("fast"),
                                QStringLiteral("Fast routine instead of high quality (TIFF sources get high "
                                               "quality when scaled to a width)."));
  command.Parser().addOptions({width, height, skip, fast});
  if (const std::optional<int> code = command.Parse(arguments)) return *code;

  const QCommandLineParser& parser = command.Parser();
  if (parser.isSet(width) && parser.isSet(height)) {
    return command.UsageError(QStringLiteral("give --width or --height, not both"));
  }
  jobs::WOrHValues values;
  values.direction = parser.isSet(width)    ? jobs::Direction::Width
                     : parser.isSet(height) ? jobs::Direction::Height
                                            : jobs::Direction::None;
  values.width = parser.value(width);
  values.height = parser.value(height);
  values.skipSmaller = parser.isSet(skip);
  values.fast = parser.isSet(fast);
  command.NameField(jobs::WOrHValues::Field::Width, width);
  command.NameField(jobs::WOrHValues::Field::Height, height);
  command.FillOutput(values.output, jobs::WOrHValues::Field::OutputFolder);
  return command.Finish(jobs::RunWOrHJob(command.List(), values, command.Ui(), command.Options()));
}

}  // namespace vorlanta::cli
