/*
 * Lists one folder as a flat table and renames its entries in place. Read takes a small folder
 * whole on the window's thread; for a larger one a thread fills a shared Reading, and poll_ has
 * TakeRead move the results into the model every 25 ms. Show swaps in a new list with sizes and
 * dates still unread, and detailed_ counts the rows that have theirs since. Rows of entries_ and
 * items of list_ match by index. EndReading comes before each new read: it cancels the old one,
 * puts the cursor back and joins threads that are done.
 */
#include "FileListModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QLocale>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "formats/PictureTypes.h"
#include "io/AtomicFile.h"

namespace vorlanta::gui {
namespace {

// Functions rather than constants: each call looks the text up afresh and so follows a translator
// installed after start-up.
QStringList kColumns() {
  return {QCoreApplication::translate("FileListModel", "名称"),
          QCoreApplication::translate("FileListModel", "大小"),
          QCoreApplication::translate("FileListModel", "类型"),
          QCoreApplication::translate("FileListModel", "修改日期")};
}
QString kFolderType() { return QCoreApplication::translate("FileListModel", "文件夹"); }
QString kFileType() { return QCoreApplication::translate("FileListModel", "%1 文件"); }
QString kPlainFileType() { return QCoreApplication::translate("FileListModel", "文件"); }

// 1 byte gives (1 + 1023) / 1024 = 1 KB, 1024 bytes still 1 and 1025 bytes 2. A size of -1, not
// yet read, would come out as 0 KB, so data() holds it back.
QString SizeText(qint64 bytes) {
  // Kilobytes rounded up, as desktop file lists show them.
  return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

QString TypeTextOf(const QString& suffix) {
  return suffix.isEmpty() ? kPlainFileType() : kFileType().arg(suffix.toUpper());
}

QString TypeText(const FileEntry& entry) {
  if (entry.isFolder) return kFolderType();
  return TypeTextOf(QFileInfo(entry.name).suffix());
}

// Entries read at once on the window's thread; a folder with more is read on a thread of its own.
constexpr qsizetype kLargeFolder = 2000;
// Entries whose sizes and dates a reading thread hands on at a time.
constexpr int kDetailBatch = 512;

}  // namespace

// QFileInfo asks the disk for these, entry by entry, which is why a large folder leaves them to
// its thread.
struct FileListModel::Details {
  qint64 size;
  QDateTime modified;
  static Details Of(const jobs::ListItem& item) {
    const QFileInfo info(item.path);
    return Details{item.isFolder ? 0 : info.size(), info.lastModified()};
  }
};

// What a reading thread shares with the model: the thread writes, the model takes.
struct FileListModel::Reading {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};  // the thread has nothing more to do
  std::mutex mutex;
  std::condition_variable listedCv;
  bool listed = false;  // list holds the admitted entries
  jobs::SourceList list;
  QVector<Details> details;  // of the entries in list order, as far as read
};

QStringList FileListModel::TypeTexts() {
  QStringList texts{kFolderType()};
  for (const imaging::PictureType& type : imaging::PictureTypes()) {
    // mid(1) drops the leading dot: ".png" would become "PNG 文件", the same text TypeText gives
    // such a file.
    for (const char* extension : type.extensions) texts << TypeTextOf(QString::fromLatin1(extension).mid(1));
  }
  return texts;
}

QString FileListModel::LargeSizeText() { return SizeText(qint64(999'999) * 1024); }

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent) {
  poll_.setInterval(25);
  connect(&poll_, &QTimer::timeout, this, [this] { TakeRead(false); });
}

// EndReading leaves cancelled threads that still run in threads_. They must be joined here, as
// destroying a joinable std::thread ends the program.
FileListModel::~FileListModel() {
  EndReading();
  for (auto& [thread, reading] : threads_) {
    reading->cancelled = true;
    thread.join();
  }
}

void FileListModel::Read(const QString& folder, const jobs::TypeFilter& types, bool includeSubfolders) {
  EndReading();
  auto listing = std::make_unique<jobs::FolderListing>(folder);
  // Compared before folder_ is overwritten; Refresh passes folder_ itself as the argument, so the
  // listing is also built first.
  const bool sameFolder = listing->Folder() == folder_;
  folder_ = listing->Folder();
  types_ = types;
  includeSubfolders_ = includeSubfolders;
  QFileInfoList entries;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool more = listing->ReadMore(entries, kLargeFolder);
    if (!more) {
      Show(listing->Admit(std::move(entries), types, includeSubfolders));
      // Filled in after the reset without dataChanged: the views paint later, from the event loop,
      // and find the values there.
      for (int i = 0; i < entries_.size(); ++i) {
        const Details details = Details::Of(list_.items[i]);
        entries_[i].size = details.size;
        entries_[i].modified = details.modified;
      }
      detailed_ = entries_.size();
    }
    QApplication::restoreOverrideCursor();
    if (!more) {
      emit Listed();
      return;
    }
  }
  // A large folder. A refresh keeps the entries in view until the new ones are listed; another
  // folder's entries go at once, so the list never shows what it does not hold.
  if (!sameFolder) Show(jobs::SourceList{folder_, {}, types, includeSubfolders});
  auto reading = std::make_shared<Reading>();
  reading_ = reading;
  listed_ = false;
  // Must be 0 until the new entries are shown, also on a refresh that keeps the old rows in view:
  // TakeRead skips this many of the new thread's details.
  detailed_ = 0;
  // Taken back exactly once: by TakeRead when the entries are listed, or by EndReading when the
  // read is dropped before that.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  // The thread holds its own copies and the shared Reading but no pointer to the model, so a later
  // Read can abandon it while it still runs.
  threads_.emplace_back(
      std::thread([reading, listing = std::move(listing), entries = std::move(entries), types,
                   includeSubfolders]() mutable {
        while (!reading->cancelled && listing->ReadMore(entries, 1024)) {
        }
        if (!reading->cancelled) {
          jobs::SourceList list = listing->Admit(std::move(entries), types, includeSubfolders);
          // Kept for the loop below, which walks the items without the lock after the list itself
          // has been handed over.
          const QVector<jobs::ListItem> items = list.items;
          {
            std::lock_guard<std::mutex> lock(reading->mutex);
            reading->list = std::move(list);
            reading->listed = true;
          }
          reading->listedCv.notify_all();
          // 1100 entries go over in batches of 512, 512 and 76. The disk is read outside the lock,
          // so the window's thread waits at most for an append.
          for (int first = 0; first < items.size() && !reading->cancelled; first += kDetailBatch) {
            QVector<Details> batch;
            for (int i = first; i < qMin(first + kDetailBatch, int(items.size())); ++i)
              batch.push_back(Details::Of(items[i]));
            std::lock_guard<std::mutex> lock(reading->mutex);
            reading->details += batch;
          }
        }
        {
          // Although finished is atomic, it is set under the mutex: otherwise TakeRead could test
          // it, miss the notification and then sleep on.
          std::lock_guard<std::mutex> lock(reading->mutex);
          reading->finished = true;
        }
        reading->listedCv.notify_all();
      }),
      reading);
  poll_.start();
}

// A reset invalidates every index into the model, so views lose their selection here. Sizes start
// at -1 and dates invalid, which data() shows as blank.
void FileListModel::Show(const jobs::SourceList& list) {
  beginResetModel();
  list_ = list;
  entries_.clear();
  entries_.reserve(list_.items.size());
  for (const jobs::ListItem& item : list_.items)
    entries_.append(FileEntry{QFileInfo(item.path).fileName(), item.path, item.isFolder, -1, QDateTime()});
  detailed_ = 0;
  endResetModel();
}

// Copies what is new under the lock and changes the model after releasing it, so no slot runs
// while the thread is held up.
void FileListModel::TakeRead(bool wait) {
  if (!reading_) return;
  std::shared_ptr<Reading> reading = reading_;
  bool newlyListed = false, finished = false;
  jobs::SourceList list;
  QVector<Details> details;
  {
    std::unique_lock<std::mutex> lock(reading->mutex);
    // Finished counts as well, so that a thread ending without a list cannot leave the window
    // waiting for good.
    if (wait) reading->listedCv.wait(lock, [&] { return reading->listed || reading->finished; });
    if (!listed_ && reading->listed) {
      list = std::move(reading->list);
      newlyListed = true;
    }
    // The thread's details only grow, so with 512 rows filled in, the next call starts at item
    // 512. Read under the same lock as finished: once that is true, no batch is still to come.
    details = reading->details.mid(detailed_);
    finished = reading->finished;
  }
  if (newlyListed) {
    Show(list);
    listed_ = true;
    QApplication::restoreOverrideCursor();
  }
  if (listed_ && !details.isEmpty()) {
    const int first = detailed_;
    for (const Details& d : details) {
      if (detailed_ >= entries_.size()) break;
      entries_[detailed_].size = d.size;
      entries_[detailed_].modified = d.modified;
      ++detailed_;
    }
    emit dataChanged(index(first, 1), index(detailed_ - 1, columnCount() - 1));
  }
  // Once listed_ is set, this no longer touches the cursor that was restored above.
  if (finished) EndReading();
  // Emitted last, when the state is settled, since a slot may ask for the list or start another
  // Read.
  if (newlyListed) emit Listed();
}

void FileListModel::EndReading() {
  if (reading_) {
    reading_->cancelled = true;
    if (!listed_) QApplication::restoreOverrideCursor();
    reading_.reset();
    // With no read under way, nothing counts as pending. Listed is not emitted for a dropped read.
    listed_ = true;
    poll_.stop();
  }
  // Threads whose work is over are joined; a cancelled one still reading is left to end by itself.
  for (auto it = threads_.begin(); it != threads_.end();) {
    // finished is the last thing a thread sets apart from a notification, so this join hardly
    // waits. Threads passed over are looked at again on the next call or joined by the destructor.
    if (it->second->finished) {
      it->first.join();
      it = threads_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sizes and dates may still be missing on return, as only the entries are waited for. The wait
// blocks the window's thread and can emit Listed. The reference shows whatever a later read puts
// in the list.
const jobs::SourceList& FileListModel::ToSourceList() {
  if (reading_ && !listed_) TakeRead(true);
  return list_;
}

void FileListModel::Refresh() { Read(folder_, types_, includeSubfolders_); }

// A table has no child rows, so any valid parent must get 0.
int FileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : entries_.size();
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns().size();
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) return QVariant();
  const FileEntry& entry = entries_[index.row()];
  if (role == Qt::DisplayRole || (role == Qt::EditRole && index.column() == 0)) {
    switch (index.column()) {
      case 0:
        return entry.name;
      case 1:
        // Blank for folders and for sizes not yet read; an empty file shows 0 KB.
        return entry.isFolder || entry.size < 0 ? QString() : SizeText(entry.size);
      case 2:
        return TypeText(entry);
      case 3:
        return entry.modified.isValid() ? QLocale().toString(entry.modified, QStringLiteral("yyyy/M/d H:mm"))
                                        : QString();
    }
  }
  if (role == Qt::DecorationRole && index.column() == 0) {
    // Icons go by kind alone, so painting a row never asks the disk about its file.
    static const QFileIconProvider icons;
    return icons.icon(entry.isFolder ? QFileIconProvider::Folder : QFileIconProvider::File);
  }
  if (role == Qt::TextAlignmentRole && index.column() == 1)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  return QVariant();
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < kColumns().size())
    return kColumns()[section];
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
  // Closing the editor without a change is no failure, so RenameFailed stays silent.
  if (name == entry.name) return false;
  QDir dir(folder_);
  const bool sound = !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) &&
                     name != QLatin1String(".") && name != QLatin1String("..") &&
                     !QFileInfo::exists(dir.filePath(name));
  // A picture never passes through two names (see RenameInFolder); a folder takes Qt's rename.
  const bool renamed =
      sound && (entry.isFolder ? dir.rename(entry.name, name)
                               : imaging::RenameInFolder(dir.filePath(entry.name), dir.filePath(name)) == 0);
  if (!renamed) {
    // Sent both for a name refused above and for a rename that the disk turned down; the row keeps
    // its old name.
    emit RenameFailed(name);
    return false;
  }
  emit Renamed(entry.path, QFileInfo(entry.path).dir().filePath(name));
  // The new name may no longer pass the filter: read the folder again, once the editor has closed.
  QTimer::singleShot(0, this, &FileListModel::Refresh);
  // entries_ still holds the old name at this point; the queued Refresh brings in the new one.
  return true;
}

}  // namespace vorlanta::gui
