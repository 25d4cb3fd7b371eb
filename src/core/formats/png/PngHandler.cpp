#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/png/PngDecoder.h"
#include "formats/png/PngEncoder.h"
#include "formats/png/PngInput.h"
#include "formats/qt/QtDecoder.h"
#include "picture/ColourProfile.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {

QByteArray EditPng(const QByteArray& file, const CopyEdit& edit);  // PngCopy.cpp

namespace {

// Every chunk up to the end must lie within the file: libpng allocates what a chunk claims, so a
// few bytes claiming gigabytes would cost that much before the file ends.
std::optional<TypeHeader> Measure(QIODevice& device) {
  bool transparent = false;  // a tRNS chunk
  const auto visit = [&](const QByteArray& type, qint64, qint64) {
    transparent = transparent || type == "tRNS";
    return true;
  };
  if (!WalkPngChunks(device, visit)) return std::nullopt;
  std::optional<TypeHeader> header = QtMeasure(device, "png");
  if (!header || !device.seek(0)) return std::nullopt;
  const QByteArray ihdr = device.peek(29);
  if (ihdr.size() < 29) return std::nullopt;
  // Rows come opaque at 8 bits a channel (RGB32); other pictures are decoded whole.
  header->wholeOnly = transparent || (ihdr[25] & 4) || ihdr[24] == 16;
  header->region = !header->wholeOnly;  // read by rows, the rest passed over
  // The rows' reader holds its input's buffers; an interlaced picture's holds the picture besides,
  // which its whole decode makes in place.
  header->wholeBytes = PngInput::kHeldBytes;
  if (ihdr[28] != 0) {
    header->wholeBytes += qint64(header->size.width()) * header->size.height() * 4;
    header->heldBits = 0;
  }
  return header;
}

// The pHYs chunk, which stands before the pixels.
QSizeF PngResolution(const QByteArray& file) {
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const quint32 size = qFromBigEndian<quint32>(file.constData() + at);
    const QByteArray type = file.mid(at + 4, 4);
    if (type == "IDAT" || size > quint32(file.size() - at - 12)) return {};
    if (type == "pHYs" && size == 9 && file[at + 16] == 1) {
      const double x = qFromBigEndian<quint32>(file.constData() + at + 8),
                   y = qFromBigEndian<quint32>(file.constData() + at + 12);
      return ResolutionOf(InchesOfDotsPerMetre(x), InchesOfDotsPerMetre(y));
    }
    at += 12 + qsizetype(size);
  }
  return {};
}

}  // namespace

PictureType PngHandler() {
  PictureType t;
  t.format = Format::Png;
  t.name = "png";
  t.filterCaption = "PNG (*.PNG)";
  t.extensions = {".png"};
  t.decoder.sniff = [](const QByteArray& b) { return StartsWith(b, "\x89PNG\r\n\x1A\n", 8); };
  t.decoder.measure = Measure;
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) { return DecodePng(b); };
  t.decoder.rows = [](const QByteArray& b, int, const QRect& region, const DecodeOptions&, const Stop& stop) {
    return PngRows(b, region, stop);
  };
  t.decoder.decodeRegion = [](const QByteArray& b, const QRect& region, const DecodeOptions&,
                              const Stop& stop) { return DecodePngRegion(b, region, stop); };
  t.decoder.rowsHeld = 3;  // libpng's row and the one before it, and the row handed on
  t.decoder.orientation = PngOrientation;
  t.decoder.meta = ReadMetadata;
  t.decoder.icc = PngIccProfile;
  t.decoder.resolution = PngResolution;
  t.depths = {16};
  t.mime = "image/png";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop,
                ByteStream& out) { return EncodePng(image, carried, stop, out); };
  t.encodeRows = [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop,
                    ByteStream& out) { return EncodePng(rows, carried, stop, out); };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "PNG格式文件(*.png)");
  t.conversionIndex = 3;
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  t.editCopy = EditPng;
  return t;
}

}  // namespace vorlanta::imaging
