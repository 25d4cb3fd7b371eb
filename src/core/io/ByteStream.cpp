/*
 * Collects a file's bytes in memory. The first failed allocation or out-of-range call sets failed_
 * and errno; from then on Write, Skip and Patch return false at once, and Take gives an empty
 * array.
 */
#include "io/ByteStream.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace vorlanta::imaging {

bool ByteArrayStream::Write(const char* data, qint64 size) {
  if (failed_) return false;
  if (size <= 0) return size == 0;
  try {
    bytes_.append(data, qsizetype(size));
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    failed_ = true;
    errno = ENOMEM;
  }
  return !failed_;
}

bool ByteArrayStream::Skip(qint64 size) {
  if (failed_) return false;
  if (size < 0) {
    failed_ = true;
    errno = EINVAL;
    return false;
  }
  try {
    bytes_.append(qsizetype(size), '\0');
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    failed_ = true;
    errno = ENOMEM;
  }
  return !failed_;
}

bool ByteArrayStream::Patch(qint64 at, const char* data, qint64 size) {
  if (failed_) return false;
  if (at < 0 || size < 0 || at + size > bytes_.size()) {
    failed_ = true;
    errno = EINVAL;
    return false;
  }
  std::memcpy(bytes_.data() + at, data, size_t(size));
  return true;
}

// Leaves bytes_ empty but failed_ as it was: a sound stream starts again at offset 0, a failed one
// stays failed.
QByteArray ByteArrayStream::Take() {
  QByteArray bytes = failed_ ? QByteArray() : std::move(bytes_);
  bytes_ = QByteArray();
  return bytes;
}

}  // namespace vorlanta::imaging
