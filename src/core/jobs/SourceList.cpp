/*
 * Reads one folder into a job's input list. The listing is tied to its folder on construction,
 * ReadMore moves entries in portions into a list the caller owns, and Admit then sorts and filters
 * what was collected. The iterator only moves forward, so a second pass needs a new FolderListing.
 */
#include "SourceList.h"

#include <QDir>

#include "NameOrder.h"

namespace vorlanta::jobs {

FolderListing::FolderListing(const QString& folder)
    : folder_(QDir::cleanPath(QDir(folder).absolutePath())),
      entries_(
          std::make_unique<QDirIterator>(folder_, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {}

bool FolderListing::ReadMore(QFileInfoList& entries, qsizetype max) {
  for (qsizetype n = 0; n < max; ++n) {
    if (!entries_->hasNext()) return false;
    entries_->next();
    entries.push_back(entries_->fileInfo());
  }
  // Looks ahead, so a folder with exactly max entries left reports its end now, not through a
  // further empty call.
  return entries_->hasNext();
}

SourceList FolderListing::Admit(QFileInfoList entries, const TypeFilter& types,
                                bool includeSubfolders) const {
  SourceList list;
  list.currentFolder = folder_;
  list.types = types;
  list.includeSubfolders = includeSubfolders;
  SortByName(entries);
  // Files wait here while folders go straight into the list; one sort beforehand keeps both groups
  // in name order.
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

SourceList ReadSourceList(const QString& folder, const TypeFilter& types, bool includeSubfolders) {
  FolderListing listing(folder);
  QFileInfoList entries;
  while (listing.ReadMore(entries, 4096)) {
  }
  return listing.Admit(std::move(entries), types, includeSubfolders);
}

}  // namespace vorlanta::jobs
