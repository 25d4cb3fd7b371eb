// What the program sets up once for the whole application: the interface font with its Chinese
// fallbacks, the texts in the chosen language (Qt's own included), and no letters typed by Alt.
#pragma once

#include <QApplication>
#include <exception>

#include "settings/Language.h"

namespace vorlanta::gui {

void SetUpApplication(QApplication& app, settings::Language language);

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
