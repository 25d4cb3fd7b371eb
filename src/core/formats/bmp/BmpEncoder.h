// Uncompressed BMP: 24-bit for opaque pictures, 32-bit with an alpha mask otherwise.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include "picture/Stop.h"

namespace vorlanta::imaging {

QByteArray EncodeBmp(const QImage& image, QSizeF dpi = QSizeF(), const Stop& stop = Stop());
// The same from opaque rows (RGB32), read as they are encoded; empty for other rows.
class RowReader;
QByteArray EncodeBmp(RowReader& rows, QSizeF dpi = QSizeF(), const Stop& stop = Stop());

}  // namespace vorlanta::imaging
