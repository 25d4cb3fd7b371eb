// PNG through libpng, tuned for photographs: the Paeth filter and run-length deflate.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vorlanta::imaging {

// RGB for opaque pictures, RGBA otherwise, with the ICC profile when one is given. Empty on failure.
QByteArray EncodePng(const QImage& image, const QByteArray& icc = QByteArray());

}  // namespace vorlanta::imaging
