#include "formats/PictureTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "formats/Completeness.h"
#include "formats/avif/AvifCodec.h"
#include "formats/bmp/BmpEncoder.h"
#include "formats/bmp/BmpReader.h"
#include "formats/gif/GifEncoder.h"
#include "formats/gif/GifHeader.h"
#include "formats/heif/HeifCodec.h"
#include "formats/jpeg/JpegCodec.h"
#include "formats/png/PngDecoder.h"
#include "formats/png/PngEncoder.h"
#include "formats/qt/QtDecoder.h"
#include "formats/tiff/TiffEncoder.h"
#include "formats/tiff/TiffReader.h"
#include "formats/tiff/TiffStream.h"
#include "formats/webp/WebpCodec.h"
#include "picture/ColourProfile.h"
#include "picture/Metadata.h"
#include "picture/Orientation.h"

namespace vorlanta::imaging {
namespace {

bool StartsWith(const QByteArray& b, const char* signature, int n) {
  return b.size() >= n && std::memcmp(b.constData(), signature, size_t(n)) == 0;
}

// Qt's BMP and GIF readers fill a cut-off file's missing pixels without a word.
QImage DecodeWhole(const QByteArray& bytes, Format kind, const char* qtFormat) {
  return HoldsWholePicture(bytes, kind) ? QtDecode(bytes, qtFormat) : QImage();
}

// A static array: the extension lists live as long as it does.
const PictureType kTypes[] = {
    {Format::Jpeg,
     "jpeg",
     "JPEG (*.JPG;*.JPEG)",
     {".jpg", ".jpeg"},
     {[](const QByteArray& b) { return StartsWith(b, "\xFF\xD8\xFF", 3); }, JpegSize,
      [](const QByteArray& b, const Stop& stop) { return DecodeJpeg(b, 8, false, stop); },
      [](const QByteArray& b, int eighths, bool acceptTruncated, const Stop& stop) {
        return DecodeJpeg(b, eighths, acceptTruncated, stop);
      },
      [](const QByteArray& b, const QRect& region, const Stop& stop) {
        return DecodeJpegRegion(b, region, stop);
      },
      JpegOrientation, ReadJpegMetadata, JpegIccProfile},
     "image/jpeg",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop) {
       return EncodeJpeg(image, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "JPG格式文件(*.jpg)"),
     0,
     true,
     false,
     true,
     true,
     false,
     [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions& o, const Stop& stop) {
       return EncodeJpeg(rows, o.jpegQuality, carried.icc, JpegMetadataMarkers(carried), carried.dpi, stop);
     },
     nullptr,
     0,
     false,
     1},
    {Format::Png,
     "png",
     "PNG (*.PNG)",
     {".png"},
     {[](const QByteArray& b) { return StartsWith(b, "\x89PNG\r\n\x1A\n", 8); },
      [](const QByteArray& b) { return QtHeaderSize(b, "png"); },
      [](const QByteArray& b, const Stop&) { return DecodePng(b); }, nullptr, nullptr, PngOrientation,
      ReadMetadata, PngIccProfile},
     "image/png",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodePng(image, carried, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "PNG格式文件(*.png)"),
     3,
     false,
     true,
     true,
     true,
     false,
     [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodePng(rows, carried, stop);
     }},
    {Format::Bmp,
     "bmp",
     "BMP (*.BMP)",
     {".bmp"},
     {[](const QByteArray& b) { return StartsWith(b, "BM", 2); }, BmpSize,
      // Qt's reader shifts bit-field channels into 8 bits instead of scaling them.
      [](const QByteArray& b, const Stop&) {
        if (!HoldsWholePicture(b, Format::Bmp)) return QImage();
        if (std::optional<QImage> own = DecodeBitFieldBmp(b)) return *std::move(own);
        return QtDecode(b, "bmp");
      },
      nullptr, nullptr},
     "image/bmp",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodeBmp(image, carried.dpi, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "Bmp位图文件(*.bmp)"),
     1,
     true,
     true,
     false,
     false,
     false,
     [](RowReader& rows, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodeBmp(rows, carried.dpi, stop);
     }},
    {Format::Gif,
     "gif",
     "GIF (*.GIF)",
     {".gif"},
     {[](const QByteArray& b) { return StartsWith(b, "GIF87a", 6) || StartsWith(b, "GIF89a", 6); },
      // Qt measures a GIF by other rules than it decodes by (it takes a frame's extent for a
      // screen ten times larger than the frame): the size is read by the decoder's rules.
      GifSize, [](const QByteArray& b, const Stop&) { return DecodeWhole(b, Format::Gif, "gif"); }, nullptr,
      nullptr},
     "image/gif",
     [](const QImage& image, const PhotoMeta&, const EncoderOptions&, const Stop& stop) {
       return EncodeGif(image, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "GIF格式文件(*.gif)"),
     2,
     false,
     true,
     false,
     false},
    {Format::Tiff,
     "tiff",
     "TIFF (*.TIF;*.TIFF)",
     {".tif", ".tiff"},
     {[](const QByteArray& b) {
        return StartsWith(b, "II*\0", 4) || StartsWith(b, "MM\0*", 4) || StartsWith(b, "II+\0", 4) ||
               StartsWith(b, "MM\0+", 4);
      },
      [](const QByteArray& b) { return QtHeaderSize(b, "tiff"); },
      // Samples that Qt's reader gets wrong (16-bit planes, CMYK, grey with alpha) take our own.
      [](const QByteArray& b, const Stop&) {
        if (std::optional<QImage> own = DecodeSampleTiff(b)) return *std::move(own);
        return QtDecode(b, "tiff");
      },
      nullptr, nullptr, TiffOrientation, ReadMetadata, TiffIccProfile},
     "image/tiff",
     // A written TIFF that libtiff does not read back is no output: metadata that makes it so is
     // left out, and a picture that does is not written.
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       const QByteArray plain = EncodeTiff(image, carried.icc, carried.dpi, stop);
       const QByteArray tagged = WithTiffMetadata(plain, carried);
       if (TiffReadsBack(tagged)) return tagged;
       return tagged.constData() != plain.constData() && TiffReadsBack(plain) ? plain : QByteArray();
     },
     QT_TRANSLATE_NOOP("ConvertTab", "TIF格式文件(*.tif)"),
     4,
     false,
     true,
     true,
     true},
    // Animated files give their first frame.
    {Format::Webp,
     "webp",
     "WEBP (*.WEBP)",
     {".webp"},
     {IsWebpFile, WebpSize, [](const QByteArray& b, const Stop&) { return DecodeWebp(b); }, nullptr, nullptr,
      WebpOrientation, ReadMetadata, WebpIccProfile, WebpDecodeBits},
     "image/webp",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodeWebp(image, carried, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "WebP格式文件(*.webp)"),
     5,
     false,
     true,
     true,
     true,
     true,
     nullptr,
     nullptr,
     /* libwebp: 5.0 measured */ 6},
    {Format::Avif,
     "avif",
     "AVIF (*.AVIF)",
     {".avif"},
     {IsAvifFile, AvifSize, [](const QByteArray& b, const Stop&) { return DecodeAvif(b); }, nullptr, nullptr,
      AvifOrientation, AvifMeta, AvifIccProfile, AvifDecodeBits, AvifDecodeHeld},
     "image/avif",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodeAvif(image, carried, stop);
     },
     QT_TRANSLATE_NOOP("ConvertTab", "AVIF格式文件(*.avif)"),
     6,
     false,
     true,
     true,
     true,
     true,
     nullptr,
     nullptr,
     /* the AV1 encoder: 13.2 measured */ 16,
     true},
    // A file of several pictures gives its primary one. Written where libheif has an HEVC
    // encoder (outputs named .heic or .heif), but no conversion target: the list keeps its items.
    {Format::Heic,
     "heic",
     "HEIC (*.HEIC;*.HEIF)",
     {".heic", ".heif"},
     {IsHeicFile, HeicSize, [](const QByteArray& b, const Stop&) { return DecodeHeic(b); }, nullptr, nullptr,
      HeicOrientation, HeicMeta, HeicIccProfile, HeicDecodeBits},
     "image/heic",
     [](const QImage& image, const PhotoMeta& carried, const EncoderOptions&, const Stop& stop) {
       return EncodeHeic(image, carried, stop);
     },
     nullptr,
     -1,
     false,
     true,
     true,
     true,
     true,
     nullptr,
     HeicEncoderPresent,
     /* x265: 16.6 measured (a 48.8 Mpx photograph marked on one thread) */ 20,
     true},
};

}  // namespace

static_assert(std::size(kTypes) == size_t(kPictureTypeCount));

PictureTypeList PictureTypes() { return {std::begin(kTypes), std::end(kTypes)}; }

const PictureType* TypeOf(Format format) {
  for (const PictureType& type : kTypes) {
    if (type.format == format) return &type;
  }
  return nullptr;
}

const PictureType* TypeOfName(const QString& path) {
  for (const PictureType& type : kTypes) {
    if (HasExtension(path, type.extensions)) return &type;
  }
  return nullptr;
}

Format FormatOfName(const QString& path) {
  const PictureType* type = TypeOfName(path);
  return type ? type->format : Format::Unknown;
}

const PictureType* TypeCalled(const QString& word) {
  if (word.isEmpty() || word.contains(QLatin1Char('.'))) return nullptr;
  const QString dotted = QLatin1Char('.') + word;
  for (const PictureType& type : kTypes) {
    const QByteArray name = QByteArray(".") + type.name;
    if (HasExtension(dotted, type.extensions) || HasExtension(dotted, {name.constData()})) return &type;
  }
  return nullptr;
}

bool Writes(const PictureType& type) {
  return type.mime && type.encode && (!type.encoderPresent || type.encoderPresent());
}

QString EncoderMime(Format format) {
  const PictureType* type = TypeOf(format);
  return type && Writes(*type) ? QLatin1String(type->mime) : QString();
}

const std::vector<const PictureType*>& ConversionTargets() {
  static const std::vector<const PictureType*> targets = [] {
    std::vector<const PictureType*> list;
    for (const PictureType& type : kTypes) {
      if (type.conversionCaption) list.push_back(&type);
    }
    std::sort(list.begin(), list.end(), [](const PictureType* a, const PictureType* b) {
      return a->conversionIndex < b->conversionIndex;
    });
    return list;
  }();
  return targets;
}

int ConversionIndex(Format format) {
  const PictureType* type = TypeOf(format);
  return type && type->conversionCaption ? type->conversionIndex : -1;
}

Format ConversionTarget(int index) {
  const std::vector<const PictureType*>& targets = ConversionTargets();
  return index >= 0 && size_t(index) < targets.size() ? targets[size_t(index)]->format : Format::Unknown;
}

QLatin1String OutputExtension(const PictureType& type) { return QLatin1String(*type.extensions.begin()); }

Format SniffFormat(const QByteArray& bytes) {
  for (const PictureType& type : kTypes) {
    if (type.decoder.sniff(bytes)) return type.format;
  }
  return Format::Unknown;
}

QString FileExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QDir::separator());
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? path.mid(dot) : QString();
}

bool HasExtension(const QString& path, std::initializer_list<const char*> extensions) {
  // Only ASCII letters are folded: Unicode folding would let e.g. the Kelvin sign match "k".
  QString ext = FileExtension(path);
  for (QChar& c : ext) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
  }
  for (const char* candidate : extensions) {
    if (ext == QLatin1String(candidate)) return true;
  }
  return false;
}

}  // namespace vorlanta::imaging
