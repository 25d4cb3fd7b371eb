#include "FileList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace vorlanta::cli {

std::optional<jobs::SourceList> ReadListedFiles(const QString& path, bool nulSeparated, const QString& base,
                                                const jobs::TypeFilter& types, bool includeSubfolders,
                                                QString& error) {
  QFile file;
  const bool opened = path == QLatin1String("-") ? file.open(stdin, QIODevice::ReadOnly)
                                                 : (file.setFileName(path), file.open(QIODevice::ReadOnly));
  if (!opened) {
    error = QCoreApplication::translate("FileList", "--files-from：无法读取 %1：%2")
                .arg(path, file.errorString());
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();

  jobs::SourceList list;
  list.types = types;
  list.includeSubfolders = includeSubfolders;
  list.currentFolder = QDir::cleanPath(QDir(base.isEmpty() ? QDir::currentPath() : base).absolutePath());
  const QString root =
      list.currentFolder == QLatin1String("/") ? list.currentFolder : list.currentFolder + QLatin1Char('/');
  QVector<jobs::ListItem> files;
  for (const QByteArray& entry : bytes.split(nulSeparated ? '\0' : '\n')) {
    if (entry.isEmpty()) continue;
    const QString listed = QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(entry)));
    const QFileInfo info(listed);
    const bool isFolder = info.isDir();
    // Outputs are named from the path below the base: one outside it would land outside the
    // output folder. Folders are walked relative to it, so they must lie in it as well.
    if ((!base.isEmpty() || isFolder) && !listed.startsWith(root)) {
      error = QCoreApplication::translate("FileList", "%1 不在 %2（%3）之中")
                  .arg(listed, list.currentFolder,
                       base.isEmpty() ? QCoreApplication::translate("FileList", "当前文件夹")
                                      : QStringLiteral("--base"));
      return std::nullopt;
    }
    if (!jobs::AdmitToList(listed, info.fileName(), isFolder, types, includeSubfolders)) continue;
    (isFolder ? list.items : files).push_back(jobs::ListItem{listed, isFolder, !base.isEmpty() && !isFolder});
  }
  // Folders first, as in the file list; each group keeps the order of the list.
  list.items += files;
  return list;
}

}  // namespace vorlanta::cli
