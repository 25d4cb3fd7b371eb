// What every vorlanta-batch subcommand shares: the common options, the source list, the terminal
// as the person the engine talks to, and the exit status.
#pragma once

#include <QCommandLineParser>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

#include "TerminalUi.h"
#include "jobs/JobUi.h"
#include "jobs/JobValues.h"
#include "jobs/Jobs.h"
#include "jobs/SourceList.h"

namespace vorlanta::cli {

// 130 and 143 are the shell's statuses for a run ended by Ctrl+C and by SIGTERM (128 and the
// signal's number): what was done is not the whole job.
enum ExitCode { kAllSucceeded = 0, kSomeFailed = 1, kNotRun = 2, kInterrupted = 130, kTerminated = 143 };

// A job that renames in place has no output folder, affix or overwrite options; one whose outputs
// are named by a template of its own (a recipe) has no affix options.
enum class Outputs { NewFiles, Named, InPlace };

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

  // The source folder read as the file list would show it, or the pictures of --files-from.
  const jobs::SourceList& List() const { return list_; }
  // A refused check that names field is reported with the option and the value given for it.
  void NameField(const jobs::FieldRef& field, const QCommandLineOption& option);
  // --out, --affix and --prefix on top of the tab's values; field is the output folder's field.
  void FillOutput(jobs::OutputValues& output, const jobs::FieldRef& field);
  jobs::RunOptions Options() const { return options_; }
  TerminalUi& Ui() { return *ui_; }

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
  QCommandLineOption json_;
  QCommandLineOption filesFrom_;
  QCommandLineOption null_;
  QCommandLineOption base_;
  QCommandLineOption shard_;
  QCommandLineOption keepOrientation_;
  QCommandLineOption stripMetadata_;
  QCommandLineOption stripGps_;
  QCommandLineOption plainCopies_;
  QCommandLineOption quality_;
  QCommandLineOption lossless_;
  QCommandLineOption skipExisting_;
  QCommandLineOption dryRun_;
  QCommandLineOption keepDates_;
  QCommandLineOption version_;
  QCommandLineOption help_;
  jobs::SourceList list_;
  jobs::RunOptions options_;
  std::optional<TerminalUi> ui_;
};

// A colour written RRGGBB (hexadecimal, an optional leading "#"), as opaque ARGB.
std::optional<QRgb> ParseRgb(const QString& text);

// "vorlanta-batch" and the version.
QString VersionLine();

// "K/N" with 1 <= K <= N: the K-th of N shares.
struct Shard {
  int index = 1;
  int count = 1;
};
std::optional<Shard> ParseShard(const QString& text);
// Whether the picture at relativePath (to the source folder or --base) falls into the shard: a
// hash of the path's bytes, so the shares are disjoint, cover everything and depend neither on
// the machine nor on the order of listing.
bool InShard(const QString& relativePath, const Shard& shard);

// The index of text among names; nothing when it is none of them.
std::optional<int> ParseChoice(const QString& text, const QStringList& names);

}  // namespace vorlanta::cli
