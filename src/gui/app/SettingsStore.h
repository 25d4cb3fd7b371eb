// The settings file: the window's own entries (size, active tab) here, each tab's entries in the
// tab itself (JobTab::Load/Save) and the options menu's in the menu (OptionsMenu::Load/Save), called
// in the file's order. A new window-level section is read in LoadTabs and written in SaveSettings
// after the tabs.
#pragma once

#include <QSize>
#include <QString>

namespace vorlanta::gui {

class TfrmMain;

// Where the settings file is: a portable copy, a Vorlanta.ini that already is beside the
// executable and that this user can write; else Vorlanta.ini in the user's configuration folder,
// which is made when missing. Nothing is ever created beside the executable, so a run as root
// leaves no file there for everyone to read.
QString SettingsFilePath(const QString& executableFolder, const QString& configFolder);

// The stored window size within the screen's limits: a width below 10 or above the screen width
// becomes the screen width; a height below 10 or above the screen height plus 10 becomes the
// screen height.
QSize LimitWindowSize(QSize stored, QSize screen);
void LoadWindowSize(const QString& iniPath, TfrmMain& window);
void LoadTabs(const QString& iniPath, TfrmMain& window);
// The list's folder at the last closing (a section of the program's own, after the specified
// ones), or empty.
QString LoadSourceFolder(const QString& iniPath);
// False when the file could not be written.
bool SaveSettings(const QString& iniPath, TfrmMain& window);

}  // namespace vorlanta::gui
