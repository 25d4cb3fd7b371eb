// BMPs of 16-bit pixels, and 32-bit ones whose bit fields are not all 8 bits wide. Qt's reader
// shifts such channels into 8 bits, so white in 5 bits became 248; here each channel is scaled to
// the full range (31 -> 255). Other BMPs stay with Qt's reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <optional>

namespace vorlanta::imaging {

// The picture's size from its header: a negative height (rows stored top-down) counts as its
// magnitude, which Qt's reader reports as given, so that such files were refused. (0, 0) when
// the header is short or the size impossible.
QSize BmpSize(const QByteArray& bytes);

// No value when the file is not one of these; a null image when it is but cannot be decoded.
std::optional<QImage> DecodeBitFieldBmp(const QByteArray& bytes);

}  // namespace vorlanta::imaging
