// GIF89a writing through giflib, with a palette from libimagequant.
#pragma once

#include <QByteArray>
#include <QImage>

#include "picture/Stop.h"

namespace vorlanta::imaging {

// One frame; pixels less than half opaque become the transparent palette entry. Empty on failure.
QByteArray EncodeGif(const QImage& image, const Stop& stop = Stop());

}  // namespace vorlanta::imaging
