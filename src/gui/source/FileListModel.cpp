#include "FileListModel.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>
#include <QTimer>

namespace vorlanta::gui {
namespace {

const QStringList kColumns{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"),
                           QStringLiteral("修改日期")};
const QString kFolderType = QStringLiteral("文件夹");
const QString kFileType = QStringLiteral("%1 文件");
const QString kPlainFileType = QStringLiteral("文件");

QString SizeText(qint64 bytes) {
  // Kilobytes rounded up, as desktop file lists show them.
  return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

QString TypeText(const FileEntry& entry) {
  if (entry.isFolder) return kFolderType;
  const QString suffix = QFileInfo(entry.name).suffix();
  return suffix.isEmpty() ? kPlainFileType : kFileType.arg(suffix.toUpper());
}

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {}

void FileListModel::Read(const QString& folder, const jobs::TypeFilter& types, bool includeSubfolders) {
  BusyCursor busy;
  beginResetModel();
  // The engine's reading of a folder, so the list shows exactly what a job will take.
  list_ = jobs::ReadSourceList(folder, types, includeSubfolders);
  entries_.clear();
  for (const jobs::ListItem& item : list_.items) {
    const QFileInfo info(item.path);
    entries_.append(FileEntry{info.fileName(), item.path, item.isFolder, item.isFolder ? 0 : info.size(),
                              info.lastModified()});
  }
  endResetModel();
}

void FileListModel::Refresh() { Read(list_.currentFolder, list_.types, list_.includeSubfolders); }

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : entries_.size(); }

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns.size(); }

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) return QVariant();
  const FileEntry& entry = entries_[index.row()];
  if (role == Qt::DisplayRole || (role == Qt::EditRole && index.column() == 0)) {
    switch (index.column()) {
      case 0:
        return entry.name;
      case 1:
        return entry.isFolder ? QString() : SizeText(entry.size);
      case 2:
        return TypeText(entry);
      case 3:
        return QLocale().toString(entry.modified, QStringLiteral("yyyy/M/d H:mm"));
    }
  }
  if (role == Qt::DecorationRole && index.column() == 0) {
    static const QFileIconProvider icons;
    return icons.icon(entry.isFolder ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  if (role == Qt::TextAlignmentRole && index.column() == 1)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return QVariant();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < kColumns.size())
    return kColumns[section];
  return QVariant();
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
  return f;
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || index.column() != 0) return false;
  const FileEntry& entry = entries_[index.row()];
  const QString name = value.toString();
  if (name == entry.name) return false;
  QDir dir(list_.currentFolder);
  const bool sound = !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
                     name != QLatin1String("..") && !QFileInfo::exists(dir.filePath(name));
  if (!sound || !dir.rename(entry.name, name)) {
    emit RenameFailed(name);
    return false;
  }
  // The new name may no longer pass the filter: read the folder again, once the editor has closed.
  QTimer::singleShot(0, this, &FileListModel::Refresh);
  return true;
}

}  // namespace vorlanta::gui
