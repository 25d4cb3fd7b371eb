/*
 * Fills the record through which other code reaches WebP: callbacks to recognise, measure, decode,
 * encode and strip it, beside the flags and captions that describe the format. The callbacks keep
 * no state; they pass their bytes or device on to the codec, the metadata reader or EditWebp.
 */
#include <QCoreApplication>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/webp/WebpCodec.h"
#include "picture/Metadata.h"

namespace vorlanta::imaging {

QByteArray EditWebp(const QByteArray& file, const CopyEdit& edit);  // WebpCopy.cpp

// Animated files give their first frame.
PictureType WebpHandler() {
  PictureType t;
  t.format = Format::Webp;
  t.name = "webp";
  t.filterCaption = "WEBP (*.WEBP)";
  t.extensions = {".webp"};
  t.decoder.sniff = IsWebpFile;
  t.decoder.measure = [](QIODevice& device) {
    return MeasureFromBeginning(device, WebpSize, WebpDecodeBits);
  };
  // The options and the stop are dropped here, so a decode that has begun runs to its end.
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) { return DecodeWebp(b); };
  t.decoder.orientation = WebpOrientation;
  t.decoder.meta = ReadMetadata;
  t.decoder.icc = WebpIccProfile;
  t.mime = "image/webp";
  // The file is encoded whole in memory before anything goes to out.
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop,
                ByteStream& out) { return WriteEncoded(out, EncodeWebp(image, carried, stop, o)); };
  t.quality = true;
  t.lossless = true;
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "WebP格式文件(*.webp)");
  t.conversionIndex = 5;
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  t.filterByExtension = true;
  t.encoderBytes = 6;  // libwebp: 5.0 measured
  t.editCopy = EditWebp;
  return t;
}

}  // namespace vorlanta::imaging
