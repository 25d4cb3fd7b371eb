/*
 * Carries out desktop commands for a single path: opening it, copying it and describing it, and
 * finding the folder to start from. The functions share no state and ask Qt afresh at each call,
 * so their order does not matter.
 */
#include "ShellActions.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

#include "common/Messages.h"

namespace vorlanta::gui {
namespace {

// A function rather than a constant, so that the text is looked up at each call with the
// translator installed by then.
QString kProperties() {
  return QCoreApplication::translate("ShellActions",
                                     "名称：%1\n位置：%2\n类型：%3\n大小：%4 字节\n修改时间：%5");
}
QString kFolderType() { return QCoreApplication::translate("ShellActions", "文件夹"); }
QString kFileType() { return QCoreApplication::translate("ShellActions", "文件"); }

}  // namespace

QString DesktopFolder() {
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // The location can be empty or name a folder that does not exist, so both are checked.
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) return QDir::cleanPath(desktop);
  return QDir::cleanPath(QDir::homePath());
}

void OpenWithDesktop(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

void CopyPathToClipboard(const QString& path) {
  QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(path));
}

void ShowProperties(QWidget* owner, const QString& path) {
  const QFileInfo info(path);
  // This form of arg() fills every place in one pass, so a file name that itself contains "%2" is
  // shown unchanged. A folder is given as 0 bytes.
  ShowInformation(owner, kProperties().arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()),
                                           info.isDir() ? kFolderType() : kFileType(),
                                           QLocale().toString(info.isDir() ? 0 : info.size()),
                                           QLocale().toString(info.lastModified(), QLocale::ShortFormat)));
}

}  // namespace vorlanta::gui
