/*
 * Opens a regular file once and serves reads at given offsets through that descriptor, which the
 * object owns and closes. Read and the device both end in ReadAt, whose pread leaves the
 * descriptor's position alone; the device passes its own pos() as the offset.
 */
#include "io/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace vorlanta::imaging {

std::shared_ptr<const SourceFile> SourceFile::Open(const QString& path, int* error) {
  int ignored = 0;
  int& failure = error != nullptr ? *error : ignored;
  failure = ENOENT;
  if (path.isEmpty()) return nullptr;
  // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer, and then fails the
  // regular-file test below.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    failure = errno;
    return nullptr;
  }
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  failure = 0;
  // Only the open needed O_NONBLOCK, so it is cleared while the other flags stay. errno is kept
  // now because the close below may change it.
  if (::fstat(fd, &info) != 0 || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) failure = errno;
  if (failure != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::shared_ptr<const SourceFile>(new SourceFile(fd, qint64(info.st_size)));
}

SourceFile::~SourceFile() { ::close(fd_); }

qint64 SourceFile::ReadAt(qint64 offset, char* data, qint64 limit) const {
  if (offset < 0 || limit < 0) return -1;
  qint64 got = 0;
  // pread may give less than asked: with 100 bytes left and a limit of 150 it returns 100, then 0,
  // and the result is 100.
  while (got < limit) {
    const ssize_t n = ::pread(fd_, data + got, size_t(limit - got), off_t(offset + got));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    got += n;
  }
  return got;
}

QByteArray SourceFile::Read(qint64 offset, qint64 limit) const {
  if (limit <= 0) return {};
  QByteArray bytes(qsizetype(limit), Qt::Uninitialized);
  const qint64 got = ReadAt(offset, bytes.data(), limit);
  if (got < 0) return {};
  // Cuts off the tail that was never filled.
  bytes.truncate(qsizetype(got));
  return bytes;
}

SourceFileDevice::SourceFileDevice(std::shared_ptr<const SourceFile> file) : file_(std::move(file)) {
  open(QIODevice::ReadOnly);
}

qint64 SourceFileDevice::readData(char* data, qint64 maxSize) { return file_->ReadAt(pos(), data, maxSize); }

}  // namespace vorlanta::imaging
