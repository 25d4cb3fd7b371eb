// A render's output kept in memory instead of a file, for a preview of what a job would write.
// While a MemoryOutput lives, the saves and copies of this thread put their bytes into it and
// touch no file: the render routines run unchanged, so what the preview shows is what the job
// writes, down to the encoded bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlanta::imaging {

class MemoryOutput {
 public:
  MemoryOutput();
  ~MemoryOutput();
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  // The bytes of the last save or copy; empty when none happened.
  const QByteArray& Bytes() const { return bytes_; }
  // The path that the last save or copy was meant for.
  const QString& Path() const { return path_; }

  // The one of the calling thread, or nullptr when its saves go to files.
  static MemoryOutput* Current();
  void Take(const QString& path, QByteArray bytes);

 private:
  MemoryOutput* outer_;
  QByteArray bytes_;
  QString path_;
};

}  // namespace vorlanta::imaging
