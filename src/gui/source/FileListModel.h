// The file list's content: the entries of one folder that the admission rule lets in, folders
// first, each group in the order of names; columns name, size, type and date.
#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QTimer>
#include <QVector>
#include <memory>
#include <thread>
#include <vector>

#include "jobs/SourceList.h"

namespace vorlanta::gui {

struct FileEntry {
  QString name;
  QString path;  // full path
  bool isFolder = false;
  qint64 size = -1;  // -1 until read
  QDateTime modified;
};

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit FileListModel(QObject* parent = nullptr);
  ~FileListModel() override;

  // The folder of the last Read, also while it is still being read.
  const QString& Folder() const { return folder_; }
  const QVector<FileEntry>& Entries() const { return entries_; }
  // Reads folder with the given filter; Refresh reads the current folder again. A small folder is
  // read at once. A large one is read on a thread of its own: its entries show once they are all
  // listed, their sizes and dates follow as they are read.
  void Read(const QString& folder, const jobs::TypeFilter& types, bool includeSubfolders);
  void Refresh();
  void ReadFolder(const QString& folder) { Read(folder, types_, includeSubfolders_); }
  // The entries of the last Read are not listed yet.
  bool Listing() const { return reading_ && !listed_; }
  // The job's input: the list as it stands, in list order. Waits for a listing under way.
  const jobs::SourceList& ToSourceList();
  // The texts of the type column for folders and for every picture type's extensions.
  static QStringList TypeTexts();
  // The size column's text for the largest size it commonly shows.
  static QString LargeSizeText();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Renaming in place: the name may not leave the folder or replace an existing entry.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  void RenameFailed(const QString& name);
  void Renamed(const QString& oldPath, const QString& newPath);  // an entry renamed in place
  void Listed();  // the entries of the last Read are all in the list

 private:
  struct Details;
  struct Reading;
  void Show(const jobs::SourceList& list);
  // Takes over what the reading thread has read so far; wait: until its listing is done.
  void TakeRead(bool wait);
  void EndReading();

  QString folder_;
  jobs::TypeFilter types_;
  bool includeSubfolders_ = false;
  jobs::SourceList list_;
  QVector<FileEntry> entries_;
  std::shared_ptr<Reading> reading_;  // the read under way, if any
  bool listed_ = false;               // its entries are in the list
  int detailed_ = 0;                  // entries whose size and date are in
  // Reading threads with what they share, the finished and cancelled ones until they are joined.
  std::vector<std::pair<std::thread, std::shared_ptr<Reading>>> threads_;
  QTimer poll_;
};

}  // namespace vorlanta::gui
