// Where the saves of a run put their bytes: files, each replaced atomically (see AtomicFile.h), or
// the memory of a preview, which touches no file.
#pragma once

#include <QByteArray>
#include <QString>

#include "io/Folder.h"
#include "io/MemoryOutput.h"
#include "io/Outcome.h"

namespace vorlanta::imaging {

class Sink {
 public:
  // Files, in the folder that each path names.
  Sink() = default;
  // Files in held alone, written through its descriptor: a path in any other folder fails (EPERM),
  // and held swapped for a link after it was opened changes nothing.
  static Sink Into(Folder held);
  // The memory of a preview; it must outlive the sink's use.
  static Sink InMemory(MemoryOutput& memory);

  // WriteFileAtomically into the sink: false, with errno, when the file could not be written.
  bool Write(const QString& path, const QByteArray& bytes) const;
  // CopyFile into the sink.
  Outcome Copy(const QString& from, const QString& to) const;
  // MakeWritable in the sink; nothing for memory.
  void MakeWritable(const QString& path) const;

 private:
  Folder held_;
  MemoryOutput* memory_ = nullptr;
};

}  // namespace vorlanta::imaging
