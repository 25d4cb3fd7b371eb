#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>
#include <optional>

#include "formats/Completeness.h"
#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/bmp/BmpEncoder.h"
#include "formats/bmp/BmpReader.h"
#include "formats/qt/QtDecoder.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {

QByteArray EditBmp(const QByteArray& file, const CopyEdit& edit);  // BmpCopy.cpp

namespace {

// Qt reports a top-down BMP's height as negative; the header's rows are the size.
std::optional<TypeHeader> Measure(QIODevice& device) {
  TypeHeader header;
  const QByteArray beginning = device.read(4096);
  header.size = BmpSize(beginning);
  header.heldBits = 32;
  header.wholeOnly = !BmpGivesRows(beginning);
  return header;
}

QSizeF BmpResolution(const QByteArray& file) {
  if (file.size() < 54 || qFromLittleEndian<quint32>(file.constData() + 14) < 40) return {};
  const double x = qFromLittleEndian<qint32>(file.constData() + 38),
               y = qFromLittleEndian<qint32>(file.constData() + 42);
  return ResolutionOf(InchesOfDotsPerMetre(x), InchesOfDotsPerMetre(y));
}

}  // namespace

PictureType BmpHandler() {
  PictureType t;
  t.format = Format::Bmp;
  t.name = "bmp";
  t.filterCaption = "BMP (*.BMP)";
  t.extensions = {".bmp"};
  t.decoder.sniff = [](const QByteArray& b) { return StartsWith(b, "BM", 2); };
  t.decoder.measure = Measure;
  t.decoder.resolution = BmpResolution;
  // Qt's reader fills a cut-off file's missing pixels without a word, and shifts bit-field
  // channels into 8 bits instead of scaling them.
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) {
    if (!HoldsWholePicture(b, Format::Bmp)) return QImage();
    if (std::optional<QImage> own = DecodeBitFieldBmp(b)) return *std::move(own);
    return QtDecode(b, "bmp");
  };
  t.decoder.rows = [](const QByteArray& b, int eighths, const QRect& region, const DecodeOptions&,
                      const Stop&) -> std::unique_ptr<RowReader> {
    // Read from the file's bytes in place: a row costs its own width only.
    return eighths == 8 && region.isEmpty() ? BmpRowReader(b) : nullptr;
  };
  t.decoder.rowsHeld = 1;
  t.mime = "image/bmp";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop,
                ByteStream& out) { return EncodeBmp(image, carried.dpi, stop, out); };
  t.encodeRows = [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop,
                    ByteStream& out) { return EncodeBmp(rows, carried.dpi, stop, out); };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "Bmp位图文件(*.bmp)");
  t.conversionIndex = 1;
  t.previewReader = true;
  t.alpha = true;
  t.plainBitmap = true;
  t.editCopy = EditBmp;
  return t;
}

}  // namespace vorlanta::imaging
