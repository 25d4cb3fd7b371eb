// Uncompressed BMP: 24-bit for opaque pictures, 32-bit with an alpha mask otherwise.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vorlanta::imaging {

QByteArray EncodeBmp(const QImage& image);

}  // namespace vorlanta::imaging
