#include <QCoreApplication>

#include "formats/PictureTypes.h"
#include "formats/png/PngDecoder.h"
#include "formats/png/PngEncoder.h"
#include "picture/ColourProfile.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"

namespace vorlanta::imaging {

PictureType PngHandler() {
  PictureType t;
  t.format = Format::Png;
  t.name = "png";
  t.filterCaption = "PNG (*.PNG)";
  t.extensions = {".png"};
  t.decoder.sniff = [](const QByteArray& b) { return StartsWith(b, "\x89PNG\r\n\x1A\n", 8); };
  t.decoder.decode = [](const QByteArray& b, const Stop&) { return DecodePng(b); };
  t.decoder.orientation = PngOrientation;
  t.decoder.meta = ReadMetadata;
  t.decoder.icc = PngIccProfile;
  t.mime = "image/png";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
    return EncodePng(image, carried, stop);
  };
  t.encodeRows = [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
    return EncodePng(rows, carried, stop);
  };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "PNG格式文件(*.png)");
  t.conversionIndex = 3;
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  return t;
}

}  // namespace vorlanta::imaging
