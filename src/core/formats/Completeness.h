// Whether a file holds all the pixel data its header promises, for the formats whose decoders
// otherwise fill what is missing without a word (BMP, GIF).
#pragma once

#include <QByteArray>

#include "formats/PictureTypes.h"

namespace vorlanta::imaging {

// False when the file ends before the pixel data of its first picture does; true for formats
// whose decoders find that out themselves.
bool HoldsWholePicture(const QByteArray& bytes, Format kind);

}  // namespace vorlanta::imaging
