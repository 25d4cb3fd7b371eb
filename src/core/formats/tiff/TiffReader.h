// TIFFs whose samples libtiff decodes and this reader turns into pixels itself: grey (either
// polarity), RGB, palette, CMYK (through its profile where the run applies profiles) and CIELab
// in 8 or 16 bits, contiguous or in separate planes, in strips or tiles, with or without alpha.
// Qt's reader gets 16-bit planes and CMYK wrong or refuses them, libtiff's RGBA reader mistakes
// grey with alpha and renders CIELab with a display model of its own; the rest (fewer bits, YCbCr, JPEG
// coding, LogLuv, floating point) stays with Qt's reader.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <optional>

#include "picture/DecodeOptions.h"
#include "picture/Stop.h"

class QIODevice;

namespace vorlanta::imaging {

// No value when the file is not one of these; a null image when it is but cannot be decoded.
// CMYK goes through the file's profile where options apply profiles.
std::optional<QImage> DecodeSampleTiff(const QByteArray& bytes,
                                       const DecodeOptions& options = DecodeOptions());

class RowReader;

// The rows of DecodeSampleTiff's picture as they are decoded, for a file whose samples are 8-bit and
// opaque; null for any other. The reader keeps a copy of stop.
std::unique_ptr<RowReader> TiffRowReader(const QByteArray& bytes, const DecodeOptions& options,
                                         const Stop& stop);

// For a file that TiffRowReader reads: what its reader holds besides a row of pixels. No value for
// any other.
struct TiffRowsLayout {
  qint64 heldBytes = 0;
};
std::optional<TiffRowsLayout> MeasureTiffRows(QIODevice& device);

// The first page's ICC profile tag; empty when there is none or it cannot be read.
QByteArray TiffIccProfile(const QByteArray& bytes);

}  // namespace vorlanta::imaging
