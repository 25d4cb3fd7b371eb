// vorlanta-batch: the jobs of the window, run from the command line on the same engine.
#include <QCoreApplication>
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
    {"percent", QT_TRANSLATE_NOOP("BatchMain", "按宽度和高度百分比生成缩略图"),
     vorlanta::cli::RunPercentCommand},
    {"pixel", QT_TRANSLATE_NOOP("BatchMain", "按固定宽度和高度生成缩略图"), vorlanta::cli::RunPixelCommand},
    {"worh", QT_TRANSLATE_NOOP("BatchMain", "按固定宽度或高度生成缩略图"), vorlanta::cli::RunWOrHCommand},
    {"rename", QT_TRANSLATE_NOOP("BatchMain", "原地重命名：前缀加序号或随机字符"),
     vorlanta::cli::RunRenameCommand},
    {"convert", QT_TRANSLATE_NOOP("BatchMain", "转换为另一种图片类型"), vorlanta::cli::RunConvertCommand},
    {"crop", QT_TRANSLATE_NOOP("BatchMain", "裁掉固定的边距"), vorlanta::cli::RunCropCommand},
    {"watermark", QT_TRANSLATE_NOOP("BatchMain", "加文字或图片水印"), vorlanta::cli::RunWatermarkCommand},
    {"run", QT_TRANSLATE_NOOP("BatchMain", "按配方文件一次完成多个步骤"), vorlanta::cli::RunRecipeCommand},
    {"undo", QT_TRANSLATE_NOOP("BatchMain", "按 rename --json 的日志把文件名改回去"),
     vorlanta::cli::RunUndoCommand},
};

void PrintUsage(FILE* stream) {
  QString text = QCoreApplication::translate(
      "BatchMain",
      "用法：vorlanta-batch JOB [OPTIONS] (SOURCE_FOLDER | --files-from FILE)\n"
      "      vorlanta-batch --version\n"
      "对 SOURCE_FOLDER 中的图片执行一项批处理任务，结果行输出到标准输出。\n"
      "退出状态：0 全部文件成功，1 部分文件失败，2 任务未执行，130 被 Ctrl+C 中止，\n"
      "143 被 SIGTERM 中止（正在处理的图片被放弃，不留下半成品）。\n"
      "--lang zh|en，可放在任何位置：消息的语言（默认：按区域设置）。\n\n任务：\n");
  for (const Command& command : kCommands) {
    text += QStringLiteral("  %1  %2\n")
                .arg(QLatin1String(command.name), -10)
                .arg(QCoreApplication::translate("BatchMain", command.summary));
  }
  text += QCoreApplication::translate("BatchMain", "\n“vorlanta-batch JOB --help”列出一项任务的选项。");
  vorlanta::cli::PrintLine(stream, text);
}

// Standard error carries the job's own messages, each picture's reason in one form: library
// chatter there (a missing runtime folder, a PNG's odd colour profile, a failed stat() of a name
// too long, which the picture's own reason already tells) would read as part of them. Only the
// message that ends the program gets through, in the program's form.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtFatalMsg)
    vorlanta::cli::PrintLine(stderr,
                             QStringLiteral("vorlanta-batch: ") + vorlanta::cli::EscapeControls(text));
}

}  // namespace

int main(int argc, char** argv) {
  // Text drawing needs a GUI application, but never a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietMessages);
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vorlanta-batch"));
  QStringList arguments = QCoreApplication::arguments();
  std::optional<vorlanta::settings::Language> chosen;
  const bool known = vorlanta::settings::TakeLanguageOption(arguments, chosen);
  // A bad choice is told in the locale's language, as no other is known.
  vorlanta::settings::InstallTranslations(
      app, known && chosen ? *chosen : vorlanta::settings::LocaleLanguage(QLocale::system()));
  if (!known) {
    vorlanta::cli::PrintLine(stderr,
                             QStringLiteral("vorlanta-batch: ") + vorlanta::settings::LanguageOptionError());
    return vorlanta::cli::kNotRun;
  }
  if (arguments.size() < 2) {
    PrintUsage(stderr);
    return vorlanta::cli::kNotRun;
  }
  const QString job = arguments[1];
  if (job == QLatin1String("-h") || job == QLatin1String("--help")) {
    PrintUsage(stdout);
    return vorlanta::cli::kAllSucceeded;
  }
  if (job == QLatin1String("-V") || job == QLatin1String("--version")) {
    vorlanta::cli::PrintLine(stdout, vorlanta::cli::VersionLine());
    return vorlanta::cli::kAllSucceeded;
  }
  for (const Command& command : kCommands) {
    if (job == QLatin1String(command.name)) return command.run(arguments);
  }
  vorlanta::cli::PrintLine(stderr, QStringLiteral("vorlanta-batch: ") +
                                       QCoreApplication::translate("BatchMain", "未知的任务“%1”").arg(job));
  PrintUsage(stderr);
  return vorlanta::cli::kNotRun;
}
