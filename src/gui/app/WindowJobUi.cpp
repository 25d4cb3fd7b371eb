#include "WindowJobUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include "common/Messages.h"
#include "dialogs/UnitRewrite.h"
#include "jobs/FailureText.h"
#include "tabs/JobTab.h"

namespace vorlanta::gui {
namespace {

QString kLeftUndone() { return QCoreApplication::translate("WindowJobUi", "已停止：还有 %1 张图片未处理。"); }
QString kStoppedBeforeAny() { return QCoreApplication::translate("WindowJobUi", "已停止：图片均未处理。"); }

}  // namespace

WindowJobUi::WindowJobUi(QWidget* window, JobTab* tab, TfrmRewrite* rewrite)
    : window_(window), tab_(tab), rewrite_(rewrite) {
  flushTimer_.setInterval(50);
  connect(&flushTimer_, &QTimer::timeout, this, &WindowJobUi::Flush);
  flushTimer_.start();
}

WindowJobUi::~WindowJobUi() {
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void WindowJobUi::OnWindowThread(const std::function<void()>& fn) {
  if (QThread::currentThread() == thread()) {
    fn();
  } else {
    QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
  }
}

void WindowJobUi::Modal(const std::function<void()>& fn) {
  Flush();  // the lines before the question are in the log when it shows
  if (busyCursor_) QApplication::setOverrideCursor(Qt::ArrowCursor);
  fn();
  if (busyCursor_) QApplication::restoreOverrideCursor();
}

void WindowJobUi::ShowMessage(const QString& text, jobs::MessageIcon icon, const jobs::FieldRef& focus) {
  OnWindowThread([&] {
    Modal([&] {
      switch (icon) {
        case jobs::MessageIcon::Information:
          ShowInformation(window_, text);
          break;
        case jobs::MessageIcon::Question:
          ShowQuestionNotice(window_, text);
          break;
        case jobs::MessageIcon::Error:
          ShowError(window_, text);
          break;
      }
    });
    if (!focus.IsNone()) tab_->FocusField(focus);
  });
}

bool WindowJobUi::AskYesNo(const QString& text) {
  bool yes = false;
  OnWindowThread([&] { Modal([&] { yes = gui::AskYesNo(window_, text); }); });
  return yes;
}

bool WindowJobUi::AskOverwrite(const QString& outputPath, bool& noHint) {
  (void)outputPath;
  int answer = TfrmRewrite::kYes;
  OnWindowThread([&] {
    Modal([&] { answer = rewrite_->exec(); });
    noHint = rewrite_->ChkNoHint->isChecked();
  });
  return answer != TfrmRewrite::kNo;
}

void WindowJobUi::BeginResults(bool clear) {
  OnWindowThread([&] {
    Flush();
    tab_->BeginResults(clear);
  });
}

void WindowJobUi::AddResultLine(const QString& line) {
  QMutexLocker lock(&mutex_);
  pending_.append(line);
  pendingReasons_.append(QString());
}

void WindowJobUi::AddResult(const jobs::FileResult& result) {
  QMutexLocker lock(&mutex_);
  pending_.append(result.line);
  pendingReasons_.append(jobs::FailureText(result.outcome));
}

void WindowJobUi::OutputFolderChanged(const QString& text) {
  OnWindowThread([&] { tab_->OutputFolderChanged(text); });
}

void WindowJobUi::Progress(int done, int total) {
  QMutexLocker lock(&mutex_);
  done_ = done;
  total_ = total;
}

void WindowJobUi::JobRunning(bool running) {
  OnWindowThread([&] {
    if (running == busyCursor_) return;
    busyCursor_ = running;
    if (running)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
    emit RunningShown(running);
  });
}

void WindowJobUi::JobFinished(const QString& message, bool stopped) {
  if (stopped) {
    // After the last result line: how many pictures the stop left undone.
    OnWindowThread([&] {
      Flush();
      int done, total;
      {
        QMutexLocker lock(&mutex_);
        done = done_;
        total = total_;
      }
      tab_->AddResultLines({done < 0 ? kStoppedBeforeAny() : kLeftUndone().arg(qMax(0, total - done))});
    });
  }
  ShowMessage(message, jobs::MessageIcon::Information, {});
}

void WindowJobUi::Flush() {
  QStringList lines, reasons;
  int done, total;
  {
    QMutexLocker lock(&mutex_);
    lines.swap(pending_);
    reasons.swap(pendingReasons_);
    done = done_;
    total = total_;
  }
  tab_->AddResultLines(lines, reasons);
  if (done >= 0) tab_->Progress(done, total);
}

}  // namespace vorlanta::gui
