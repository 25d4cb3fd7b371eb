// AVIF through libavif (dav1d decodes, aom encodes): the header, the first image, its profile and
// orientation, and the encoder. Its EXIF and XMP are read with the other types' (Metadata.h).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "picture/EncoderOptions.h"
#include "picture/Photo.h"
#include "picture/Stop.h"

class QIODevice;

namespace vorlanta::imaging {

bool IsAvifFile(const QByteArray& bytes);
// The stored size from the header (the image's 'ispe'); invalid when unreadable.
QSize AvifSize(const QByteArray& bytes);
// Bits a pixel that the decode holds besides the picture it returns.
int AvifDecodeBits(const QByteArray& bytes);
// Whether its samples have more than 8 bits, which the decode keeps (a 16-bit picture).
bool AvifDecodesDeep(const QByteArray& bytes);
// What the decode holds besides, whatever the size: libavif keeps an AV1 decoder for each image it
// decodes (a grid's every tile, its alpha's too) until the picture is made.
qint64 AvifDecodeHeld(const QByteArray& bytes);
// The first image in its stored orientation; null on failure.
QImage DecodeAvif(const QByteArray& bytes);
// The ICC profile ('colr' of type 'prof' or 'rICC').
QByteArray AvifIccProfile(const QByteArray& bytes);
// The rotation ('irot') and mirror ('imir') as the EXIF orientation that means the same turn; 1
// when there are none. An EXIF orientation tag in the file gives way to them.
int AvifOrientation(const QByteArray& bytes);
// The same, for the orientation hook, from as much of the file's beginning as the header takes.
int AvifOrientation(QIODevice& file);
// The EXIF, XMP and IPTC (ReadMetadata), the EXIF's orientation tag set to the turn of irot and
// imir: outputs carry the turn their pixels still need, not one the file's viewers ignore.
PhotoMeta AvifMeta(const QByteArray& bytes);

// 4:2:0 at quantizer AvifQuantizer(options.quality), encoder speed kAvifSpeed on one thread, alpha
// lossless; or lossless (4:4:4 in the identity matrix, quantizer 0). 8-bit, or from a deep (16-bit)
// picture options.depth bits (10 or 12; kAvifDeepBits without); carried's orientation as irot and
// imir, its profile and metadata written with it. Empty on failure.
QByteArray EncodeAvif(const QImage& image, const PhotoMeta& carried, const Stop& stop = Stop(),
                      const EncoderOptions& options = EncoderOptions());
// A quality of 1 to 100 as a quantizer, as libavif's later versions map it: (100 - q) x 63 / 100,
// rounded (100 gives 0, 60 gives 25, 1 gives 62); kAvifQuantizer without one (0).
int AvifQuantizer(int quality);
// 0 (lossless) to 63. 25 is libavif's later "quality 60" default, close to JPEG 75 in size and look.
constexpr int kAvifQuantizer = 25;
// 0 (slowest) to 10: 8 keeps a 12-megapixel photograph under about two seconds on one core.
constexpr int kAvifSpeed = 8;
constexpr int kAvifDeepBits = 10;
constexpr int kAvifDeepestBits = 12;

}  // namespace vorlanta::imaging
