// Where an encoder puts the bytes of a file as it makes them: the held temporary file of an atomic
// save (AtomicFile.h), or memory. An encoder that writes rows as they arrive never holds its file.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace vorlanta::imaging {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Appends size bytes. False once any write has failed (errno then tells why): the stream takes
  // nothing more, and the file it was to become is not made.
  virtual bool Write(const char* data, qint64 size) = 0;
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
  // Appends size zero bytes that Patch fills later (a layout whose parts come out of order, a
  // bottom-up picture's rows): in a file they take no memory.
  virtual bool Skip(qint64 size) = 0;
  // Overwrites bytes already written, from at (a header whose sizes are known only at the end);
  // at + size must not pass what was written. False as Write.
  virtual bool Patch(qint64 at, const char* data, qint64 size) = 0;
  // How many bytes were written.
  virtual qint64 Size() const = 0;
  virtual bool Failed() const = 0;
};

// An encoder's whole file, made in memory by a library that makes it so: false when it is empty
// (the encoder failed) or was not written.
inline bool WriteEncoded(ByteStream& out, const QByteArray& file) {
  return !file.isEmpty() && out.Write(file);
}

// A stream into memory: the preview's output, and an encode whose bytes are wanted (a search over
// quality, a test).
class ByteArrayStream final : public ByteStream {
 public:
  bool Write(const char* data, qint64 size) override;
  using ByteStream::Write;
  bool Skip(qint64 size) override;
  bool Patch(qint64 at, const char* data, qint64 size) override;
  qint64 Size() const override { return bytes_.size(); }
  bool Failed() const override { return failed_; }
  // What was written; empty once a write failed.
  QByteArray Take();

 private:
  QByteArray bytes_;
  bool failed_ = false;
};

}  // namespace vorlanta::imaging
