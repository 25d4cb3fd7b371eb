// The file list's content: the entries of one folder that the admission rule lets in, folders
// first, each group in the order of names; columns name, size, type and date.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QVector>

#include "jobs/SourceList.h"

namespace vorlanta::gui {

struct FileEntry {
  QString name;
  QString path;  // full path
  bool isFolder = false;
  qint64 size = 0;
  QDateTime modified;
};

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FileListModel(QObject* parent = nullptr);

  const QString& Folder() const { return list_.currentFolder; }
  const QVector<FileEntry>& Entries() const { return entries_; }
  // Reads folder with the given filter; Refresh reads the current folder again.
  void Read(const QString& folder, const jobs::TypeFilter& types, bool includeSubfolders);
  void Refresh();
  void ReadFolder(const QString& folder) { Read(folder, list_.types, list_.includeSubfolders); }
  // The job's input: the list as it stands, in list order.
  const jobs::SourceList& ToSourceList() const { return list_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Renaming in place: the name may not leave the folder or replace an existing entry.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void RenameFailed(const QString& name);

 private:
  jobs::SourceList list_;
  QVector<FileEntry> entries_;
};

}  // namespace vorlanta::gui
