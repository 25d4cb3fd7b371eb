// What libpng reads of a PNG held in memory: its chunks as they are, except the image data, which
// is inflated here by ISA-L (about twice zlib's speed, and streamed, so that rows read from it
// hold no more of the picture than they do), its rows unfiltered, and handed on as stored deflate
// blocks of unfiltered rows, which libpng's zlib only copies.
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
  static constexpr qint64 kHeldBytes = 768 << 10;

 private:
  static void Read(png_structp png, png_bytep data, png_size_t length);
  // The next piece to hand on; false at the end of the file.
  bool Next(png_structp png);
  bool NextChunk(png_structp png, qsizetype* dataAt, quint32* length, quint32* type);
  void Inflated(png_structp png);
  size_t Inflate(png_structp png, uchar* out, size_t room, bool* ended);

  const QByteArray& file_;
  qsizetype at_ = 0;  // where the next chunk of the file starts
  const uchar* piece_ = nullptr;
  size_t left_ = 0;  // bytes of piece_ not yet handed on
  // The image data: none read yet, being inflated, or done (its stream ended, failed or ran out).
  enum class Data { Before, Inflating, After } data_ = Data::Before;
  qsizetype idatEnd_ = 0;  // the end of the IDAT chunk being inflated
  bool headed_ = false;    // the zlib header went out
  bool drained_ = false;   // the IDAT chunks are all handed to the inflate
  bool ended_ = false;     // and the stream has ended
  std::unique_ptr<inflate_state> inflater_;
  std::vector<uchar> made_;
  // The rows unfiltered here (none for an interlaced picture): what is left of them, the one being
  // inflated with its filter type first and the one before it, unfiltered.
  quint32 rowsLeft_ = 0;
  size_t rowBytes_ = 0, bpp_ = 1;
  size_t rowAt_ = 0, rowOut_ = 0;  // what of row_ is inflated, and handed on
  std::vector<uchar> row_, prev_;
  std::vector<uchar> inflated_;  // inflated, not yet taken from taken_ on
  size_t taken_ = 0;
};

}  // namespace vorlanta::imaging
