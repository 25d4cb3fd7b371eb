// Where the saves of a run put their bytes: files, each replaced atomically (see AtomicFile.h), or
// the memory of a preview, which touches no file.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "io/ByteStream.h"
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
  // The file at path made as produce writes it (see ByteStream): the held temporary file, renamed
  // into place once produce has made it all, or the preview's memory. False when it was not made:
  // *error (when given) gets the errno of the failed write, or 0 when produce failed of its own.
  bool Stream(const QString& path, const std::function<bool(ByteStream& out)>& produce,
              int* error = nullptr) const;
  // CopyFile into the sink.
  Outcome Copy(const QString& from, const QString& to) const;
  // MakeWritable in the sink; nothing for memory.
  void MakeWritable(const QString& path) const;

 private:
  Folder held_;
  MemoryOutput* memory_ = nullptr;
};

}  // namespace vorlanta::imaging
