// A decoded picture and the picture read as rows: what every step of the engine passes on.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <memory>

#include "picture/Rows.h"

namespace vorlanta::imaging {

// Largest picture (width x height) that is decoded; larger ones fail like unreadable files.
constexpr qint64 kMaxPixels = 200'000'000;

// A decoded picture: its pixels, possibly at a reduced scale, and its size at full scale. A
// source's decodes are turned as the EXIF orientation says when the run applies it (see
// Source), and then the size is the seen one.
// All geometry given to the canvas refers to that size, whatever scale the pixels have.
// A reduced JPEG decode of a side that is no multiple of the reduction ends in a pixel made from a
// partial block, so the stored picture covers only part of the last row and column: Extent() is
// where it lies in the pixels' coordinates.
// The pixels are in the working format (see ToWorkingFormat): RGB32 when opaque and straight
// ARGB32 otherwise, or their 16-bit counterparts RGBX64 and RGBA64 for a deeper decode.
class Picture {
 public:
  Picture() = default;
  Picture(QImage pixels, QSize storedSize);
  Picture(QImage pixels, QSize storedSize, QRectF extent);
  bool IsNull() const { return pixels_.isNull(); }
  QSize Size() const { return IsNull() ? QSize(0, 0) : size_; }  // (0, 0) when null
  int Width() const { return Size().width(); }
  int Height() const { return Size().height(); }
  const QImage& Pixels() const { return pixels_; }
  QImage& Pixels() { return pixels_; }
  QRectF Extent() const { return extent_; }

 private:
  QImage pixels_;
  QSize size_;
  QRectF extent_;
};

// A picture whose rows come as they are decoded (imaging/Rows.h), read once from top to bottom;
// its geometry is that of a Picture: size is the stored size, extent where it lies in the rows.
struct PictureRows {
  std::unique_ptr<RowReader> rows;
  QSize size;
  QRectF extent;
  bool IsNull() const { return rows == nullptr; }
};

// Memory of a picture of that size in the working format, 16 bits a channel when deep.
qint64 PixelMemory(QSize size, bool deep = false);

// A new fully transparent straight ARGB32 bitmap, RGBA64 when deep (null when a side is not
// positive or the picture would exceed kMaxPixels).
QImage NewBitmap(QSize size, bool deep = false);

}  // namespace vorlanta::imaging
