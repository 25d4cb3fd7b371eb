// What the desktop offers for a file or folder here: the default action, copying the path, and a
// properties box. Shared by the folder trees and the file list.
#pragma once

#include <QString>
#include <QWidget>

namespace vorlanta::gui {

// The user's desktop folder when it exists, else the home folder.
QString DesktopFolder();
void OpenWithDesktop(const QString& path);
void CopyPathToClipboard(const QString& path);
void ShowProperties(QWidget* owner, const QString& path);

}  // namespace vorlanta::gui
