// JPEG straight through libjpeg: header size, decoding at a reduced DCT scale, encoding.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

#include "picture/DecodeOptions.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

// What decoding takes, read from the header (up to the first scan).
struct JpegLayout {
  QSize size;
  qint64 coefficientBytes = 0;  // the whole-picture coefficient buffer of progressive files
  bool cmyk = false;
  bool operator==(const JpegLayout& o) const {
    return size == o.size && coefficientBytes == o.coefficientBytes && cmyk == o.cmyk;
  }
};
std::optional<JpegLayout> ReadJpegLayout(const QByteArray& bytes);

// Decodes to RGB32 at a DCT scale of eighths / 8 (1 to 8): each side comes out as its stored size
// times the scale, rounded up. CMYK goes to sRGB through the file's profile where options apply
// profiles (see ProfileUseFor), otherwise by the plain formula. Null on failure; a file cut short fails too
// unless acceptTruncated, which decodes what is there and leaves the rest grey.
// stop is asked for every row.
QImage DecodeJpeg(const QByteArray& bytes, int eighths = 8, bool acceptTruncated = false,
                  const Stop& stop = Stop(), const DecodeOptions& options = DecodeOptions());

// The region (within the picture) decoded at full scale to RGB32, transforming only the blocks
// it covers. Null on failure, for CMYK pictures and for a region outside the picture.
QImage DecodeJpegRegion(const QByteArray& bytes, const QRect& region, const Stop& stop = Stop(),
                        const DecodeOptions& options = DecodeOptions());

class RowReader;

// The rows of a JPEG at a DCT scale of eighths / 8 as it decodes them, the same pixels as
// DecodeJpeg; region (in the scaled picture's coordinates, empty for all of it) limits them to a
// part. Null when the header cannot be read, or the region lies outside the picture or is a part
// of a CMYK one.
// The reader keeps a copy of stop.
std::unique_ptr<RowReader> JpegRowReader(const QByteArray& bytes, int eighths, const QRect& region = QRect(),
                                         const Stop& stop = Stop(),
                                         const DecodeOptions& options = DecodeOptions());

// The ICC profile of the header's APP2 markers; empty when there is none.
QByteArray JpegIccProfile(const QByteArray& bytes);

// A marker segment besides the picture's own (APP1 to APP15): its code (0xE1 for APP1) and its
// content after the length.
struct JpegMarker {
  int code = 0;
  QByteArray data;
};

// The APPn segments of the given codes before the first scan, in file order; none when the header
// cannot be read.
std::vector<JpegMarker> ReadJpegMarkers(const QByteArray& bytes, std::initializer_list<int> codes);

// Baseline JPEG of the given quality, with the ICC profile when one is given and the markers
// (each must fit a segment: at most 65533 bytes) after the JFIF header, in the usual order: APP1
// before the profile's APP2, the others after it; the JFIF density is dpi (see OutputDpi).
// Transparency is flattened onto white. Empty on failure.
QByteArray EncodeJpeg(const QImage& image, int quality = 75, const QByteArray& icc = QByteArray(),
                      const std::vector<JpegMarker>& markers = {}, QSizeF dpi = QSizeF(),
                      const Stop& stop = Stop());
// The same from rows, read as they are encoded.
QByteArray EncodeJpeg(RowReader& rows, int quality, const QByteArray& icc = QByteArray(),
                      const std::vector<JpegMarker>& markers = {}, QSizeF dpi = QSizeF(),
                      const Stop& stop = Stop());

class ByteStream;
// The same into out as libjpeg makes it; false on failure, a failed write of out included.
bool EncodeJpeg(const QImage& image, int quality, const QByteArray& icc,
                const std::vector<JpegMarker>& markers, QSizeF dpi, const Stop& stop, ByteStream& out);
bool EncodeJpeg(RowReader& rows, int quality, const QByteArray& icc, const std::vector<JpegMarker>& markers,
                QSizeF dpi, const Stop& stop, ByteStream& out);

}  // namespace vorlanta::imaging
