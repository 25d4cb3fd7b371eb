#include "io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include "io/ByteStream.h"
#include "io/Outcome.h"

namespace vorlanta::imaging {
namespace {

using detail::TemporaryKind;

constexpr int kNameAttempts = 100;
constexpr int kTagLength = 10;
constexpr int kDigestHexLength = 16;
constexpr qint64 kPage = 4096;

// ".vorlanta-<tag>.tmp" while a named temporary is written, ".vorlanta-<tag>-<digest>.tmp" once
// its content is complete: no name a person or another program would pick, and never a picture type.
const QRegularExpression& TemporaryPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^\\.vorlanta-([a-z0-9]{%1})(?:-([0-9a-f]{%2}))?\\.tmp$")
          .arg(kTagLength)
          .arg(kDigestHexLength));
  return pattern;
}

QByteArray RandomTag() {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray tag;
  for (int i = 0; i < kTagLength; ++i) tag += kAlphabet[QRandomGenerator::global()->bounded(36)];
  return tag;
}

QByteArray WritingName(const QByteArray& tag) { return ".vorlanta-" + tag + ".tmp"; }
QByteArray CompleteName(const QByteArray& tag, const QByteArray& digest) {
  return ".vorlanta-" + tag + "-" + digest + ".tmp";
}

// Written past the end of a named temporary before its content, and cut off once the content is
// complete: while it is there, the file proves itself ours whatever its content.
QByteArray Marker(const QByteArray& tag) { return QByteArray("\nvorlanta temporary file ") + tag + "\n"; }

// Clean-up calls must not change errno: the caller reports why the write failed.
class KeptErrno {
 public:
  KeptErrno() : error_(errno) {}
  ~KeptErrno() { errno = error_; }

 private:
  int error_;
};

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

bool PwriteAll(int fd, const char* data, qint64 size, qint64 at) {
  qint64 done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd, data + done, size_t(size - done), off_t(at + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return true;
}

bool PwriteAll(int fd, const QByteArray& bytes, qint64 at) {
  return PwriteAll(fd, bytes.constData(), bytes.size(), at);
}

// The content of a temporary file as it is made, gathered into large writes. A named temporary
// keeps its marker past the end of what is written (moved on before the content reaches it), so
// that a kill at any moment leaves a file that proves itself ours.
class TemporaryStream final : public ByteStream {
 public:
  TemporaryStream(int fd, QByteArray marker) : fd_(fd), marker_(std::move(marker)) {}

  int Descriptor() const { return fd_; }
  // A named temporary's marker at the first page past end.
  bool Reserve(qint64 end) { return Keep(PlaceMarker(end)); }
  // For content that a fill wrote straight to the descriptor: its size.
  void Declare(qint64 size) { flushed_ = size; }

  bool Write(const char* data, qint64 size) override {
    if (failed_) return false;
    while (size > 0) {
      if (buffer_.isEmpty() && size >= kBuffer) return Keep(Put(data, size));
      if (buffer_.capacity() < kBuffer) buffer_.reserve(kBuffer);
      const qint64 n = qMin(size, kBuffer - qint64(buffer_.size()));
      buffer_.append(data, qsizetype(n));
      data += n;
      size -= n;
      if (buffer_.size() == kBuffer && !Flush()) return false;
    }
    return true;
  }
  using ByteStream::Write;

  bool Skip(qint64 size) override {
    if (!Flush()) return false;
    if (size < 0) {
      errno = EINVAL;
      return Keep(false);
    }
    // A named temporary grows with its marker moved past the gap; an unnamed one is cut longer.
    const qint64 end = flushed_ + size;
    if (!Keep(marker_.isEmpty() ? ::ftruncate(fd_, off_t(end)) == 0 : PlaceMarker(end))) return false;
    flushed_ = end;
    return true;
  }

  bool Patch(qint64 at, const char* data, qint64 size) override {
    if (failed_) return false;
    if (at < 0 || size < 0 || at + size > Size()) {
      errno = EINVAL;
      return Keep(false);
    }
    // The part already in the file is written there; the rest is still in the buffer.
    const qint64 onDisk = qBound<qint64>(0, flushed_ - at, size);
    if (onDisk > 0 && !PwriteAll(fd_, data, onDisk, at)) return Keep(false);
    if (size > onDisk)
      std::memcpy(buffer_.data() + (at + onDisk - flushed_), data + onDisk, size_t(size - onDisk));
    return true;
  }

  qint64 Size() const override { return flushed_ + buffer_.size(); }
  bool Failed() const override { return failed_; }

  bool Flush() {
    if (failed_) return false;
    if (buffer_.isEmpty()) return true;
    const bool ok = Put(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    return Keep(ok);
  }

 private:
  static constexpr qint64 kBuffer = qint64(1) << 20;

  bool Keep(bool ok) {
    if (!ok) failed_ = true;
    return ok;
  }
  bool PlaceMarker(qint64 end) {
    if (marker_.isEmpty()) return true;
    const qint64 at = (end + kPage - 1) / kPage * kPage;
    if (at <= markerAt_) return true;
    if (!PwriteAll(fd_, marker_, at)) return false;
    markerAt_ = at;
    return true;
  }
  bool Put(const char* data, qint64 size) {
    if (!PlaceMarker(flushed_ + size) || !PwriteAll(fd_, data, size, flushed_)) return false;
    flushed_ += size;
    return true;
  }

  const int fd_;
  const QByteArray marker_;
  QByteArray buffer_;
  qint64 flushed_ = 0;
  qint64 markerAt_ = -1;
  bool failed_ = false;
};

using Produce = std::function<bool(TemporaryStream&)>;

// The digest of the first size bytes, read back through the descriptor; empty when they cannot
// all be read.
QByteArray DigestOf(int fd, qint64 size) {
  QCryptographicHash hash(QCryptographicHash::Blake2b_160);
  char buffer[1 << 16];
  qint64 at = 0;
  while (at < size) {
    const ssize_t n = ::pread(fd, buffer, size_t(qMin<qint64>(sizeof buffer, size - at)), off_t(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return QByteArray();
    hash.addData(QByteArrayView(buffer, n));
    at += n;
  }
  return hash.result().toHex().left(kDigestHexLength);
}

// Whether name in dir is still the file open as fd.
bool SameEntry(int dir, const QByteArray& name, int fd) {
  struct stat entry {
  }, open{};
  return ::fstatat(dir, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &open) == 0 &&
         entry.st_dev == open.st_dev && entry.st_ino == open.st_ino;
}

// Gives the unnamed file fd the name; 0 or the errno. Through /proc first, which needs no
// privilege; AT_EMPTY_PATH where /proc is missing.
int LinkInto(int fd, int dir, const QByteArray& name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, dir, name.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
  const int first = errno;
  if (first == EEXIST) return first;
  if (::linkat(fd, "", dir, name.constData(), AT_EMPTY_PATH) == 0) return 0;
  return first;
}

int RenameNoReplace(int dir, const QByteArray& from, const QByteArray& to) {
  if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  // File systems without the flag: the new name carries a fresh random tag, so nothing is there.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  return ::renameat(dir, from.constData(), dir, to.constData()) == 0 ? 0 : errno;
}

// A placeholder holds a name for a rename on a file system without a no-replace rename: its whole
// content is a temporary's marker, so it proves itself ours wherever it stands.
const QRegularExpression& PlaceholderPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("^\nvorlanta temporary file [a-z0-9]{%1}\n$").arg(kTagLength));
  return pattern;
}
const qint64 kPlaceholderSize = Marker(QByteArray(kTagLength, 'a')).size();

// A stale placeholder at name, held locked while it is removed.
struct HeldPlaceholder {
  int fd = -1;           // the placeholder, -1 when name holds none
  QByteArray temporary;  // the temporary it is still linked to, when a kill left it so
  int temporaryFd = -1;  // that temporary, locked
  void Close() {
    if (fd >= 0) ::close(fd);
    if (temporaryFd >= 0) ::close(temporaryFd);
    fd = temporaryFd = -1;
  }
};

// Whether name is one of our placeholders that no rename holds any longer: its whole content is
// our marker, and it has no other name but, where a kill left it linked, the temporary that its
// marker names. A rename holds the temporary locked for as long as that link lasts, and the
// placeholder itself from then on.
HeldPlaceholder OpenPlaceholder(int dir, const QByteArray& name) {
  HeldPlaceholder held;
  const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return held;
  struct stat info {};
  QByteArray content(kPlaceholderSize, '\0');
  bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == kPlaceholderSize &&
              ::pread(fd, content.data(), size_t(content.size()), 0) == ssize_t(content.size()) &&
              PlaceholderPattern().match(QString::fromLatin1(content)).hasMatch();
  // A network or FUSE file system may still give the count of names from before the temporary
  // went: asked again, past its cache.
  struct statx fresh {};
  if (ours && info.st_nlink != 1 &&
      ::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_NLINK, &fresh) == 0 &&
      (fresh.stx_mask & STATX_NLINK))
    info.st_nlink = fresh.stx_nlink;
  if (ours && info.st_nlink == 1) {
    ours = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  } else if (ours) {
    // Its temporary's lock, once had, proves that no rename is making it; where both names are
    // one file to the locks, it holds the placeholder too.
    held.temporary = WritingName(content.mid(content.lastIndexOf(' ') + 1, kTagLength));
    held.temporaryFd =
        ::openat(dir, held.temporary.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ours = info.st_nlink == 2 && held.temporary != name && held.temporaryFd >= 0 &&
           ::flock(held.temporaryFd, LOCK_EX | LOCK_NB) == 0 && SameEntry(dir, held.temporary, fd);
  }
  held.fd = fd;
  if (!ours) held.Close();
  return held;
}

// Locks fd, the new file at name, and writes marker into it; on failure the file goes, and false
// with errno.
bool HoldMarked(int dir, const QByteArray& name, int fd, const QByteArray& marker) {
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX) == 0 && WriteAll(fd, marker.constData(), marker.size())) return true;
  const KeptErrno kept;
  ::unlinkat(dir, name.constData(), 0);
  ::close(fd);
  return false;
}

// Makes a placeholder at name, never replacing what is there: a locked descriptor of it, or -1
// with errno. It is written under a temporary's name first and then linked to name, so the name
// never holds less than the whole marker; where the file system has no hard links it is made at
// the name itself.
int MakePlaceholder(int dir, const QByteArray& name, const std::function<void()>& after) {
  QByteArray tag, temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tag = RandomTag();
    temporary = WritingName(tag);
    fd = ::openat(dir, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  const QByteArray marker = Marker(tag);
  if (!HoldMarked(dir, temporary, fd, marker)) return -1;
  after();
  const int linked = ::linkat(dir, temporary.constData(), dir, name.constData(), 0) == 0 ? 0 : errno;
  int placeholder = -1;
  if (linked == 0) {
    after();
    // Locked through its own name as well, which is where a sweep looks for it: on FUSE a lock
    // taken through one name does not hold through the other. Where it does, the lock already
    // held refuses this one, and holds for both names.
    placeholder = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (placeholder >= 0 && ::flock(placeholder, LOCK_EX | LOCK_NB) != 0) {
      ::close(placeholder);
      placeholder = -1;
    }
  }
  ::unlinkat(dir, temporary.constData(), 0);
  after();
  if (linked == 0) {
    if (placeholder < 0) return fd;
    ::close(fd);
    return placeholder;
  }
  ::close(fd);
  if (linked != EPERM && linked != EOPNOTSUPP && linked != ENOSYS) {
    errno = linked;
    return -1;
  }
  fd = ::openat(dir, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (!HoldMarked(dir, name, fd, marker)) return -1;
  after();
  return fd;
}

int RenameWithoutReplacing(int dir, const QByteArray& from, const QByteArray& to, bool atomicFirst,
                           const std::function<void()>& after) {
  if (atomicFirst) {
    if (::renameat2(dir, from.constData(), dir, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
  }
  // Network and FUSE file systems: a link and an unlink would leave the picture under both names
  // when killed between them. The new name holds our placeholder instead, which the plain
  // rename then replaces in one step: a kill leaves the picture under one name, and at most a
  // placeholder that the next sweep removes.
  struct stat info {};
  if (::fstatat(dir, from.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (::fstatat(dir, to.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  const int held = MakePlaceholder(dir, to, after);
  if (held < 0) return errno;
  // Replaced only while the name still leads to the placeholder made here.
  int result = SameEntry(dir, to, held) ? 0 : EEXIST;
  if (result == 0 && ::renameat(dir, from.constData(), dir, to.constData()) != 0) {
    result = errno;
    if (SameEntry(dir, to, held)) ::unlinkat(dir, to.constData(), 0);
  }
  if (result == 0) after();
  ::close(held);
  return result;
}

// What the save will replace: a regular file keeps its permissions (mode >= 0).
struct Existing {
  bool present = false;
  bool folder = false;
  int mode = -1;
};

Existing Look(int dir, const QByteArray& name) {
  Existing existing;
  struct stat info {};
  if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return existing;
  existing.present = true;
  existing.folder = S_ISDIR(info.st_mode);
  if (S_ISREG(info.st_mode)) existing.mode = int(info.st_mode & 07777);
  return existing;
}

// The content is written and has its final permissions; a replacement is flushed to disk before the
// rename drops the old file, or a power loss could leave neither. New files need no flush.
bool Finish(int fd, const Existing& existing) {
  if (existing.mode >= 0 && ::fchmod(fd, mode_t(existing.mode)) != 0) return false;
  return !existing.present || ::fdatasync(fd) == 0;
}

bool HasSize(int fd, qint64 size) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && info.st_size == size;
}

// O_TMPFILE: the file has no name while it is written, so a kill leaves nothing. A new target is
// linked straight to its name; a replacement gets a complete, digest-named link first and is then
// renamed over the target (the only window in which a name exists).
enum class UnnamedResult { Done, Failed, Refused };

UnnamedResult WriteUnnamed(int dir, const QByteArray& name, const Existing& existing, const Produce& produce,
                           const std::function<void()>& after) {
  const int fd = ::openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    // EISDIR: a kernel without O_TMPFILE; EOPNOTSUPP: a file system without it.
    return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? UnnamedResult::Refused
                                                                     : UnnamedResult::Failed;
  }
  // Held until the descriptor closes or the process dies: a sweep leaves a locked file alone.
  TemporaryStream stream(fd, QByteArray());
  bool ok = ::flock(fd, LOCK_EX) == 0 && produce(stream) && stream.Flush() && HasSize(fd, stream.Size()) &&
            Finish(fd, existing);
  const qint64 size = stream.Size();
  if (ok && !existing.present) {
    const int linked = LinkInto(fd, dir, name);
    if (linked == 0) {
      after();
      ::close(fd);
      return UnnamedResult::Done;
    }
    ok = linked == EEXIST;  // made by someone else meanwhile: replaced like any existing file
    if (!ok) errno = linked;
  }
  QByteArray temporary;
  if (ok) {
    const QByteArray digest = DigestOf(fd, size);
    ok = !digest.isEmpty();
    int linked = EEXIST;
    for (int attempt = 0; ok && attempt < kNameAttempts && linked == EEXIST; ++attempt) {
      temporary = CompleteName(RandomTag(), digest);
      linked = LinkInto(fd, dir, temporary);
    }
    if (ok && linked != 0) {
      errno = linked;
      ok = false;
    }
    if (ok) {
      after();
      ok = ::renameat(dir, temporary.constData(), dir, name.constData()) == 0;
      if (!ok) {
        const KeptErrno kept;
        ::unlinkat(dir, temporary.constData(), 0);
      }
      after();
    }
  }
  if (!ok) {
    const KeptErrno kept;
    ::close(fd);
  } else if (::close(fd) != 0) {
    ok = false;
  }
  return ok ? UnnamedResult::Done : UnnamedResult::Failed;
}

// For file systems without O_TMPFILE. Every state the folder passes through holds a name that
// IsOurStaleTemporary recognises: empty at first, then marked at its end, then (the marker cut off)
// named by the digest of its complete content, then renamed over the target.
bool WriteNamed(int dir, const QByteArray& name, const Existing& existing, qint64 reserve,
                const Produce& produce, const std::function<void()>& after) {
  QByteArray tag, temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    tag = RandomTag();
    temporary = WritingName(tag);
    // O_EXCL: never write through a name someone else made; 0666 lets the umask decide.
    fd = ::openat(dir, temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno != EEXIST) return false;
      continue;
    }
    // An empty file of this shape is fair game for a sweep until it is locked: when one got to
    // it first, start again under another name.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameEntry(dir, temporary, fd)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd >= 0) after();
  if (fd < 0) {
    errno = EEXIST;  // no free name: a folder full of them
    return false;
  }
  TemporaryStream stream(fd, Marker(tag));
  bool ok = stream.Reserve(reserve);
  if (ok) {
    after();
    ok = produce(stream) && stream.Flush();
  }
  const qint64 size = stream.Size();
  QByteArray digest;
  if (ok) {
    after();
    digest = DigestOf(fd, size);
    ok = !digest.isEmpty();
  }
  if (ok) {
    const QByteArray complete = CompleteName(tag, digest);
    ok = RenameNoReplace(dir, temporary, complete) == 0;
    if (ok) temporary = complete;
  }
  if (ok) {
    after();
    ok = ::ftruncate(fd, off_t(size)) == 0;
  }
  if (ok) {
    after();
    ok = Finish(fd, existing) && ::renameat(dir, temporary.constData(), dir, name.constData()) == 0;
  }
  if (!ok) {
    const KeptErrno kept;
    ::unlinkat(dir, temporary.constData(), 0);
    after();
    ::close(fd);
    return false;
  }
  after();
  return ::close(fd) == 0;
}

// reserve: the size the content is known to have, or 0 (a named temporary's marker goes past it).
bool Write(const Folder& folder, const QString& name, qint64 reserve, const Produce& produce,
           std::optional<TemporaryKind> only, const std::function<void()>& after) {
  // FolderForSave left the errno of a folder that could not be opened.
  if (!folder.IsValid()) return false;
  const QByteArray entry = QFile::encodeName(name);
  if (entry.isEmpty() || entry.contains('/') || entry == "." || entry == ".." || reserve < 0) {
    errno = EINVAL;
    return false;
  }
  const int dir = folder.Descriptor();
  const Existing existing = Look(dir, entry);
  if (existing.folder) {
    errno = EISDIR;
    return false;
  }
  if (only != TemporaryKind::Named) {
    const UnnamedResult outcome = WriteUnnamed(dir, entry, existing, produce, after);
    if (outcome != UnnamedResult::Refused || only == TemporaryKind::Unnamed)
      return outcome == UnnamedResult::Done;
  }
  return WriteNamed(dir, entry, existing, reserve, produce, after);
}

// Content of a known size that fill writes straight to the descriptor.
Produce Filling(qint64 size, const std::function<bool(int)>& fill) {
  return [size, &fill](TemporaryStream& stream) {
    if (!fill(stream.Descriptor())) return false;
    stream.Declare(size);
    return true;
  };
}

// A produce that failed of its own, its stream intact, leaves errno 0; the clean-up keeps it.
bool Streamed(const Folder& folder, const QString& name, const std::function<bool(ByteStream&)>& produce,
              std::optional<TemporaryKind> only, const std::function<void()>& after) {
  return Write(
      folder, name, 0,
      [&](TemporaryStream& stream) {
        const bool produced = produce(stream) && !stream.Failed();
        if (!produced && !stream.Failed()) errno = 0;
        return produced;
      },
      only, after);
}

// A locked descriptor of name when it is provably a stale temporary of ours, else -1.
int OpenStale(int dir, const QString& name) {
  const QRegularExpressionMatch match = TemporaryPattern().match(name);
  if (!match.hasMatch()) return -1;
  const QByteArray entry = QFile::encodeName(name);
  const int fd = ::openat(dir, entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // A second name (a hard link) means the file is someone's under another name too.
  bool ours = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
              ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (ours && info.st_size > 0) {
    const QByteArray tag = match.captured(1).toLatin1();
    const QByteArray digest = match.captured(2).toLatin1();
    const QByteArray marker = Marker(tag);
    QByteArray end(marker.size(), '\0');
    const bool marked = info.st_size >= marker.size() &&
                        ::pread(fd, end.data(), size_t(end.size()), off_t(info.st_size - end.size())) ==
                            ssize_t(end.size()) &&
                        end == marker;
    ours = marked || (!digest.isEmpty() && DigestOf(fd, info.st_size) == digest);
  }
  if (!ours) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool CopyExactly(int from, int to, qint64 size) {
  char buffer[1 << 16];
  qint64 left = size;
  for (;;) {
    // One byte more than what is left: a source that grew since it was measured fails.
    const ssize_t n = ::read(from, buffer, size_t(qMin<qint64>(sizeof buffer, left + 1)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || n > left) return false;
    if (n == 0) return left == 0;
    if (!WriteAll(to, buffer, n)) return false;
    left -= n;
  }
}

// The whole of a file of the given size, as CopyExactly checks it.
bool ReadExactly(int from, QByteArray& bytes, qint64 size) {
  bytes.resize(size + 1);
  qint64 got = 0;
  for (;;) {
    const ssize_t n = ::read(from, bytes.data() + got, size_t(size + 1 - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
    if (got > size) return false;
  }
  bytes.resize(got);
  return got == size;
}

}  // namespace

bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill) {
  return Write(folder, name, size, Filling(size, fill), std::nullopt, [] {});
}

bool WriteFileAtomically(const Folder& folder, const QString& name,
                         const std::function<bool(ByteStream& out)>& produce) {
  return Streamed(folder, name, produce, std::nullopt, [] {});
}

bool WriteFileAtomically(const Folder& folder, const QString& name, const QByteArray& bytes) {
  return WriteFileAtomically(folder, name, bytes.size(),
                             [&](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); });
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  QString name;
  const Folder folder = FolderForSave(path, name);
  return WriteFileAtomically(folder, name, bytes);
}

namespace detail {
bool WriteFileAtomically(const Folder& folder, const QString& name, qint64 size,
                         const std::function<bool(int fd)>& fill, TemporaryKind kind,
                         const std::function<void()>& after) {
  return Write(
      folder, name, size, Filling(size, fill), kind, after ? after : [] {});
}

bool WriteFileAtomically(const Folder& folder, const QString& name,
                         const std::function<bool(ByteStream& out)>& produce, TemporaryKind kind,
                         const std::function<void()>& after) {
  return Streamed(
      folder, name, produce, kind, after ? after : [] {});
}
}  // namespace detail

int RenameInFolder(const QString& from, const QString& to) {
  const QFileInfo source(from), target(to);
  if (source.absolutePath() != target.absolutePath()) return EXDEV;
  return detail::RenameInFolder(Folder::Open(source.absolutePath()), source.fileName(), target.fileName(),
                                true, [] {});
}

namespace detail {
int RenameInFolder(const Folder& folder, const QString& from, const QString& to, bool atomicFirst,
                   const std::function<void()>& after) {
  if (!folder.IsValid()) return errno ? errno : EBADF;
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  for (const QByteArray& name : {source, target}) {
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") return EINVAL;
  }
  return RenameWithoutReplacing(
      folder.Descriptor(), source, target, atomicFirst, after ? after : [] {});
}
}  // namespace detail

bool IsOurStaleTemporary(const Folder& folder, const QString& name) {
  const int fd = OpenStale(folder.Descriptor(), name);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

namespace {

// Opens from for reading without blocking (a named pipe opens at once, then fails the test for a
// regular file instead of waiting for a writer) and hands the descriptor of a regular file and
// its size to use.
Outcome WithRegularFile(const QString& from, const std::function<Outcome(int fd, qint64 size)>& use) {
  const int source = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (source < 0) return Outcome::Failed(Failure::CannotRead, errno);
  struct stat info {};
  Outcome outcome = Outcome::Failed(Failure::NotAPicture);
  if (::fstat(source, &info) != 0)
    outcome = Outcome::Failed(Failure::CannotRead, errno);
  else if (S_ISREG(info.st_mode))
    outcome = use(source, info.st_size);
  ::close(source);
  return outcome;
}

}  // namespace

Outcome CopyFile(const QString& from, const QString& to, const Folder& held) {
  return WithRegularFile(from, [&](int source, qint64 size) {
    // Copying a file onto itself through the temporary file is harmless, and keeps it whole.
    // A read error of the source, or a source that changed size, shows as a failed fill: the
    // write is what failed to complete.
    QString name;
    const Folder folder = FolderForSave(to, name, held);
    return WriteFileAtomically(folder, name, size, [&](int fd) { return CopyExactly(source, fd, size); })
               ? Outcome::Written()
               : Outcome::Failed(Failure::CannotWrite, errno);
  });
}

Outcome ReadWholeFile(const QString& from, QByteArray& bytes) {
  bytes.clear();
  return WithRegularFile(from, [&](int source, qint64 size) {
    const bool read = size >= 0 && size < (qint64(1) << 31) && ReadExactly(source, bytes, size);
    if (!read) bytes.clear();
    return read ? Outcome::Written() : Outcome::Failed(Failure::CannotRead, errno);
  });
}

void MakeWritable(const QString& path, const Folder& held) {
  QString name;
  const Folder folder = FolderForSave(path, name, held);
  if (!folder.IsValid()) return;
  // O_PATH | O_NOFOLLOW: a link is left alone (the save replaces it), and the file needs no read
  // permission; the mode is changed on the file that was opened, through its /proc entry.
  const int fd =
      ::openat(folder.Descriptor(), QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR)) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    ::chmod(proc, (info.st_mode & 07777) | S_IWUSR);
  }
  ::close(fd);
}

bool IsTemporaryName(const QString& fileName) { return TemporaryPattern().match(fileName).hasMatch(); }

int RemoveStaleTemporaries(const Folder& folder, QStringList* removedNames) {
  if (!folder.IsValid()) return 0;
  const int listing = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* entries = ::fdopendir(listing);
  if (entries == nullptr) {
    ::close(listing);
    return 0;
  }
  const int dir = folder.Descriptor();
  QStringList candidates;
  QList<QByteArray> placeholders;
  while (const dirent* entry = ::readdir(entries)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (IsTemporaryName(name)) {
      candidates << name;
      continue;
    }
    // A placeholder of an interrupted rename may stand at any name; only a regular file of its
    // exact size is read.
    struct stat info {};
    if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
        ::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
        info.st_size == kPlaceholderSize)
      placeholders << QByteArray(entry->d_name);
  }
  ::closedir(entries);
  int removed = 0;
  // Removed while locked, and only while the name still leads to the file that was proved.
  const auto remove = [&](const QByteArray& entry, int fd) {
    if (!SameEntry(dir, entry, fd) || ::unlinkat(dir, entry.constData(), 0) != 0) return;
    ++removed;
    if (removedNames) *removedNames << QFile::decodeName(entry);
  };
  // The placeholders first: one still linked to its temporary loses both names.
  for (const QByteArray& entry : placeholders) {
    HeldPlaceholder held = OpenPlaceholder(dir, entry);
    if (held.fd < 0) continue;
    if (!held.temporary.isEmpty()) remove(held.temporary, held.fd);
    remove(entry, held.fd);
    held.Close();
  }
  for (const QString& name : candidates) {
    const int fd = OpenStale(dir, name);
    if (fd < 0) continue;
    remove(QFile::encodeName(name), fd);
    ::close(fd);
  }
  return removed;
}

}  // namespace vorlanta::imaging
