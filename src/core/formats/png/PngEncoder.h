// PNG through libpng, tuned for photographs: the Paeth filter and run-length deflate.
#pragma once

#include <QByteArray>
#include <QImage>

#include "io/ByteStream.h"
#include "picture/Photo.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

// RGB for opaque pictures, RGBA otherwise, with what carried holds: the ICC profile, EXIF in an
// eXIf chunk, XMP in an iTXt chunk "XML:com.adobe.xmp", IPTC in a zTXt chunk "Raw profile type
// iptc" (which exiv2 and ImageMagick read). Written into out as it is made; false on failure.
bool EncodePng(const QImage& image, const PhotoMeta& carried, const Stop& stop, ByteStream& out);
// The same from opaque rows (RGB32), read as they are encoded; false for other rows.
class RowReader;
bool EncodePng(RowReader& rows, const PhotoMeta& carried, const Stop& stop, ByteStream& out);
// The same into memory; empty on failure.
QByteArray EncodePng(const QImage& image, const PhotoMeta& carried = {}, const Stop& stop = Stop());
QByteArray EncodePng(RowReader& rows, const PhotoMeta& carried = {}, const Stop& stop = Stop());

}  // namespace vorlanta::imaging
