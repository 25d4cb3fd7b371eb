// The one way the engine talks to the person. The window implements it with real dialogs,
// the command line with its options, tests with scripted answers. Calls come from the thread
// that runs the job, never from a render worker (StopRequested excepted).
#pragma once

#include <QString>

#include "FieldRef.h"
#include "io/Outcome.h"

namespace vorlanta::jobs {

enum class MessageIcon { Information, Question, Error };

// What a file's success was (RunOptions::skipExisting and dryRun); a failure is always Done.
enum class ResultKind {
  Done,      // written, renamed, or failed
  Existing,  // the output was there already and was left alone
  Planned,   // a dry run: what would be written (outcome's size, bytes) or the new name
};

// One processed file: its result line and what lies behind it.
struct FileResult {
  QString line;    // as the result box shows it: the source's path and the tab's text
  QString source;  // the picture's full path
  QString output;  // the file written or meant to be written (a renaming's new name); empty when none
  imaging::Outcome outcome = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  ResultKind kind = ResultKind::Done;
  qint64 bytes = -1;     // Planned: the size of the file that would be written; -1 when none would be
  bool inPlace = false;  // a renaming: output is the file's new name
};

class JobUi {
 public:
  virtual ~JobUi() = default;
  // A message box; focus names the field whose control takes the focus afterwards, or none.
  virtual void ShowMessage(const QString& text, MessageIcon icon, const FieldRef& focus) = 0;
  // A Yes/No question (question icon). True for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // The overwrite prompt. Returns true unless the answer was "否"; noHint holds the state of the
  // "不再提示" tick after the prompt closed (the prompt keeps that tick between showings).
  virtual bool AskOverwrite(const QString& outputPath, bool& noHint) = 0;
  // The tab's result box: cleared (unless clear is false) and made visible at the job's start.
  virtual void BeginResults(bool clear) = 0;
  virtual void AddResultLine(const QString& line) = 0;
  // One file is done, in list order: the frame calls this, which by default adds its line.
  virtual void AddResult(const FileResult& result) { AddResultLine(result.line); }
  // The output folder of a walked folder or a listed picture could not be made (error: the
  // system's errno, 0 when none); its pictures then fail with their own lines. By default the
  // walk's message box, text, which ends in the folder.
  virtual void FolderNotMade(const QString& folder, int error, const QString& text) {
    (void)folder;
    (void)error;
    ShowMessage(text, MessageIcon::Information, {});
  }
  // The output folder edit got its final separator appended.
  virtual void OutputFolderChanged(const QString& text) { (void)text; }
  // Files done of the job's files, counted before the first file (first with done 0); not
  // called at all when a stop came during the count.
  virtual void Progress(int done, int total) {
    (void)done;
    (void)total;
  }
  // Once true no further file starts: the files in hand finish and the job ends normally. Asked
  // between files and by the render workers before each picture, so from any thread: it must be
  // cheap and safe to call concurrently.
  virtual bool StopRequested() { return false; }
  // The job got past its checks (busy cursor on) / ended (cursor back).
  virtual void JobRunning(bool running) { (void)running; }
  // The item loop is over and every result line is in: the job's final message, and whether a
  // stop request cut the job short. Comes once per job that got past its checks, after
  // JobRunning(false). By default the message is shown like any other.
  virtual void JobFinished(const QString& message, bool stopped) {
    (void)stopped;
    ShowMessage(message, MessageIcon::Information, {});
  }
};

}  // namespace vorlanta::jobs
