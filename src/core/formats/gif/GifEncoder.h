// GIF89a writing through giflib, with a palette from libimagequant.
#pragma once

#include <QByteArray>
#include <QImage>

#include "picture/Stop.h"

namespace vorlanta::imaging {

class ByteStream;

// One frame, into out as giflib makes it; pixels less than half opaque become the transparent
// palette entry. False on failure.
bool EncodeGif(const QImage& image, const Stop& stop, ByteStream& out);

}  // namespace vorlanta::imaging
