// What libpng reads of a PNG held in memory: its chunks as they are, except the image data, which
// is inflated here by ISA-L (about twice zlib's speed, and streamed, so that rows read from it
// hold no more of the picture than they do) and handed on as stored deflate blocks, which
// libpng's zlib only copies.
#pragma once

#include <png.h>

#include <QByteArray>
#include <memory>
#include <vector>

struct inflate_state;

namespace vorlanta::imaging {

class PngInput {
 public:
  explicit PngInput(const QByteArray& file);
  ~PngInput();
  PngInput(const PngInput&) = delete;
  PngInput& operator=(const PngInput&) = delete;

  // Reads the file through this input. The CRCs of critical chunks are checked here, so libpng
  // does not check them again; an ancillary chunk's is libpng's, as before.
  void Attach(png_structp png);

  // What an input holds besides the file, whatever the picture's size.
  static constexpr qint64 kHeldBytes = 512 << 10;

 private:
  static void Read(png_structp png, png_bytep data, png_size_t length);
  // The next piece to hand on; false at the end of the file.
  bool Next(png_structp png);
  bool NextChunk(png_structp png, qsizetype* dataAt, quint32* length, quint32* type);
  void Inflated(png_structp png);

  const QByteArray& file_;
  qsizetype at_ = 0;  // where the next chunk of the file starts
  const uchar* piece_ = nullptr;
  size_t left_ = 0;  // bytes of piece_ not yet handed on
  // The image data: none read yet, being inflated, or done (its stream ended, failed or ran out).
  enum class Data { Before, Inflating, After } data_ = Data::Before;
  qsizetype idatEnd_ = 0;  // the end of the IDAT chunk being inflated
  bool headed_ = false;    // the zlib header went out
  bool drained_ = false;   // the IDAT chunks are all handed to the inflate
  std::unique_ptr<inflate_state> inflater_;
  std::vector<uchar> made_;
};

}  // namespace vorlanta::imaging
