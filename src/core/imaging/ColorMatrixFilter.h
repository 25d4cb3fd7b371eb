// Passing premultiplied pixels through a 5x5 colour matrix.
#pragma once

#include <QImage>

#include "imaging/Imaging.h"

namespace vorlanta::imaging {

// Applies the matrix to every pixel of image (RGB32 or premultiplied ARGB32); the result is
// premultiplied ARGB32 unless the matrix leaves alpha alone on an opaque picture.
void ApplyColorMatrix(QImage& image, const ColorMatrix& matrix);

}  // namespace vorlanta::imaging
