// BMPs of 16-bit pixels, and 32-bit ones whose bit fields are not all 8 bits wide. Qt's reader
// shifts such channels into 8 bits, so white in 5 bits became 248; here each channel is scaled to
// the full range (31 -> 255). Other BMPs stay with Qt's reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <optional>

namespace vorlanta::imaging {

// The picture's size from its header: a negative height (rows stored top-down) counts as its
// magnitude, which Qt's reader reports as given, so that such files were refused. (0, 0) when
// the header is short or the size impossible.
QSize BmpSize(const QByteArray& bytes);

// No value when the file is not one of these; a null image when it is but cannot be decoded.
std::optional<QImage> DecodeBitFieldBmp(const QByteArray& bytes);

class RowReader;

// Whether a file whose header (its first bytes) this is gives its rows to BmpRowReader: opaque
// pictures of plain 24 or 32-bit colours, or of bit fields read here.
bool BmpGivesRows(const QByteArray& header);
// The rows of such a file, the pixels of its decode; null for any other, and for one cut short.
std::unique_ptr<RowReader> BmpRowReader(const QByteArray& bytes);

}  // namespace vorlanta::imaging
