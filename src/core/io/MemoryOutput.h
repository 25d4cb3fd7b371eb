// A render's output kept in memory instead of a file, for a preview of what a job would write:
// a run whose sink is one (Sink::InMemory) touches no file, and the render routines run unchanged,
// so what the preview shows is what the job writes, down to the encoded bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlanta::imaging {

class MemoryOutput {
 public:
  MemoryOutput() = default;
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  // The bytes of the last save or copy; empty when none happened.
  const QByteArray& Bytes() const { return bytes_; }
  // The path that the last save or copy was meant for.
  const QString& Path() const { return path_; }

  void Take(const QString& path, QByteArray bytes);

 private:
  QByteArray bytes_;
  QString path_;
};

}  // namespace vorlanta::imaging
