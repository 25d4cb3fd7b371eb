// What the file list holds when a job starts: the job's input.
#pragma once

#include <QDirIterator>
#include <QFileInfoList>
#include <QString>
#include <QVector>
#include <memory>

#include "TypeFilter.h"

namespace vorlanta::jobs {

struct ListItem {
  QString path;  // full path
  bool isFolder = false;
  // A picture whose output mirrors its folder below the list's folder, as a walked file's does,
  // instead of going flat into the output folder (a list of files from the command line).
  bool mirrored = false;
};

struct SourceList {
  QString currentFolder;    // the list's folder: the source root of walks
  QVector<ListItem> items;  // in list order, folders first
  TypeFilter types;
  bool includeSubfolders = false;  // "包含子目录中图片"
};

// A folder read as the file list reads it, in steps, so that a reader can tell a large folder
// early and go on elsewhere: hidden entries left out, the folder opened once.
class FolderListing {
 public:
  explicit FolderListing(const QString& folder);
  // The folder's clean absolute path: the list's current folder.
  const QString& Folder() const { return folder_; }
  // Adds up to max further entries, in directory order; false once every entry has been read.
  bool ReadMore(QFileInfoList& entries, qsizetype max);
  // The admission rule applied to the entries read, folders first, then files, each by name.
  SourceList Admit(QFileInfoList entries, const TypeFilter& types, bool includeSubfolders) const;

 private:
  QString folder_;
  std::unique_ptr<QDirIterator> entries_;
};

// The whole folder at once: FolderListing read to its end and admitted.
SourceList ReadSourceList(const QString& folder, const TypeFilter& types, bool includeSubfolders);

}  // namespace vorlanta::jobs
