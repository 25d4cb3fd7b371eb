// Uncompressed BMP: 24-bit for opaque pictures, 32-bit with an alpha mask otherwise.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include "picture/Stop.h"

namespace vorlanta::imaging {

class ByteStream;
class RowReader;

// Into out as it is made; false on failure.
bool EncodeBmp(const QImage& image, QSizeF dpi, const Stop& stop, ByteStream& out);
// The same from opaque rows (RGB32), read as they are encoded; false for other rows.
bool EncodeBmp(RowReader& rows, QSizeF dpi, const Stop& stop, ByteStream& out);

}  // namespace vorlanta::imaging
