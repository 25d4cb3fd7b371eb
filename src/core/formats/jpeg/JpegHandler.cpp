#include <QCoreApplication>

#include "formats/PictureTypes.h"
#include "formats/jpeg/JpegCodec.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"

namespace vorlanta::imaging {

PictureType JpegHandler() {
  PictureType t;
  t.format = Format::Jpeg;
  t.name = "jpeg";
  t.filterCaption = "JPEG (*.JPG;*.JPEG)";
  t.extensions = {".jpg", ".jpeg"};
  t.decoder.sniff = [](const QByteArray& b) { return StartsWith(b, "\xFF\xD8\xFF", 3); };
  t.decoder.decode = [](const QByteArray& b, const Stop& stop) { return DecodeJpeg(b, 8, false, stop); };
  t.decoder.decodeScaled = [](const QByteArray& b, int eighths, bool acceptTruncated, const Stop& stop) {
    return DecodeJpeg(b, eighths, acceptTruncated, stop);
  };
  t.decoder.decodeRegion = [](const QByteArray& b, const QRect& region, const Stop& stop) {
    return DecodeJpegRegion(b, region, stop);
  };
  t.decoder.orientation = JpegOrientation;
  t.decoder.meta = ReadJpegMetadata;
  t.decoder.icc = JpegIccProfile;
  t.mime = "image/jpeg";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop) {
    return EncodeJpeg(image, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop);
  };
  t.encodeRows = [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop) {
    return EncodeJpeg(rows, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop);
  };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "JPG格式文件(*.jpg)");
  t.conversionIndex = 0;
  t.previewReader = true;
  t.alpha = false;
  t.iccProfile = true;
  t.metadata = true;
  t.encodedBytes = 1;
  return t;
}

}  // namespace vorlanta::imaging
