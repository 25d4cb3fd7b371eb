#include "JobRunner.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "AppSetup.h"
#include "tabs/JobTab.h"

namespace vorlanta::gui {

// Owned by the window, so it goes (and waits for its job) when the window does.
JobRunner::JobRunner(QWidget* window, TfrmRewrite* rewrite)
    : QObject(window), window_(window), rewrite_(rewrite) {}

JobRunner::~JobRunner() {
  Stop();
  WaitForEnd();
}

void JobRunner::Start(JobTab* tab, const jobs::SourceList& list, JobFunction job, JobDone done) {
  if (Running()) return;
  tab_ = tab;
  done_ = std::move(done);
  ui_ = std::make_unique<WindowJobUi>(window_, tab, rewrite_);
  WindowJobUi* ui = ui_.get();
  shown_ = false;
  connect(ui, &WindowJobUi::RunningShown, this, [this](bool running) {
    if (!running || shown_) return;
    shown_ = true;
    emit RunningChanged(true);
  });
  thread_ = QThread::create([this, ui, list, job = std::move(job)] {
    try {
      outcome_ = job(list, *ui);
    } catch (const std::exception& error) {
      // What the engine does not catch ends the job with an error box, not the program.
      ui->ShowMessage(ErrorText(error), jobs::MessageIcon::Error, {});
      outcome_ = jobs::JobOutcome::Finished;
    }
  });
  connect(thread_, &QThread::finished, this, &JobRunner::Finished);
  thread_->start();
}

void JobRunner::Stop() {
  if (ui_) ui_->RequestStop();
}

void JobRunner::WaitForEnd() {
  while (Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void JobRunner::Finished() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  ui_->Flush();
  ui_->JobRunning(false);
  ui_.reset();
  JobDone done = std::move(done_);
  tab_ = nullptr;
  // Also after a refused check: a close asked meanwhile waits for this.
  shown_ = false;
  emit RunningChanged(false);
  if (done) done(outcome_);
}

}  // namespace vorlanta::gui
