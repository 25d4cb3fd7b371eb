// TIFF writing through libtiff: LZW with horizontal differencing, RGB or RGB with alpha.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include "picture/Stop.h"

namespace vorlanta::imaging {

// One page, 8 bits a sample; alpha (unassociated) only when some pixel is transparent; the ICC
// profile when one is given. Empty on failure.
QByteArray EncodeTiff(const QImage& image, const QByteArray& icc = QByteArray(), QSizeF dpi = QSizeF(),
                      const Stop& stop = Stop());

}  // namespace vorlanta::imaging
