/*
 * Fills in the PictureType entry for JPEG with its functions and flags. Measure and JfifResolution
 * read header segments only, while the decoding entries pass the bytes on to JpegCodec, whose
 * parameter order differs, so small captureless lambdas adapt the calls. Encoding takes its
 * profile, metadata segments and density from the carried PhotoMeta, and EditJpeg copies a file
 * without decoding its scans.
 */
#include <QCoreApplication>
#include <QtEndian>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/jpeg/JpegCodec.h"
#include "formats/jpeg/JpegMetadata.h"
#include "io/FileBeginning.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {

// Declared outside the unnamed namespace: inside it, this would name a separate function and the
// definition would not link.
QByteArray EditJpeg(const QByteArray& file, const CopyEdit& edit);  // JpegCopy.cpp

namespace {

std::optional<TypeHeader> Measure(QIODevice& device) {
  const std::optional<JpegLayout> layout = FromBeginning(device, ReadJpegLayout);
  if (!layout) return std::nullopt;
  TypeHeader header;
  header.size = layout->size;
  header.heldBits = 0;  // decoded straight into the picture
  header.wholeBytes = layout->coefficientBytes;
  // DecodeJpegRegion returns null for CMYK, so a region is offered only for other pictures.
  header.region = !layout->cmyk;
  return header;
}

// The JFIF density.
QSizeF JfifResolution(const QByteArray& file) {
  for (const JpegMarker& m : ReadJpegMarkers(file, {0xE0})) {
    // The densities end at byte 12: five bytes of signature, two of version, one for the unit, two
    // each for x and y. The size test keeps the reads below inside the data.
    if (m.data.size() < 12 || !m.data.startsWith(QByteArray("JFIF\0", 5))) continue;
    const int unit = uchar(m.data[7]);
    const double x = qFromBigEndian<quint16>(m.data.constData() + 8),
                 y = qFromBigEndian<quint16>(m.data.constData() + 10);
    if (unit == 1) return ResolutionOf(x, y);
    // Dots per centimetre become dots per inch: 100 gives 254.
    if (unit == 2) return ResolutionOf(x * 2.54, y * 2.54);
    return {};  // an aspect ratio alone
  }
  return {};
}

}  // namespace

PictureType JpegHandler() {
  PictureType t;
  t.format = Format::Jpeg;
  t.name = "jpeg";
  t.filterCaption = "JPEG (*.JPG;*.JPEG)";
  t.extensions = {".jpg", ".jpeg"};
  t.decoder.sniff = [](const QByteArray& b) { return StartsWith(b, "\xFF\xD8\xFF", 3); };
  t.decoder.measure = Measure;
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions& o, const Stop& stop) {
    return DecodeJpeg(b, 8, false, stop, o);
  };
  t.decoder.decodeScaled = [](const QByteArray& b, int eighths, bool acceptTruncated, const DecodeOptions& o,
                              const Stop& stop) { return DecodeJpeg(b, eighths, acceptTruncated, stop, o); };
  t.decoder.decodeRegion = [](const QByteArray& b, const QRect& region, const DecodeOptions& o,
                              const Stop& stop) { return DecodeJpegRegion(b, region, stop, o); };
  t.decoder.orientation = JpegOrientation;
  t.decoder.meta = ReadJpegMetadata;
  t.decoder.icc = JpegIccProfile;
  t.decoder.rows = [](const QByteArray& b, int eighths, const QRect& region, const DecodeOptions& o,
                      const Stop& stop) { return JpegRowReader(b, eighths, region, stop, o); };
  t.decoder.rowsHeld = 49;  // an iMCU row of every component with its context, about 48 rows
  t.decoder.resolution = JfifResolution;
  t.mime = "image/jpeg";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop,
                ByteStream& out) {
    // The profile is passed apart from the markers because EncodeJpeg writes it between the APP1
    // segments and the others.
    return EncodeJpeg(image, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop,
                      out);
  };
  t.encodeRows = [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop,
                    ByteStream& out) {
    return EncodeJpeg(rows, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop, out);
  };
  // The macro only marks the text for extraction under ConvertTab; what is stored is the
  // untranslated literal.
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "JPG格式文件(*.jpg)");
  t.conversionIndex = 0;
  t.previewReader = true;
  t.alpha = false;
  t.iccProfile = true;
  t.metadata = true;
  t.encodedBytes = 1;
  t.encodesInPlace = true;
  t.quality = true;
  t.copyStatesResolution = true;
  t.acceptsBitmapRetry = true;
  t.editCopy = EditJpeg;
  return t;
}

}  // namespace vorlanta::imaging
