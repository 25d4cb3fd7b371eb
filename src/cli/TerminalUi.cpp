/*
 * Turns the job's callbacks into terminal output: results and the summary go to standard output,
 * errors, questions and progress to standard error. AddResult counts each picture by status and
 * failure code, and JobFinished reports those counts in JSON mode. The progress display is a line
 * without a newline, so whatever prints next must call ClearProgress first. A signal handler only
 * records the signal; StopRequested passes that on to the job.
 */
#include "TerminalUi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <iostream>
#include <string>

#include "formats/PictureTypes.h"
#include "jobs/FailureText.h"

namespace vorlanta::cli {
namespace {

// A function, not a constant, so the text is translated at each call; a constant at file scope
// would be set before a translator could be installed.
QString kOverwriteQuestion() {
  return QCoreApplication::translate("CommandLine", "要创建的文件已存在，是否覆盖？");
}
QString kProgress() {
  return QCoreApplication::translate("TerminalUi", "已处理 %1/%2 张，每秒 %3 张，剩余约 %4");
}

// The signal that asked for the stop; 0 while none came.
volatile std::sig_atomic_t interrupted = 0;

// The first Ctrl+C, or SIGTERM (how Slurm and Kubernetes end a task), stops the job as the window's
// Stop does: the pictures in hand are abandoned whole, the summary is written. A second one ends
// at once.
void OnStopSignal(int signal) {
  // Storing a sig_atomic_t and resetting the handler are among the few things a signal handler may
  // do, so printing and cleaning up are left to normal code.
  interrupted = signal;
  // Resets this signal only. After a Ctrl+C, a SIGTERM still comes here and replaces the stored
  // number.
  std::signal(signal, SIG_DFL);
}

// Hours appear only from 3600 seconds on: 125 gives 2:05, and 3725 gives 1:02:05.
QString Duration(qint64 seconds) {
  const auto two = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  if (seconds >= 3600)
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

QJsonValue OrNull(const QString& text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); }

// Compact form keeps each object on one line, so a script can read the output line by line.
// Callers clear the progress line first. EscapeControls is not applied, since doubling backslashes
// would alter the values.
void PrintJson(const QJsonObject& object) {
  PrintLine(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

}  // namespace

void PrintLine(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  // Flushed at once so that lines on standard output and standard error appear in the order they
  // were written.
  std::fflush(stream);
}

// Makes text from file names harmless to the layout of the output: a newline cannot split a line,
// and an escape character shows as \x1b instead of steering the terminal. The backslash is
// doubled, so a real newline (\n) and a backslash followed by n (\\n) stay distinct. Other
// characters, surrogate halves included, pass unchanged.
QString EscapeControls(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case u'\\':
        escaped += QLatin1String("\\\\");
        continue;
      case u'\a':
        escaped += QLatin1String("\\a");
        continue;
      case u'\b':
        escaped += QLatin1String("\\b");
        continue;
      case u'\t':
        escaped += QLatin1String("\\t");
        continue;
      case u'\n':
        escaped += QLatin1String("\\n");
        continue;
      case u'\v':
        escaped += QLatin1String("\\v");
        continue;
      case u'\f':
        escaped += QLatin1String("\\f");
        continue;
      case u'\r':
        escaped += QLatin1String("\\r");
        continue;
      default:
        break;
    }
    if (u < 0x20 || u == 0x7f) {
      escaped += QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
    } else if (u >= 0x80 && u < 0xa0) {  // C1 controls: a terminal reads U+009B as an escape
      escaped += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    } else {
      escaped += c;
    }
  }
  return escaped;
}

bool Interrupted() { return interrupted != 0; }

int InterruptingSignal() { return interrupted; }

// The handlers hold for the whole process. The clock starts here so that elapsed times are defined
// even before BeginResults restarts it.
TerminalUi::TerminalUi(const TerminalOptions& options) : options_(options) {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  clock_.start();
}

TerminalUi::~TerminalUi() { ClearProgress(); }

void TerminalUi::NameField(const jobs::FieldRef& field, const QString& option, const QString& value) {
  // Both arguments go in with one arg call, so a value that itself contains %1 is not expanded
  // again.
  fields_.emplace_back(field, QStringLiteral("--%1 \"%2\"").arg(option, value));
}

void TerminalUi::ClearProgress() {
  if (!progressShown_) return;
  // Returns to the first column and erases to the end of the line.
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  progressShown_ = false;
}

void TerminalUi::Error(const QString& text) {
  ClearProgress();
  PrintLine(stderr, text);
}

// Prefixes the message with the option whose field it is about, for example --width "abc": and the
// text. The first matching entry is used; a message about no field, or an unregistered one, is
// printed alone.
void TerminalUi::ShowMessage(const QString& text, jobs::MessageIcon, const jobs::FieldRef& focus) {
  for (const auto& [field, option] : fields_) {
    if (field == focus && !focus.IsNone()) return Error(EscapeControls(option + QStringLiteral(": ") + text));
  }
  Error(EscapeControls(text));
}

// In the form of a picture's reason, so that a script reads every line of the run alike.
void TerminalUi::FolderNotMade(const QString& folder, int error, const QString&) {
  ErrorAbout(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()), jobs::FolderNotMadeText(error));
}

void TerminalUi::ErrorAbout(const QString& path, const QString& reason) {
  Error(EscapeControls(QStringLiteral("vorlanta-batch: %1: %2").arg(path, reason)));
}

void TerminalUi::JobFinished(const QString& message, bool stopped) {
  ClearProgress();
  // A signal counts as a stop even when the job did not report one.
  stopped = stopped || StopRequested();
  if (options_.json) {
    QJsonObject counts;
    for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
      // One map holds both counts: failure codes carry a leading colon, which no status has. It is
      // cut off again for the reasons object.
      if (!it.key().startsWith(QLatin1Char(':'))) counts.insert(it.key(), it.value());
    }
    QJsonObject reasons;
    for (auto it = counts_.cbegin(); it != counts_.cend(); ++it) {
      if (it.key().startsWith(QLatin1Char(':'))) reasons.insert(it.key().mid(1), it.value());
    }
    // Written even when zero, so a script finds both keys in every summary.
    counts.insert(QStringLiteral("ok"), counts_.value(QStringLiteral("ok")));
    counts.insert(QStringLiteral("failed"), counts_.value(QStringLiteral("failed")));
    PrintJson(QJsonObject{{QStringLiteral("summary"), counts},
                          {QStringLiteral("reasons"), reasons},
                          {QStringLiteral("seconds"), double(clock_.elapsed()) / 1000.0},
                          {QStringLiteral("stopped"), stopped}});
    return;
  }
  if (!stopped) PrintLine(stdout, message);
}

// Never prompts: --create-output is the answer given in advance, and without it the question is
// printed with a hint.
bool TerminalUi::AskYesNo(const QString& text) {
  if (!options_.createOutput)
    Error(text + QCoreApplication::translate("TerminalUi", "（未创建：请加 --create-output）"));
  return options_.createOutput;
}

bool TerminalUi::AskOverwrite(const QString& outputPath, bool& noHint) {
  // Without a person at the terminal there is nobody to ask: "ask" then keeps what exists.
  if (options_.overwrite == OverwritePolicy::Ask && !isatty(STDIN_FILENO))
    options_.overwrite = OverwritePolicy::No;
  if (options_.overwrite != OverwritePolicy::Ask) {
    // A fixed policy holds for every file, so the caller is told not to ask again.
    noHint = true;
    return options_.overwrite == OverwritePolicy::Yes;
  }
  for (;;) {
    Error(EscapeControls(outputPath));
    std::fputs(qPrintable(kOverwriteQuestion() +
                          QCoreApplication::translate("CommandLine",
                                                      " [y]是 [n]否 [Y]是，不再提示 [N]否，不再提示: ")),
               stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {  // end of input: keep this file and every later one
      noHint = true;
      return false;
    }
    // Case matters: the capitals also settle later files. Anything else, such as "yes" or an empty
    // line, asks again.
    if (answer == "y" || answer == "n" || answer == "Y" || answer == "N") {
      noHint = answer == "Y" || answer == "N";
      return answer == "y" || answer == "Y";
    }
  }
}

void TerminalUi::BeginResults(bool clear) {
  (void)clear;
  clock_.restart();  // the job's own time, from its first file
}

void TerminalUi::AddResultLine(const QString& line) {
  ClearProgress();
  PrintLine(stdout, EscapeControls(line));
}

void TerminalUi::AddResult(const jobs::FileResult& result) {
  const imaging::Outcome& outcome = result.outcome;
  // One failure keeps this false for the rest of the run.
  allSucceeded_ = allSucceeded_ && outcome.Succeeded();
  QString status = outcome ? QStringLiteral("ok") : QStringLiteral("failed");
  if (outcome && result.kind == jobs::ResultKind::Existing) status = QStringLiteral("exists");
  if (outcome && result.kind == jobs::ResultKind::Planned) status = QStringLiteral("planned");
  ++counts_[status];
  if (!outcome) ++counts_[QLatin1Char(':') + jobs::FailureCode(outcome.Cause())];
  if (!options_.json) {
    AddResultLine(result.line);
    if (!outcome) {
      ErrorAbout(result.source, jobs::FailureText(outcome));
    }
    return;
  }
  QSize size = outcome.Size();
  // A byte copy does not know the size it wrote: the header of the written file tells it.
  if (outcome && !size.isValid() && !result.output.isEmpty() && result.kind != jobs::ResultKind::Planned)
    size = QImageReader(result.output).size();
  const bool known = outcome && size.isValid();
  ClearProgress();
  QJsonObject line{
      {QStringLiteral("source"), result.source},
      {QStringLiteral("output"),
       OrNull(result.output.isEmpty() ? QString() : QFileInfo(result.output).absoluteFilePath())},
      {QStringLiteral("status"), status},
      {QStringLiteral("reason"), OrNull(jobs::FailureCode(outcome.Cause()))},
      {QStringLiteral("message"), OrNull(jobs::FailureText(outcome))},
      {QStringLiteral("width"), known ? QJsonValue(size.width()) : QJsonValue()},
      {QStringLiteral("height"), known ? QJsonValue(size.height()) : QJsonValue()}};
  // A renamed file as it was found once renamed, so that an undo can tell it is still that file.
  if (result.inPlace && outcome && result.kind == jobs::ResultKind::Done) {
    // lstat describes a renamed symbolic link itself, not its target. The numbers are written as
    // strings because a JSON number read as a double loses precision above 2^53.
    struct stat info {};
    if (::lstat(QFile::encodeName(result.output).constData(), &info) == 0) {
      line.insert(QStringLiteral("device"), QString::number(quint64(info.st_dev)));
      line.insert(QStringLiteral("inode"), QString::number(quint64(info.st_ino)));
    }
  }
  // What a dry run would write: the file's size and type.
  if (result.kind == jobs::ResultKind::Planned && result.bytes >= 0) {
    const imaging::PictureType* type = imaging::TypeOfName(result.output);
    line.insert(QStringLiteral("bytes"), result.bytes);
    line.insert(QStringLiteral("type"), type ? QJsonValue(QLatin1String(type->name)) : QJsonValue());
  }
  PrintJson(line);
}

void TerminalUi::Progress(int done, int total) {
  if (!options_.progress) return;
  // For example, 30 of 120 files after 12 seconds is 2.5 a second, so 90 / 2.5 leaves 36 seconds,
  // shown as 0:36. With nothing done the rate is 0 and a dash replaces the time. The last file is
  // drawn regardless of the 200 ms limit, so the display ends at the full count.
  const qint64 now = clock_.elapsed();
  // Redrawn a few times a second at most: drawing for every file would slow a fast job.
  if (lastDrawn_ >= 0 && now - lastDrawn_ < 200 && done < total) return;
  lastDrawn_ = now;
  const double seconds = double(now) / 1000.0;
  const double rate = seconds > 0 ? done / seconds : 0.0;
  const QString left = rate > 0 ? Duration(qint64((total - done) / rate + 0.5)) : QStringLiteral("-");
  std::fputs(
      qPrintable(QStringLiteral("\r") + kProgress().arg(done).arg(total).arg(rate, 0, 'f', 1).arg(left) +
                 QStringLiteral("\x1b[K")),
      stderr);
  std::fflush(stderr);
  progressShown_ = true;
}

bool TerminalUi::StopRequested() { return interrupted != 0; }

}  // namespace vorlanta::cli
