// PNG through libpng: every colour type, depth and tRNS variant, interlaced or not, to defined pixels.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vorlanta::imaging {

// Straight colour, no gamma applied: ARGB32 (with an alpha channel or a tRNS entry) or RGB32 up to
// 8 bits a channel; RGBA64, RGBX64 or Grayscale16 for 16 bits. Null on failure.
QImage DecodePng(const QByteArray& bytes);

// The embedded ICC profile (the iCCP chunk, read before the pixels); empty when there is none or
// it cannot be read.
QByteArray PngIccProfile(const QByteArray& bytes);

}  // namespace vorlanta::imaging
