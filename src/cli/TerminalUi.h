// The terminal as the person the engine talks to: result lines (or JSON) on standard output,
// messages, reasons and progress on standard error, answers from the options.
#pragma once

#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <cstdio>
#include <utility>
#include <vector>

#include "jobs/JobUi.h"

namespace vorlanta::cli {

enum class OverwritePolicy { Ask, Yes, No };

// Text to standard output or standard error, as UTF-8, one line each.
void PrintLine(FILE* stream, const QString& text);

// A text that holds names from the file system, made safe for one line of a terminal: control
// characters written as escapes (\n, \r, \t, \x1b, ...) and the backslash doubled, the way
// coreutils quote names, so a newline cannot split a line and an escape sequence cannot reach
// the terminal.
QString EscapeControls(const QString& text);

// Whether Ctrl+C was pressed (the handler is installed with the first TerminalUi).
bool Interrupted();
// The signal that stopped the job (SIGINT or SIGTERM); 0 when none did.
int InterruptingSignal();

struct TerminalOptions {
  bool createOutput = false;
  OverwritePolicy overwrite = OverwritePolicy::No;
  bool json = false;      // one JSON object per picture and a summary instead of the lines
  bool progress = false;  // a progress line on standard error, redrawn in place
};

// Standard output gets the result lines and the final message; everything else goes to standard
// error, a failed file's reason right after its line. A job cut short by Ctrl+C ends without the
// final message: it did not finish.
class TerminalUi : public jobs::JobUi {
 public:
  explicit TerminalUi(const TerminalOptions& options);
  ~TerminalUi() override;

  // A refused check that names field is reported with the option and the value given for it.
  void NameField(const jobs::FieldRef& field, const QString& option, const QString& value);

  void ShowMessage(const QString& text, jobs::MessageIcon icon, const jobs::FieldRef& focus) override;
  void FolderNotMade(const QString& folder, int error, const QString& text) override;
  bool AskYesNo(const QString& text) override;
  bool AskOverwrite(const QString& outputPath, bool& noHint) override;
  void BeginResults(bool clear) override;
  void AddResultLine(const QString& line) override;
  void AddResult(const jobs::FileResult& result) override;
  void Progress(int done, int total) override;
  bool StopRequested() override;
  void JobFinished(const QString& message, bool stopped) override;

  bool AllSucceeded() const { return allSucceeded_; }

 private:
  void Error(const QString& text);  // one line on standard error, the progress line kept apart
  void ErrorAbout(const QString& path, const QString& reason);  // vorlanta-batch: PATH: REASON
  void ClearProgress();

  TerminalOptions options_;
  std::vector<std::pair<jobs::FieldRef, QString>> fields_;  // the field and "--option "value""
  bool allSucceeded_ = true;
  QElapsedTimer clock_;
  qint64 lastDrawn_ = -1;
  bool progressShown_ = false;
  QMap<QString, int> counts_;  // by status and by reason, for the JSON summary
};

}  // namespace vorlanta::cli
