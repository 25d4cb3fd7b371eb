// Grey TIFF pictures with an alpha channel, which Qt's TIFF reader turns opaque.
#pragma once

#include <QByteArray>
#include <QImage>

namespace vorlanta::imaging {

// True when the first page is grey (or black-on-white) with one extra sample that is alpha.
bool IsGreyWithAlphaTiff(const QByteArray& bytes);

// The first page through libtiff's RGBA reader, premultiplied ARGB; null on failure.
QImage DecodeTiffRgba(const QByteArray& bytes);

}  // namespace vorlanta::imaging
