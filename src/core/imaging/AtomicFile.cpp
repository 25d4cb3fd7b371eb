#include "imaging/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

#include "imaging/Imaging.h"

namespace vorlanta::imaging {
namespace {

constexpr int kNameAttempts = 100;
// File names may have 255 bytes; the temporary name adds 12 to the part of the target's name
// that it keeps, so a long name is cut (at a character boundary) to leave room.
constexpr qsizetype kKeptNameBytes = 240;

QString TemporaryStem(const QString& fileName) {
  QString stem = fileName;
  while (QFile::encodeName(stem).size() > kKeptNameBytes) {
    stem.chop(1);
    if (!stem.isEmpty() && stem.back().isLowSurrogate()) stem.chop(1);
  }
  return stem;
}

QString RandomTag() {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QString tag;
  for (int i = 0; i < 6; ++i) tag += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(62)]);
  return tag;
}

bool WriteAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Streams from one descriptor to another.
bool CopyAll(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buffer, n)) return false;
  }
}

// Creates the file content through fill(fd) under a temporary name, then renames it over path.
template <typename Fill>
bool ReplaceAtomically(const QString& path, Fill fill) {
  if (path.isEmpty()) return false;
  QFileInfo target(path);
  // Through a link, the file that the link names is the one replaced.
  if (target.isSymLink() && target.exists()) target = QFileInfo(target.canonicalFilePath());
  if (target.isDir()) return false;
  const QByteArray finalPath = QFile::encodeName(target.absoluteFilePath());

  struct stat existing {};
  const bool replacing = ::stat(finalPath.constData(), &existing) == 0;
  const QString stem = TemporaryStem(target.fileName());
  QByteArray tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tempPath = QFile::encodeName(target.absolutePath() + QLatin1String("/.") + stem + QLatin1Char('.') +
                                 RandomTag() + QLatin1String(".tmp"));
    // O_EXCL: never write through a name someone else made; 0666 lets the umask decide.
    fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // Held until the descriptor closes (or the process dies): tells RemoveStaleTemporaries that
  // this file is still being written.
  (void)::flock(fd, LOCK_EX | LOCK_NB);
  bool ok = fill(fd);
  if (ok && replacing) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  // Replacing a file (a source, when outputs go in place): the new content must be on disk before
  // the rename drops the old one, or a power loss could leave neither. New files need no flush.
  if (ok && replacing) ok = ::fdatasync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(tempPath.constData(), finalPath.constData()) == 0;
  if (!ok) {
    const int error = errno;  // the caller reports why the write failed, not the clean-up
    ::unlink(tempPath.constData());
    errno = error;
  }
  return ok;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  return ReplaceAtomically(path, [&](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); });
}

Outcome CopyFile(const QString& from, const QString& to) {
  // O_NONBLOCK: a named pipe opens at once (and then fails the regular-file test) instead of
  // waiting for a writer; for regular files it changes nothing.
  const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) return Outcome::Failed(Failure::CannotRead, errno);
  struct stat info {};
  Outcome outcome = Outcome::Failed(Failure::NotAPicture);
  if (::fstat(source, &info) != 0) {
    outcome = Outcome::Failed(Failure::CannotRead, errno);
  } else if (S_ISREG(info.st_mode)) {
    // Copying a file onto itself through the temporary file is harmless, and keeps it whole.
    // A read error of the source shows as a failed fill: the write is what failed to complete.
    outcome = ReplaceAtomically(to, [&](int fd) { return CopyAll(source, fd); })
                  ? Outcome::Written()
                  : Outcome::Failed(Failure::CannotWrite, errno);
  }
  ::close(source);
  return outcome;
}

void MakeWritable(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) == 0) ::chmod(name.constData(), (info.st_mode & 07777) | S_IWUSR);
}

bool IsTemporaryName(const QString& fileName) {
  // ".<name>.XXXXXX.tmp" with a non-empty name.
  const qsizetype n = fileName.size();
  if (n < 13 || !fileName.startsWith(QLatin1Char('.')) || !fileName.endsWith(QLatin1String(".tmp")))
    return false;
  if (fileName.at(n - 11) != QLatin1Char('.')) return false;
  for (qsizetype i = n - 10; i < n - 4; ++i) {
    const QChar c = fileName.at(i);
    if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
  }
  return true;
}

int RemoveStaleTemporaries(const QString& folder) {
  int removed = 0;
  const QStringList names = QDir(folder).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
  for (const QString& name : names) {
    if (!IsTemporaryName(name)) continue;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0) ++removed;
    ::close(fd);
  }
  return removed;
}

}  // namespace vorlanta::imaging
