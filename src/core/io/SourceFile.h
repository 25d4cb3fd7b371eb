// A picture file opened once. Folders change while a job runs: a name checked to be a regular file
// may be a named pipe, a device or another file a moment later. So a source is opened without
// blocking, the opened descriptor is checked, and everything is read through it; the path is never
// opened a second time.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <memory>

namespace vorlanta::imaging {

class SourceFile {
 public:
  // Null when path cannot be opened for reading (error gets the errno) or is no regular file
  // (error gets 0). Links are followed.
  static std::shared_ptr<const SourceFile> Open(const QString& path, int* error = nullptr);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  qint64 Bytes() const { return bytes_; }  // its size when it was opened
  // Reads up to limit bytes from offset; fewer at the end of the file, empty on a read error.
  QByteArray Read(qint64 offset, qint64 limit) const;
  // The same into data: the number of bytes read, -1 on a read error.
  qint64 ReadAt(qint64 offset, char* data, qint64 limit) const;

 private:
  SourceFile(int fd, qint64 bytes) : fd_(fd), bytes_(bytes) {}
  int fd_;
  qint64 bytes_;
};

// Random access to an opened file for decoders that read what they need (a header, a TIFF's
// directory at the end of the file) instead of the whole file. Reads never move the descriptor.
class SourceFileDevice : public QIODevice {
 public:
  explicit SourceFileDevice(std::shared_ptr<const SourceFile> file);
  bool isSequential() const override { return false; }
  qint64 size() const override { return file_->Bytes(); }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<const SourceFile> file_;
};

}  // namespace vorlanta::imaging
