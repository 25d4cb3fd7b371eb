/*
 * Sends a render's output either to a folder on disk or to a MemoryOutput, chosen by whether
 * memory_ is set. Disk saves resolve their folder through held_; memory saves open no target.
 */
#include "io/Sink.h"

#include <cerrno>

#include "io/AtomicFile.h"

namespace vorlanta::imaging {

Sink Sink::Into(Folder held) {
  Sink sink;
  sink.held_ = std::move(held);
  return sink;
}

Sink Sink::InMemory(MemoryOutput& memory) {
  Sink sink;
  // Only the address is kept, so memory must outlive this Sink and its copies.
  sink.memory_ = &memory;
  return sink;
}

bool Sink::Write(const QString& path, const QByteArray& bytes) const {
  if (memory_ != nullptr) {
    memory_->Take(path, bytes);
    return true;
  }
  QString name;
  const Folder folder = FolderForSave(path, name, held_);
  return WriteFileAtomically(folder, name, bytes);
}

bool Sink::Stream(const QString& path, const std::function<bool(ByteStream& out)>& produce,
                  int* error) const {
  if (error) *error = 0;
  bool written = false;
  if (memory_ != nullptr) {
    ByteArrayStream out;
    // Failed is asked too, in case produce returns true after a refused write. When produce gives
    // up with no failed write, errno is zeroed so that no stale value reaches error.
    written = produce(out) && !out.Failed();
    if (written)
      memory_->Take(path, out.Take());
    else if (!out.Failed())
      errno = 0;
  } else {
    QString name;
    const Folder folder = FolderForSave(path, name, held_);
    written = WriteFileAtomically(folder, name, produce);
  }
  if (!written && error) *error = errno;
  return written;
}

Outcome Sink::Copy(const QString& from, const QString& to) const {
  if (memory_ == nullptr) return CopyFile(from, to, held_);
  QByteArray bytes;
  const Outcome read = ReadWholeFile(from, bytes);
  // A failed read leaves the earlier bytes in memory.
  if (read) memory_->Take(to, std::move(bytes));
  return read;
}

void Sink::MakeWritable(const QString& path) const {
  if (memory_ == nullptr) imaging::MakeWritable(path, held_);  // nothing is written to memory's path
}

}  // namespace vorlanta::imaging
