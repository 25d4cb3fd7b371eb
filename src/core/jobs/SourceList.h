// What the file list holds when a job starts: the job's input.
#pragma once

#include <QString>
#include <QVector>

#include "TypeFilter.h"

namespace vorlanta::jobs {

struct ListItem {
  QString path;  // full path
  bool isFolder = false;
};

struct SourceList {
  QString currentFolder;  // the list's folder: the source root of walks
  QVector<ListItem> items;  // in list order, folders first
  TypeFilter types;
  bool includeSubfolders = false;  // "包含子目录中图片"
};

// Reads a folder as the file list does: hidden entries left out, the admission rule applied,
// folders first, then files, each group sorted by name.
SourceList ReadSourceList(const QString& folder, const TypeFilter& types, bool includeSubfolders);

}  // namespace vorlanta::jobs
