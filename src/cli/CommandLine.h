// What every vorlanta-batch subcommand shares: the common options, the source list, the terminal
// as the person the engine talks to, and the exit status.
#pragma once

#include <QCommandLineParser>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

#include "jobs/JobUi.h"
#include "jobs/JobValues.h"
#include "jobs/Jobs.h"
#include "jobs/SourceList.h"

namespace vorlanta::cli {

// 130 is the shell's status for a run ended by Ctrl+C: what was done is not the whole job.
enum ExitCode { kAllSucceeded = 0, kSomeFailed = 1, kNotRun = 2, kInterrupted = 130 };

enum class OverwritePolicy { Ask, Yes, No };

// Standard output gets the result lines and the final message; everything else goes to standard
// error. A job cut short by Ctrl+C ends without the final message: it did not finish.
class TerminalUi : public jobs::JobUi {
 public:
  TerminalUi(bool createOutput, OverwritePolicy overwrite);
  void ShowMessage(const QString& text, jobs::MessageIcon icon, const jobs::FieldRef& focus) override;
  bool AskYesNo(const QString& text) override;
  bool AskOverwrite(const QString& outputPath, bool& noHint) override;
  void BeginResults(bool clear) override { (void)clear; }
  void AddResultLine(const QString& line) override;
  void AddResult(const jobs::FileResult& result) override;
  bool StopRequested() override;
  void JobFinished(const QString& message, bool stopped) override;

  bool AllSucceeded() const { return allSucceeded_; }

 private:
  bool createOutput_;
  OverwritePolicy overwrite_;
  bool allSucceeded_ = true;
};

// A job that renames in place has no output folder, affix or overwrite options.
enum class Outputs { NewFiles, InPlace };

class CommandLine {
 public:
  // job: the subcommand's name; syntax: its own options for the usage line.
  CommandLine(const QString& job, const QString& description, const QString& syntax,
              Outputs outputs = Outputs::NewFiles);

  // Add the job's own options here before Parse.
  QCommandLineParser& Parser() { return parser_; }

  // Parses the arguments (the program name first). When the job should not run (--help, a usage
  // error) the exit code to end with; usage errors go to standard error with a hint.
  std::optional<int> Parse(const QStringList& arguments);

  // The source folder read as the file list would show it.
  const jobs::SourceList& List() const { return list_; }
  // --out, --affix and --prefix on top of the tab's values.
  void FillOutput(jobs::OutputValues& output) const;
  jobs::RunOptions Options() const { return options_; }
  jobs::JobUi& Ui() { return *ui_; }

  // The exit status for the job's outcome.
  int Finish(jobs::JobOutcome outcome) const;

  // Reports a usage error; returns kNotRun.
  int UsageError(const QString& text) const;

 private:
  QString job_;
  QString usage_;
  Outputs outputs_;
  QCommandLineParser parser_;
  QCommandLineOption types_;
  QCommandLineOption subfolders_;
  QCommandLineOption out_;
  QCommandLineOption createOutput_;
  QCommandLineOption affix_;
  QCommandLineOption prefix_;
  QCommandLineOption overwrite_;
  QCommandLineOption threads_;
  QCommandLineOption help_;
  jobs::SourceList list_;
  jobs::RunOptions options_;
  std::optional<TerminalUi> ui_;
};

// A colour written RRGGBB (hexadecimal, an optional leading "#"), as opaque ARGB.
std::optional<QRgb> ParseRgb(const QString& text);

// The index of text among names; nothing when it is none of them.
std::optional<int> ParseChoice(const QString& text, const QStringList& names);

// Text to standard output or standard error, as UTF-8, one line each.
void PrintLine(FILE* stream, const QString& text);

// A text that holds names from the file system, made safe for one line of a terminal: control
// characters written as escapes (\n, \r, \t, \x1b, ...) and the backslash doubled, the way
// coreutils quote names, so a newline cannot split a line and an escape sequence cannot reach
// the terminal.
QString EscapeControls(const QString& text);

}  // namespace vorlanta::cli
