#include "CommandLine.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "jobs/TypeFilter.h"

namespace vorlanta::cli {
namespace {

QString kOverwriteQuestion() { return QCoreApplication::translate("CommandLine", "要创建的文件已存在，是否覆盖？"); }
const QStringList kTypeNames{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("bmp"),
                             QStringLiteral("gif"), QStringLiteral("tiff")};

volatile std::sig_atomic_t interrupted = 0;

// The first Ctrl+C lets the file in hand finish (no half-written output); a second one ends at once.
void OnInterrupt(int) {
  interrupted = 1;
  std::signal(SIGINT, SIG_DFL);
}

std::optional<jobs::TypeFilter> ParseTypes(const QString& text) {
  jobs::TypeFilter filter;
  filter.ticked.fill(false);
  for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype index = kTypeNames.indexOf(name.trimmed().toLower());
    if (index < 0) return std::nullopt;
    filter.ticked[size_t(index)] = true;
  }
  return filter;
}

}  // namespace

void PrintLine(FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
  std::fflush(stream);
}

QString EscapeControls(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    switch (u) {
      case u'\\': escaped += QLatin1String("\\\\"); continue;
      case u'\a': escaped += QLatin1String("\\a"); continue;
      case u'\b': escaped += QLatin1String("\\b"); continue;
      case u'\t': escaped += QLatin1String("\\t"); continue;
      case u'\n': escaped += QLatin1String("\\n"); continue;
      case u'\v': escaped += QLatin1String("\\v"); continue;
      case u'\f': escaped += QLatin1String("\\f"); continue;
      case u'\r': escaped += QLatin1String("\\r"); continue;
      default: break;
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

TerminalUi::TerminalUi(bool createOutput, OverwritePolicy overwrite)
    : createOutput_(createOutput), overwrite_(overwrite) {
  std::signal(SIGINT, OnInterrupt);
}

void TerminalUi::ShowMessage(const QString& text, jobs::MessageIcon, const jobs::FieldRef&) {
  PrintLine(stderr, EscapeControls(text));
}

void TerminalUi::JobFinished(const QString& message, bool stopped) {
  if (!stopped && !StopRequested()) PrintLine(stdout, message);
}

bool TerminalUi::AskYesNo(const QString& text) {
  if (!createOutput_) PrintLine(stderr, text + QStringLiteral(" (not created: pass --create-output)"));
  return createOutput_;
}

bool TerminalUi::AskOverwrite(const QString& outputPath, bool& noHint) {
  // Without a person at the terminal there is nobody to ask: "ask" then keeps what exists.
  if (overwrite_ == OverwritePolicy::Ask && !isatty(STDIN_FILENO)) overwrite_ = OverwritePolicy::No;
  if (overwrite_ != OverwritePolicy::Ask) {
    noHint = true;
    return overwrite_ == OverwritePolicy::Yes;
  }
  for (;;) {
    PrintLine(stderr, EscapeControls(outputPath));
    std::fputs(
        qPrintable(kOverwriteQuestion() + QCoreApplication::translate("CommandLine", " [y]是 [n]否 [Y]是，不再提示 [N]否，不再提示: ")),
        stderr);
    std::fflush(stderr);
    std::string answer;
    if (!std::getline(std::cin, answer)) {  // end of input: keep this file and every later one
      noHint = true;
      return false;
    }
    if (answer == "y" || answer == "n" || answer == "Y" || answer == "N") {
      noHint = answer == "Y" || answer == "N";
      return answer == "y" || answer == "Y";
    }
  }
}

void TerminalUi::AddResultLine(const QString& line) { PrintLine(stdout, EscapeControls(line)); }

void TerminalUi::AddResult(const jobs::FileResult& result) {
  allSucceeded_ = allSucceeded_ && result.outcome.Succeeded();
  AddResultLine(result.line);
}

bool TerminalUi::StopRequested() { return interrupted != 0; }

CommandLine::CommandLine(const QString& job, const QString& description, const QString& syntax,
                         Outputs outputs)
    : job_(job),
      outputs_(outputs),
      types_(QStringLiteral("types"),
             QStringLiteral("Picture types that take part, a comma list of "
                            "jpeg,png,bmp,gif,tiff (default: all five)."),
             QStringLiteral("LIST")),
      subfolders_(QStringLiteral("subfolders"),
                  QStringLiteral("Include sub-folders: folders are items and are walked.")),
      out_(QStringLiteral("out"), QStringLiteral("The output folder."), QStringLiteral("DIR")),
      createOutput_(QStringLiteral("create-output"),
                    QStringLiteral("Create a missing output folder (its parent must exist); "
                                   "otherwise the job ends.")),
      affix_(QStringLiteral("affix"), QStringLiteral("Text added to each output name (default: the tab's)."),
             QStringLiteral("TEXT")),
      prefix_(QStringLiteral("prefix"), QStringLiteral("Put the affix in front of the name, not before the "
                                                       "extension.")),
      overwrite_(QStringLiteral("overwrite"),
                 QStringLiteral("When an output exists: ask (on a terminal; otherwise no), yes or no "
                                "(default: no)."),
                 QStringLiteral("POLICY"), QStringLiteral("no")),
      threads_(QStringLiteral("threads"), QStringLiteral("Worker threads (default: one per core)."),
               QStringLiteral("N")),
      help_(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")) {
  parser_.setApplicationDescription(description);
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.addOptions({types_, subfolders_});
  if (outputs_ == Outputs::NewFiles) parser_.addOptions({out_, createOutput_, affix_, prefix_, overwrite_});
  parser_.addOptions({threads_, help_});
  parser_.addPositionalArgument(QStringLiteral("SOURCE_FOLDER"),
                                QStringLiteral("The folder whose pictures (and, with --subfolders, "
                                               "folders) are processed."));
  usage_ = QStringLiteral("Usage: vorlanta-batch %1 %2 [OPTIONS] SOURCE_FOLDER").arg(job, syntax);
}

int CommandLine::UsageError(const QString& text) const {
  PrintLine(stderr, QStringLiteral("vorlanta-batch %1: %2").arg(job_, text));
  PrintLine(stderr, QStringLiteral("Try 'vorlanta-batch %1 --help'.").arg(job_));
  return kNotRun;
}

std::optional<int> CommandLine::Parse(const QStringList& arguments) {
  // arguments: program, job, then the job's own.
  if (!parser_.parse(arguments.mid(0, 1) + arguments.mid(2))) return UsageError(parser_.errorText());
  if (parser_.isSet(help_)) {
    QString help = parser_.helpText();
    help = help.mid(help.indexOf(QLatin1Char('\n')) + 1);  // our own usage line replaces Qt's
    std::fputs(qPrintable(usage_ + QLatin1Char('\n') + help), stdout);
    return kAllSucceeded;
  }
  const QStringList positional = parser_.positionalArguments();
  if (positional.size() != 1) return UsageError(QStringLiteral("expected one SOURCE_FOLDER"));
  if (!QFileInfo(positional[0]).isDir()) return UsageError(QStringLiteral("no folder: ") + positional[0]);

  jobs::TypeFilter types;
  if (parser_.isSet(types_)) {
    const std::optional<jobs::TypeFilter> parsed = ParseTypes(parser_.value(types_));
    if (!parsed) return UsageError(QStringLiteral("--types takes a comma list of ") + kTypeNames.join(','));
    types = *parsed;
  }

  const QString policy = outputs_ == Outputs::NewFiles ? parser_.value(overwrite_) : QStringLiteral("no");
  OverwritePolicy overwrite = OverwritePolicy::No;
  if (policy == QLatin1String("ask")) {
    overwrite = OverwritePolicy::Ask;
  } else if (policy == QLatin1String("yes")) {
    overwrite = OverwritePolicy::Yes;
  } else if (policy != QLatin1String("no")) {
    return UsageError(QStringLiteral("--overwrite takes ask, yes or no"));
  }

  if (parser_.isSet(threads_)) {
    bool ok = false;
    options_.threads = parser_.value(threads_).toInt(&ok);
    if (!ok || options_.threads < 1)
      return UsageError(QStringLiteral("--threads takes a number of at least 1"));
  }

  list_ = jobs::ReadSourceList(positional[0], types, parser_.isSet(subfolders_));
  ui_.emplace(outputs_ == Outputs::NewFiles && parser_.isSet(createOutput_), overwrite);
  return std::nullopt;
}

void CommandLine::FillOutput(jobs::OutputValues& output) const {
  output.folder = parser_.value(out_);
  if (parser_.isSet(affix_)) output.affix = parser_.value(affix_);
  if (parser_.isSet(prefix_)) output.position = jobs::AffixPosition::Prefix;
}

int CommandLine::Finish(jobs::JobOutcome outcome) const {
  if (outcome != jobs::JobOutcome::Finished) return kNotRun;
  if (interrupted) return kInterrupted;
  return ui_->AllSucceeded() ? kAllSucceeded : kSomeFailed;
}

std::optional<QRgb> ParseRgb(const QString& text) {
  const QString digits = text.startsWith(QLatin1Char('#')) ? text.mid(1) : text;
  if (digits.size() != 6) return std::nullopt;
  for (QChar c : digits) {
    if (!std::isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x')) return std::nullopt;
  }
  return QRgb(0xFF000000u | digits.toUInt(nullptr, 16));
}

std::optional<int> ParseChoice(const QString& text, const QStringList& names) {
  const qsizetype index = names.indexOf(text);
  if (index < 0) return std::nullopt;
  return int(index);
}

}  // namespace vorlanta::cli
