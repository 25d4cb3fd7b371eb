// Helpers of the GUI tests: modal dialogs answered by the test, waiting on the event loop.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace vorlanta::gui::test {

// The control named name below parent (a tab keeps its controls to itself); the test fails when
// there is none.
template <typename T = QWidget>
T* Child(const QObject* parent, const char* name) {
  T* child = parent->findChild<T*>(QLatin1String(name));
  if (!child) ADD_FAILURE() << "no control " << name;
  return child;
}

// Runs events until done() holds or the time is up; false on time-out.
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Answers every modal dialog that shows while it lives: answer gets the dialog and closes it.
// Message boxes are recorded with their caption, icon and text.
class ModalAnswerer {
 public:
  struct Box {
    QString title, text;
    QMessageBox::Icon icon;
  };
  explicit ModalAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !modal->isVisible() || modal == last_) return;
      last_ = modal;
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        boxes.push_back({box->windowTitle(), box->text(), box->icon()});
      answer_(modal);
      QTimer::singleShot(0, &timer_, [this] { last_ = nullptr; });  // dropped with the answerer
    });
    timer_.start();
  }
  // Presses OK (or Yes) on message boxes.
  static void Accept(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QAbstractButton* button = box->button(QMessageBox::Ok);
      if (!button) button = box->button(QMessageBox::Yes);
      if (button) button->click();
    }
  }
  std::vector<Box> boxes;

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

}  // namespace vorlanta::gui::test
