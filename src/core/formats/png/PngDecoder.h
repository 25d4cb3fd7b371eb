// PNG through libpng: every colour type, depth and tRNS variant, interlaced or not, to defined pixels.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <memory>

#include "picture/Stop.h"

namespace vorlanta::imaging {

// Straight colour, no gamma applied: ARGB32 (with an alpha channel or a tRNS entry) or RGB32 up to
// 8 bits a channel; RGBA64, RGBX64 or Grayscale16 for 16 bits. Null on failure.
QImage DecodePng(const QByteArray& bytes);

// The same pixels as rows, of the whole picture or of a region within it, read as they are asked
// for (an interlaced picture's once it is read whole), for an opaque picture of 8 bits a channel;
// nullptr for others, or when the header cannot be read.
class RowReader;
std::unique_ptr<RowReader> PngRows(const QByteArray& bytes, const QRect& region, const Stop& stop);
// A region of such a picture, read by rows, never held whole; null on failure.
QImage DecodePngRegion(const QByteArray& bytes, const QRect& region, const Stop& stop);

// The embedded ICC profile (the iCCP chunk, read before the pixels); empty when there is none or
// it cannot be read.
QByteArray PngIccProfile(const QByteArray& bytes);

}  // namespace vorlanta::imaging
