// Runs one job at a time on a worker thread of its own, with a WindowJobUi as its way to the
// person. The window stays responsive while the job runs.
#pragma once

#include <QObject>
#include <QThread>
#include <memory>

#include "WindowJobUi.h"
#include "tabs/JobHost.h"

namespace vorlanta::gui {

class JobRunner : public QObject {
  Q_OBJECT
 public:
  JobRunner(QWidget* window, TfrmRewrite* rewrite);
  ~JobRunner() override;

  // From the start press to the job's end, its checks included.
  bool Running() const { return thread_ != nullptr; }
  JobTab* RunningTab() const { return tab_; }
  void Start(JobTab* tab, const jobs::SourceList& list, JobFunction job, JobDone done);
  void Stop();
  bool StopRequested() const { return ui_ && ui_->StopRequested(); }
  // Lets window events run until the job has ended.
  void WaitForEnd();

 signals:
  // The job got past its checks (true): the window takes its running look only then, so a job
  // refused by its checks leaves it as it was. False when the job has ended, however far it got.
  void RunningChanged(bool running);

 private:
  void Finished();

  QWidget* window_;
  TfrmRewrite* rewrite_;
  QThread* thread_ = nullptr;
  JobTab* tab_ = nullptr;
  std::unique_ptr<WindowJobUi> ui_;
  JobDone done_;
  jobs::JobOutcome outcome_ = jobs::JobOutcome::CheckFailed;
  bool shown_ = false;  // RunningChanged(true) was emitted for this job
};

}  // namespace vorlanta::gui
