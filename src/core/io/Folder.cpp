/*
 * Walks paths by descriptor, one openat per step relative to the folder just entered, so a link
 * put below an already opened folder is refused instead of followed. FolderTree opens its root
 * once, reaches everything else through Below, and keeps recent results open; FolderForSave picks
 * the held folder or opens the parent by path.
 */
#include "io/Folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace vorlanta::imaging {
namespace {

constexpr int kRecentFolders = 8;

// O_PATH: entering a folder needs no read permission on it, only search permission.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

QString Cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

int EnterStep(int parent, const QByteArray& step, bool create) {
  int fd = ::openat(parent, step.constData(), kFolderFlags | O_NOFOLLOW);
  if (fd >= 0 || errno != ENOENT || !create) return fd;
  // Another process may make the same folder at the same moment: then its folder is entered, and
  // O_NOFOLLOW | O_DIRECTORY prove that it is one.
  if (::mkdirat(parent, step.constData(), 0777) != 0 && errno != EEXIST) return -1;
  return ::openat(parent, step.constData(), kFolderFlags | O_NOFOLLOW);
}

}  // namespace

Folder::Folder(int fd, QString path)
    : fd_(new int(fd),
          [](const int* p) {
            ::close(*p);
            delete p;
          }),
      path_(std::move(path)) {}

Folder Folder::Open(const QString& path) {
  if (path.isEmpty()) return Folder();
  const int fd = ::open(QFile::encodeName(path).constData(), kFolderFlags);
  return fd < 0 ? Folder() : Folder(fd, Cleaned(path));
}

Folder Folder::Below(const QString& relative, bool create) const {
  if (!IsValid()) return Folder();
  const QStringList steps = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  if (steps.isEmpty()) return *this;
  int current = Descriptor();
  bool owned = false;
  // "." and ".." leave next at -1 and so end in an invalid Folder; O_NOFOLLOW would not stop "..",
  // which is a real directory.
  for (const QString& step : steps) {
    int next = -1;
    if (step != QLatin1String("..") && step != QLatin1String("."))
      next = EnterStep(current, QFile::encodeName(step), create);
    // The starting descriptor belongs to this Folder and must stay open; only those opened in this
    // loop are closed, before the check of next, so a failed step leaks none.
    if (owned) ::close(current);
    if (next < 0) return Folder();
    current = next;
    owned = true;
  }
  return Folder(current, QDir::cleanPath(path_ + QLatin1Char('/') + relative));
}

FolderTree::FolderTree(QString rootPath) : rootPath_(std::move(rootPath)) {}

Folder FolderTree::Get(const QString& path, bool create) {
  // Set before the attempt, so a root that could not be opened is not tried again.
  if (!rootOpened_) {
    rootOpened_ = true;
    root_ = Folder::Open(rootPath_);
  }
  if (!root_.IsValid()) return Folder();
  const QString wanted = Cleaned(path);
  for (int i = 0; i < recent_.size(); ++i) {
    if (recent_[i].Path() != wanted) continue;
    const Folder found = recent_[i];
    // The most recently used folder goes to the back, which leaves the front as the one to drop
    // when a ninth arrives. A dropped folder's descriptor stays open while a caller holds a copy.
    recent_.move(i, recent_.size() - 1);
    return found;
  }
  const QString& root = root_.Path();
  Folder folder;
  // The separator keeps siblings out: with root "/out", "/output" does not match, while "/out/a/b"
  // passes "/a/b" to Below, which skips the empty first part.
  if (wanted == root)
    folder = root_;
  else if (wanted.startsWith(root == QLatin1String("/") ? root : root + QLatin1Char('/')))
    folder = root_.Below(wanted.mid(root.size()), create);
  if (!folder.IsValid()) return folder;
  if (recent_.size() == kRecentFolders) recent_.removeFirst();
  recent_.push_back(folder);
  return folder;
}

Folder FolderForSave(const QString& path, QString& name, const Folder& held) {
  const QFileInfo info(path);
  name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
    errno = EINVAL;
    return Folder();
  }
  const QString parent = QDir::cleanPath(info.absolutePath());
  if (held.IsValid()) {
    // Compares cleaned text without resolving links, so another route to the same folder is
    // refused too.
    if (held.Path() == parent) return held;
    errno = EPERM;  // a job's save goes into the folder that the job made or checked, or nowhere
    return Folder();
  }
  return Folder::Open(parent);
}

}  // namespace vorlanta::imaging
