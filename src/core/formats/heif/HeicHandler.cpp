#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/heif/HeifCodec.h"

namespace vorlanta::imaging {

QByteArray EditHeif(const QByteArray& file, const CopyEdit& edit);  // heif/HeifCopy.cpp

// A file of several pictures gives its primary one. Written where libheif has an HEVC encoder
// (outputs named .heic or .heif), but no conversion target: the list keeps its items.
PictureType HeicHandler() {
  PictureType t;
  t.format = Format::Heic;
  t.name = "heic";
  t.filterCaption = "HEIC (*.HEIC;*.HEIF)";
  t.extensions = {".heic", ".heif"};
  t.decoder.sniff = IsHeicFile;
  t.decoder.measure = [](QIODevice& device) {
    return MeasureFromBeginning(device, HeicSize, HeicDecodeBits, HeicDecodeHeld, HeicDecodesDeep);
  };
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) { return DecodeHeic(b); };
  t.decoder.orientation = HeicOrientation;
  t.decoder.meta = HeicMeta;
  t.decoder.icc = HeicIccProfile;
  t.mime = "image/heic";
  t.encode = [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop,
                ByteStream& out) { return WriteEncoded(out, EncodeHeic(image, carried, stop, o)); };
  t.quality = true;
  t.depths = {kHeicDeepBits};
  t.alpha = true;
  t.iccProfile = true;
  t.metadata = true;
  t.filterByExtension = true;
  t.encoderPresent = HeicEncoderPresent;
  t.encoderBytes = 20;  // x265: 16.6 measured (a 48.8 Mpx photograph marked on one thread)
  t.turnsByTransform = true;
  t.editCopy = EditHeif;
  return t;
}

}  // namespace vorlanta::imaging
