// WebP through libwebp: the header, the first frame of a still or animated file, its profile and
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

bool IsWebpFile(const QByteArray& bytes);
// The canvas size from the header; invalid when unreadable.
QSize WebpSize(const QByteArray& bytes);
// Bits a pixel that the decode holds besides the picture it returns.
int WebpDecodeBits(const QByteArray& bytes);
// The first frame, composited on the canvas as a viewer shows it; null on failure.
QImage DecodeWebp(const QByteArray& bytes);
// The ICCP chunk.
QByteArray WebpIccProfile(const QByteArray& bytes);
// The orientation tag of the EXIF chunk, which may follow the picture data; 1 when there is none.
int WebpOrientation(QIODevice& file);

// Lossy at libwebp's quality (0 to 100), which a quality of 1 to 100 is taken as it is, kWebpQuality
// without one (transparency kept, losslessly); or lossless. carried's profile, EXIF and XMP (with
// its IPTC) written as chunks.
// Empty on failure, also for sides beyond the format's 16383.
QByteArray EncodeWebp(const QImage& image, const PhotoMeta& carried, const Stop& stop = Stop(),
                      const EncoderOptions& options = EncoderOptions());
constexpr int kWebpQuality = 75;

}  // namespace vorlanta::imaging
