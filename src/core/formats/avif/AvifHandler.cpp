/*
 * Builds the PictureType entry for AVIF: its hooks point to the functions of AvifCodec.h, with
 * lambdas where the signatures differ, and the copy edit is borrowed from HEIF, whose container
 * AVIF shares.
 */
#include <QCoreApplication>

#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/avif/AvifCodec.h"

namespace vorlanta::imaging {

QByteArray EditHeif(const QByteArray& file, const CopyEdit& edit);  // heif/HeifCopy.cpp

PictureType AvifHandler() {
  PictureType t;
  t.format = Format::Avif;
  t.name = "avif";
  t.filterCaption = "AVIF (*.AVIF)";
  t.extensions = {".avif"};
  t.decoder.sniff = IsAvifFile;
  t.decoder.measure = [](QIODevice& device) {
    return MeasureFromBeginning(device, AvifSize, AvifDecodeBits, AvifDecodeHeld, AvifDecodesDeep);
  };
  // The options and the stop are dropped, as DecodeAvif takes neither: a stop asked during a
  // decode cannot interrupt it.
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) { return DecodeAvif(b); };
  t.decoder.orientation = AvifOrientation;
  t.decoder.meta = AvifMeta;
  t.decoder.icc = AvifIccProfile;
  t.mime = "image/avif";
  // EncodeAvif makes the whole file in memory and returns empty bytes on failure, so nothing
  // reaches the stream before the encoding has ended.
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop,
                ByteStream& out) { return WriteEncoded(out, EncodeAvif(image, carried, stop, o)); };
  t.quality = true;
  t.lossless = true;
  t.depths = {kAvifDeepBits, kAvifDeepestBits};
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "AVIF格式文件(*.avif)");
  t.conversionIndex = 6;
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  t.filterByExtension = true;
  // The AV1 encoder: 13.2 measured on a photograph, 16.3 on a phone's 48.8 Mpx grid cropped.
  t.encoderBytes = 18;
  t.turnsByTransform = true;
  t.editCopy = EditHeif;
  return t;
}

}  // namespace vorlanta::imaging
