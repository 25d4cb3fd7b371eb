#include <QCoreApplication>
#include <optional>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/qt/QtDecoder.h"
#include "formats/tiff/TiffEncoder.h"
#include "formats/tiff/TiffReader.h"
#include "formats/tiff/TiffStream.h"
#include "picture/ColourProfile.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {

QByteArray EditedTiff(const QByteArray& file, const CopyEdit& edit);  // TiffStrip.cpp

PictureType TiffHandler() {
  PictureType t;
  t.format = Format::Tiff;
  t.name = "tiff";
  t.filterCaption = "TIFF (*.TIF;*.TIFF)";
  t.extensions = {".tif", ".tiff"};
  t.decoder.sniff = [](const QByteArray& b) {
    return StartsWith(b, "II*\0", 4) || StartsWith(b, "MM\0*", 4) || StartsWith(b, "II+\0", 4) ||
           StartsWith(b, "MM\0+", 4);
  };
  t.decoder.measure = [](QIODevice& device) {
    std::optional<TypeHeader> header = QtMeasure(device, "tiff");
    const std::optional<TiffRowsLayout> rows = header ? MeasureTiffRows(device) : std::nullopt;
    if (header) {
      header->wholeOnly = !rows.has_value();
      header->rowsBytes = rows ? rows->heldBytes : 0;
    }
    return header;
  };
  // Samples that Qt's reader gets wrong (16-bit planes, CMYK, grey with alpha) take our own.
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions& o, const Stop&) {
    if (std::optional<QImage> own = DecodeSampleTiff(b, o)) return *std::move(own);
    return QtDecode(b, "tiff");
  };
  // Only at full scale and of the whole picture: there is no reduced decode nor a region of one.
  t.decoder.rows = [](const QByteArray& b, int eighths, const QRect& region, const DecodeOptions& o,
                      const Stop& stop) {
    return eighths == 8 && region.isEmpty() ? TiffRowReader(b, o, stop) : nullptr;
  };
  t.decoder.rowsHeld = 2;  // the row of samples and the row of pixels
  t.decoder.orientation = TiffOrientation;
  t.decoder.meta = ReadMetadata;
  t.decoder.icc = TiffIccProfile;
  t.decoder.resolution = ExifResolution;  // a TIFF is laid out as an EXIF block
  t.mime = "image/tiff";
  t.depths = {16};
  // A written TIFF that libtiff does not read back is no output: metadata that makes it so is
  // left out, and a picture that does is not written.
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop,
                ByteStream& out) {
    const QByteArray plain = EncodeTiff(image, carried.icc, carried.dpi, stop);
    const QByteArray tagged = WithTiffMetadata(plain, carried);
    if (TiffReadsBack(tagged)) return WriteEncoded(out, tagged);
    return tagged.constData() != plain.constData() && TiffReadsBack(plain) && WriteEncoded(out, plain);
  };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "TIF格式文件(*.tif)");
  t.conversionIndex = 4;
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  t.takesQualityRoutine = true;
  t.retriesThroughBitmap = true;
  t.editCopy = EditedTiff;
  return t;
}

}  // namespace vorlanta::imaging
