// The engine's way to the person while a job runs on its worker thread: message boxes and the
// overwrite prompt are shown on the window's thread (the worker waits for the answer), result
// lines are collected and added to the tab's result log in batches, so a job of thousands of
// files cannot flood the window.
#pragma once

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>

#include "jobs/JobUi.h"

namespace vorlanta::gui {

class JobTab;
class TfrmRewrite;

class WindowJobUi : public QObject, public jobs::JobUi {
  Q_OBJECT
 public:
  WindowJobUi(QWidget* window, JobTab* tab, TfrmRewrite* rewrite);
  ~WindowJobUi() override;

  void ShowMessage(const QString& text, jobs::MessageIcon icon, const jobs::FieldRef& focus) override;
  bool AskYesNo(const QString& text) override;
  bool AskOverwrite(const QString& outputPath, bool& noHint) override;
  void BeginResults(bool clear) override;
  void AddResultLine(const QString& line) override;
  // The line, with the reason of a failure as its tooltip.
  void AddResult(const jobs::FileResult& result) override;
  void OutputFolderChanged(const QString& text) override;
  void Progress(int done, int total) override;
  bool StopRequested() override { return stop_; }
  void JobRunning(bool running) override;
  void JobFinished(const QString& message, bool stopped) override;

  void RequestStop() { stop_ = true; }
  // Adds the lines still waiting; the window's thread calls it when the job has ended.
  void Flush();

 signals:
  // The job got past its checks (true) or ended (false); on the window's thread.
  void RunningShown(bool running);

 private:
  // Runs fn on the window's thread and waits for it.
  void OnWindowThread(const std::function<void()>& fn);
  // A modal dialog is the person's turn: the arrow cursor while it shows.
  void Modal(const std::function<void()>& fn);

  QWidget* window_;
  JobTab* tab_;
  TfrmRewrite* rewrite_;
  QTimer flushTimer_;
  QMutex mutex_;
  QStringList pending_;
  QStringList pendingReasons_;  // one per pending line, empty for none
  int done_ = -1, total_ = 0;   // done_ stays -1 until the job has counted its files
  bool busyCursor_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace vorlanta::gui
