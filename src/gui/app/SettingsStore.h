// Reading the settings file into the window and writing it back. Values are put into the
// controls so that the controls' own rules run, in the order of the file's entries.
#pragma once

#include <QSize>
#include <QString>

namespace vorlanta::gui {

class TfrmMain;

// The stored window size within the screen's limits: a width below 10 or above the screen width
// becomes the screen width; a height below 10 or above the screen height plus 10 becomes the
// screen height.
QSize LimitWindowSize(QSize stored, QSize screen);
void LoadWindowSize(const QString& iniPath, TfrmMain& window);
void LoadTabs(const QString& iniPath, TfrmMain& window);
// False when the file could not be written.
bool SaveSettings(const QString& iniPath, TfrmMain& window);

}  // namespace vorlanta::gui
