// vorlanta-batch: the jobs of the window, run from the command line on the same engine.
#include <QGuiApplication>
#include <cstdio>

#include "CommandLine.h"
#include "Commands.h"
#include "settings/Language.h"

namespace {

struct Command {
  const char* name;
  const char* summary;
  int (*run)(const QStringList& arguments);
};

const Command kCommands[] = {
    {"percent", "thumbnails scaled by a width and a height percentage", vorlanta::cli::RunPercentCommand},
    {"pixel", "thumbnails of a fixed width and height", vorlanta::cli::RunPixelCommand},
    {"worh", "thumbnails of a fixed width or height", vorlanta::cli::RunWOrHCommand},
    {"rename", "new names in place: a prefix and a number or random tag", vorlanta::cli::RunRenameCommand},
    {"convert", "conversion to another picture type", vorlanta::cli::RunConvertCommand},
    {"crop", "fixed margins cut off", vorlanta::cli::RunCropCommand},
    {"watermark", "a text or picture watermark", vorlanta::cli::RunWatermarkCommand},
};

void PrintUsage(FILE* stream) {
  QString text = QStringLiteral(
      "Usage: vorlanta-batch JOB [OPTIONS] (SOURCE_FOLDER | --files-from FILE)\n"
      "       vorlanta-batch --version\n"
      "Runs one batch job over the pictures of SOURCE_FOLDER. Result lines go to standard output.\n"
      "Exit status: 0 all files succeeded, 1 some failed, 2 the job did not run, 130 stopped by Ctrl+C\n"
      "(the file in hand is finished first).\n"
      "--lang zh|en, anywhere: the language of the messages (default: the locale's).\n\nJobs:\n");
  for (const Command& command : kCommands) {
    text += QStringLiteral("  %1  %2\n")
                .arg(QLatin1String(command.name), -10)
                .arg(QLatin1String(command.summary));
  }
  text += QStringLiteral("\n'vorlanta-batch JOB --help' lists the options of a job.");
  vorlanta::cli::PrintLine(stream, text);
}

// Standard error carries the job's own messages: library chatter there (a missing runtime folder,
// a PNG's odd colour profile) would read as part of them. Only real errors get through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) vorlanta::cli::PrintLine(stderr, text);
}

// Takes "--lang X" or "--lang=X" out of arguments; false for a missing or unknown language.
bool TakeLanguage(QStringList& arguments, vorlanta::settings::Language& language) {
  for (int i = 1; i < arguments.size(); ++i) {
    QString value;
    if (arguments[i] == QLatin1String("--lang")) {
      if (i + 1 >= arguments.size()) return false;
      value = arguments[i + 1];
      arguments.remove(i, 2);
    } else if (arguments[i].startsWith(QLatin1String("--lang="))) {
      value = arguments[i].mid(7);
      arguments.remove(i);
    } else {
      continue;
    }
    const std::optional<vorlanta::settings::Language> parsed = vorlanta::settings::ParseLanguage(value);
    if (!parsed) return false;
    language = *parsed;
    return true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Text drawing needs a GUI application, but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vorlanta-batch"));
  QStringList arguments = QCoreApplication::arguments();
  vorlanta::settings::Language language = vorlanta::settings::LocaleLanguage(QLocale::system());
  if (!TakeLanguage(arguments, language)) {
    vorlanta::cli::PrintLine(stderr, QStringLiteral("vorlanta-batch: --lang takes zh or en"));
    return vorlanta::cli::kNotRun;
  }
  vorlanta::settings::InstallTranslations(app, language);
  if (arguments.size() < 2) {
    PrintUsage(stderr);
    return vorlanta::cli::kNotRun;
  }
  const QString job = arguments[1];
  if (job == QLatin1String("-h") || job == QLatin1String("--help")) {
    PrintUsage(stdout);
    return vorlanta::cli::kAllSucceeded;
  }
  if (job == QLatin1String("--version")) {
    vorlanta::cli::PrintLine(stdout, vorlanta::cli::VersionLine());
    return vorlanta::cli::kAllSucceeded;
  }
  for (const Command& command : kCommands) {
    if (job == QLatin1String(command.name)) return command.run(arguments);
  }
  vorlanta::cli::PrintLine(stderr, QStringLiteral("vorlanta-batch: unknown job '%1'").arg(job));
  PrintUsage(stderr);
  return vorlanta::cli::kNotRun;
}
