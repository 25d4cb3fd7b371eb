// JPEG straight through libjpeg: header size, decoding at a reduced DCT scale, encoding.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vorlanta::imaging {

// The stored size from the header, or an invalid size when the header cannot be read.
QSize JpegSize(const QByteArray& bytes);

// Decodes to RGB32. With a non-empty atLeast the largest DCT reduction (1/2, 1/4, 1/8) that still
// leaves at least atLeast on both sides is used. Null on failure.
QImage DecodeJpeg(const QByteArray& bytes, QSize atLeast = QSize());

// Baseline JPEG of the given quality; transparency is flattened onto white. Empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality = 75);

}  // namespace vorlanta::imaging
