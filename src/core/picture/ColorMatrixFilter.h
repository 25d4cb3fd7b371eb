// Passing pixels through a 5x5 colour matrix.
#pragma once

#include <QImage>

#include "picture/Canvas.h"

namespace vorlanta::imaging {

// Applies the matrix to the straight colours of every pixel of image; the result is straight
// ARGB32, or the image unchanged for the identity.
void ApplyColorMatrix(QImage& image, const ColorMatrix& matrix);

}  // namespace vorlanta::imaging
