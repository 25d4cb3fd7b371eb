// What the program sets up once for the whole application: the interface font with its Chinese
// fallbacks, Qt's own Chinese texts for the standard buttons, and no letters typed by Alt.
#pragma once

#include <QApplication>
#include <exception>

namespace vorlanta::gui {

void SetUpApplication(QApplication& app);

// An error's text as the error box shows it: with a final "." added when missing.
QString ErrorText(const std::exception& error);

// The program's application object: an error that no handler caught is shown in an error box
// and the program goes on.
class Application : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vorlanta::gui
