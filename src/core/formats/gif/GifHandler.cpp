#include <QCoreApplication>

#include "formats/Completeness.h"
#include "formats/CopyEdit.h"
#include "formats/PictureTypes.h"
#include "formats/gif/GifEncoder.h"
#include "formats/gif/GifHeader.h"
#include "formats/qt/QtDecoder.h"
#include "io/FileBeginning.h"

namespace vorlanta::imaging {

QByteArray EditGif(const QByteArray& file, const CopyEdit& edit);  // GifCopy.cpp

namespace {

// Qt measures a GIF by other rules than it decodes by (it takes a frame's extent for a screen ten
// times larger than the frame): the size is read by the decoder's rules.
std::optional<TypeHeader> Measure(QIODevice& device) {
  return FromBeginning(device, [](const QByteArray& b) {
    TypeHeader header;
    header.size = GifSize(b);
    header.heldBits = 32;
    return header.size.isEmpty() ? std::optional<TypeHeader>() : std::optional<TypeHeader>(header);
  });
}

}  // namespace

PictureType GifHandler() {
  PictureType t;
  t.format = Format::Gif;
  t.name = "gif";
  t.filterCaption = "GIF (*.GIF)";
  t.extensions = {".gif"};
  t.decoder.sniff = [](const QByteArray& b) {
    return StartsWith(b, "GIF87a", 6) || StartsWith(b, "GIF89a", 6);
  };
  t.decoder.measure = Measure;
  // Qt's reader fills a cut-off file's missing pixels without a word.
  t.decoder.decode = [](const QByteArray& b, const DecodeOptions&, const Stop&) {
    return HoldsWholePicture(b, Format::Gif) ? QtDecode(b, "gif") : QImage();
  };
  t.mime = "image/gif";
  t.encode = [](const QImage& image, const PhotoMeta&, const EncoderOptions&, const Stop& stop,
                ByteStream& out) { return EncodeGif(image, stop, out); };
  t.conversionCaption = QT_TRANSLATE_NOOP("ConvertTab", "GIF格式文件(*.gif)");
  t.conversionIndex = 2;
  t.alpha = true;
  t.editCopy = EditGif;
  return t;
}

}  // namespace vorlanta::imaging
