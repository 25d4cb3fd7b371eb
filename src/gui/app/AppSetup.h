// What the program sets up once for the whole application: the interface font with its Chinese
// fallbacks, Qt's own Chinese texts for the standard buttons, and the picture size limit.
#pragma once

#include <QApplication>

namespace vorlanta::gui {

void SetUpApplication(QApplication& app);

}  // namespace vorlanta::gui
