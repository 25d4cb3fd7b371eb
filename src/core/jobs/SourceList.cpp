#include "SourceList.h"

#include <QDir>

#include "NameOrder.h"

namespace vorlanta::jobs {

SourceList ReadSourceList(const QString& folder, const TypeFilter& types, bool includeSubfolders) {
  SourceList list;
  list.currentFolder = QDir::cleanPath(QDir(folder).absolutePath());
  list.types = types;
  list.includeSubfolders = includeSubfolders;
  QFileInfoList entries =
      QDir(list.currentFolder)
          .entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  SortByName(entries);
  QVector<ListItem> files;
  for (const QFileInfo& entry : entries) {
    const bool isFolder = entry.isDir();
    const QString path = entry.absoluteFilePath();
    if (!AdmitToList(path, entry.fileName(), isFolder, types, includeSubfolders)) continue;
    (isFolder ? list.items : files).push_back(ListItem{path, isFolder});
  }
  list.items += files;
  return list;
}

}  // namespace vorlanta::jobs
