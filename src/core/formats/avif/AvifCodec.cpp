#include "formats/avif/AvifCodec.h"

#include <avif/avif.h>

#include <QIODevice>
#include <QtEndian>
#include <climits>
#include <memory>
#include <optional>

#include "formats/heif/HeifBoxes.h"
#include "formats/heif/HeifCodec.h"
#include "io/FileBeginning.h"
#include "picture/ColourProfile.h"
#include "picture/Metadata.h"
#include "picture/PixelFormat.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "QImage's 32-bit pixels are written as BGRA bytes");

struct DecoderFree {
  void operator()(avifDecoder* d) const { avifDecoderDestroy(d); }
};
struct ImageFree {
  void operator()(avifImage* i) const { avifImageDestroy(i); }
};
struct EncoderFree {
  void operator()(avifEncoder* e) const { avifEncoderDestroy(e); }
};
using Decoder = std::unique_ptr<avifDecoder, DecoderFree>;

// A header is measured from a beginning of the file, which may end inside the picture data: reads
// past it find the end of the file, and the items' extents are held only to the largest file read.
avifResult ReadBeginning(avifIO* io, uint32_t, uint64_t offset, size_t size, avifROData* out) {
  const auto* bytes = static_cast<const QByteArray*>(io->data);
  const uint64_t length = uint64_t(bytes->size());
  out->data = reinterpret_cast<const uint8_t*>(bytes->constData()) + qMin(offset, length);
  out->size = offset >= length ? 0 : size_t(qMin<uint64_t>(size, length - offset));
  return AVIF_RESULT_OK;
}
constexpr uint64_t kLargestFile = uint64_t(1) << 30;

// A decoder that has read the header of bytes (which must outlive it), with the metadata items
// unless headerOnly. A decode passes the measured area as sizeLimit: by default the header may
// claim up to libavif's own limit, so that the program's smaller one refuses it as too large.
Decoder Parsed(const QByteArray& bytes, bool headerOnly, uint32_t sizeLimit = AVIF_DEFAULT_IMAGE_SIZE_LIMIT) {
  Decoder decoder(avifDecoderCreate());
  if (!decoder) return {};
  decoder->maxThreads = 1;  // the jobs decode several pictures side by side
  decoder->ignoreExif = headerOnly;
  decoder->ignoreXMP = headerOnly;
  decoder->imageSizeLimit = sizeLimit;
  avifIO beginning{nullptr, ReadBeginning, nullptr, kLargestFile, AVIF_TRUE, const_cast<QByteArray*>(&bytes)};
  if (headerOnly) {
    avifDecoderSetIO(decoder.get(), &beginning);
  } else if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    size_t(bytes.size())) != AVIF_RESULT_OK) {
    return {};
  }
  const bool parsed = avifDecoderParse(decoder.get()) == AVIF_RESULT_OK;
  if (headerOnly) decoder->io = nullptr;  // it lives on this stack
  return parsed ? std::move(decoder) : Decoder();
}

QByteArray Bytes(const avifRWData& data) {
  return QByteArray(reinterpret_cast<const char*>(data.data), qsizetype(data.size));
}

}  // namespace

bool IsAvifFile(const QByteArray& bytes) { return HasFileTypeBrand(bytes, {"avif", "avis"}); }

QSize AvifSize(const QByteArray& bytes) {
  const Decoder decoder = Parsed(bytes, true);
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  // libavif reads a coded image whose configuration lacks its sequence header: where that lies
  // past a beginning of the file, the meta box alone says the size (the decode checks it).
  if (!decoder) return primary ? primary->Stored() : QSize();
  if (decoder->image->width > uint32_t(INT_MAX) || decoder->image->height > uint32_t(INT_MAX)) return {};
  const QSize claimed(int(decoder->image->width), int(decoder->image->height));
  return primary && primary->ispe == claimed ? primary->Stored() : claimed;
}

bool AvifDecodesDeep(const QByteArray& bytes) {
  const Decoder decoder = Parsed(bytes, true);
  if (decoder) return decoder->image->depth > 8;
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  return primary && primary->bits > 8;
}

int AvifDecodeBits(const QByteArray& bytes) {
  // dav1d's frame with its padding and the alpha plane, converted straight into the picture: the
  // peak besides the picture measured at 3.2 bytes a pixel for an 8-bit 4:2:0 48 Mpx photograph
  // (4.7 for a grid of 512-pixel tiles, whose decoders AvifDecodeHeld counts besides), taken as
  // 5; 6.4 for 10-bit samples, taken as 9.
  const Decoder decoder = Parsed(bytes, true);
  if (!decoder) {
    const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
    return primary && primary->bits > 8 ? 72 : 40;
  }
  return decoder->image->depth > 8 ? 72 : 40;
}

qint64 AvifDecodeHeld(const QByteArray& bytes) {
  // dav1d's context on one thread, and its frame's fixed part: measured at 385 KB a tile over grids
  // of 256 to 4,096 tiles (a 4,096-tile grid of 32 x 32 pixels takes 1.6 GB).
  constexpr qint64 kDecoderBytes = qint64(512) << 10;
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  return (primary ? primary->images : 1) * kDecoderBytes;
}

QImage DecodeAvif(const QByteArray& bytes) {
  const QSize size = AvifSize(bytes);
  if (size.isEmpty()) return {};
  // libavif takes the header's size for that of the coded picture: coded data of another size is
  // refused, and an 'ispe' that holds the turned size (as libheif 1.15 writes it) is put right
  // in a copy.
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  QByteArray fixed;
  if (primary && primary->coded.isValid()) {
    if (primary->coded != primary->Stored()) return {};
    if (primary->ispe != primary->coded && primary->ispeAt >= 0) {
      fixed = bytes;
      qToBigEndian(quint32(size.width()), fixed.data() + primary->ispeAt + 4);
      qToBigEndian(quint32(size.height()), fixed.data() + primary->ispeAt + 8);
    }
  }
  // A coded picture larger than its header says is refused by the AV1 decoder.
  const Decoder decoder =
      Parsed(fixed.isNull() ? bytes : fixed, false, uint32_t(qint64(size.width()) * size.height()));
  if (!decoder) return {};
  if (avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK) return {};
  avifImage* decoded = decoder->image;
  if (decoded->width != uint32_t(size.width()) || decoded->height != uint32_t(size.height())) return {};
  const bool alpha = decoded->alphaPlane != nullptr;
  // Samples of more than 8 bits come as 16-bit pictures (libavif scales them to the full range).
  const bool deep = decoded->depth > 8;
  QImage image = NewImage(size, deep    ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                                : alpha ? QImage::Format_ARGB32
                                        : QImage::Format_RGB32);
  if (image.isNull()) return {};
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, decoded);
  rgb.format = deep ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_BGRA;
  rgb.depth = deep ? 16 : 8;
  // Straight colours, as the working format keeps them (libavif premultiplies only when asked,
  // or unpremultiplies a file's premultiplied ones).
  rgb.alphaPremultiplied = AVIF_FALSE;
  rgb.pixels = image.bits();
  rgb.rowBytes = uint32_t(image.bytesPerLine());
  if (avifImageYUVToRGB(decoded, &rgb) != AVIF_RESULT_OK) return {};
  return ToWorkingFormat(std::move(image));
}

QByteArray AvifIccProfile(const QByteArray& bytes) {
  const Decoder decoder = Parsed(bytes, true);
  if (!decoder) return {};
  if (decoder->image->icc.size > 0) return Bytes(decoder->image->icc);
  // Colours named by code points (an 'nclx' box) other than sRGB's are given by their profile.
  return ProfileOfCodePoints(decoder->image->colorPrimaries, decoder->image->transferCharacteristics);
}

int AvifOrientation(const QByteArray& bytes) {
  const Decoder decoder = Parsed(bytes, true);
  if (!decoder) {
    const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
    return primary ? OrientationOfTurn(primary->angle, primary->mirror) : 1;
  }
  const avifImage* image = decoder->image;
  const int angle = (image->transformFlags & AVIF_TRANSFORM_IROT) ? image->irot.angle & 3 : 0;
  const int mirror = (image->transformFlags & AVIF_TRANSFORM_IMIR) ? image->imir.mode & 1 : -1;
  return OrientationOfTurn(angle, mirror);
}

int AvifOrientation(QIODevice& file) {
  const auto found = FromBeginning(file, [](const QByteArray& b) {
    return ReadHeifPrimary(b) ? std::optional<int>(AvifOrientation(b)) : std::optional<int>();
  });
  return found.value_or(1);
}

PhotoMeta AvifMeta(const QByteArray& bytes) {
  PhotoMeta meta = ReadMetadata(bytes);
  if (!meta.exif.isEmpty()) meta.exif = WithOrientation(meta.exif, AvifOrientation(bytes));
  // exiv2 drops a packet its XMP parser rejects; libavif hands it over as it came.
  if (meta.xmp.isEmpty()) {
    const Decoder decoder = Parsed(bytes, false);
    if (decoder) meta.xmp = Bytes(decoder->image->xmp);
  }
  return meta;
}

int AvifQuantizer(int quality) {
  if (quality <= 0) return kAvifQuantizer;
  return ((100 - qMin(quality, 100)) * 63 + 50) / 100;
}

QByteArray EncodeAvif(const QImage& source, const PhotoMeta& carried, const Stop& stop,
                      const EncoderOptions& options) {
  if (source.isNull()) return {};
  const bool alpha = HasTransparency(source);
  // A deep picture is written with 10-bit samples, which every AV1 profile holds; others with 8.
  const bool deep = IsDeep(source.format());
  const QImage pixels = deep ? ToWorkingFormat(source)
                             : source.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (pixels.isNull()) return {};
  const int deepBits = options.depth == kAvifDeepestBits ? kAvifDeepestBits : kAvifDeepBits;
  // Lossless needs the colours unsubsampled and untransformed.
  std::unique_ptr<avifImage, ImageFree> image(
      avifImageCreate(uint32_t(pixels.width()), uint32_t(pixels.height()), deep ? deepBits : 8,
                      options.lossless ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420));
  if (!image) return {};
  image->yuvRange = AVIF_RANGE_FULL;
  image->matrixCoefficients =
      options.lossless ? AVIF_MATRIX_COEFFICIENTS_IDENTITY : AVIF_MATRIX_COEFFICIENTS_BT601;
  if (carried.icc.isEmpty()) {
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  } else {
    // The profile describes the colours; the coded ones say nothing that could contradict it.
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_UNSPECIFIED;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_UNSPECIFIED;
    avifImageSetProfileICC(image.get(), reinterpret_cast<const uint8_t*>(carried.icc.constData()),
                           size_t(carried.icc.size()));
  }
  if (carried.orientation > 1 && carried.orientation <= 8) {
    const auto [angle, mirror] = TurnOfOrientation(carried.orientation);
    if (angle != 0) {
      image->transformFlags |= AVIF_TRANSFORM_IROT;
      image->irot.angle = uint8_t(angle);
    }
    if (mirror >= 0) {
      image->transformFlags |= AVIF_TRANSFORM_IMIR;
      image->imir.mode = uint8_t(mirror);
    }
  }
  if (!carried.exif.isEmpty())
    avifImageSetMetadataExif(image.get(), reinterpret_cast<const uint8_t*>(carried.exif.constData()),
                             size_t(carried.exif.size()));
  // AVIF has no place for IPTC records: they go into the XMP.
  const QByteArray xmp = XmpWithIptc(carried);
  if (!xmp.isEmpty())
    avifImageSetMetadataXMP(image.get(), reinterpret_cast<const uint8_t*>(xmp.constData()),
                            size_t(xmp.size()));
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image.get());
  rgb.format = deep ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_BGRA;
  rgb.depth = deep ? 16 : 8;
  rgb.ignoreAlpha = alpha ? AVIF_FALSE : AVIF_TRUE;
  rgb.alphaPremultiplied = AVIF_FALSE;
  rgb.pixels = const_cast<uint8_t*>(pixels.constBits());
  rgb.rowBytes = uint32_t(pixels.bytesPerLine());
  if (avifImageRGBToYUV(image.get(), &rgb) != AVIF_RESULT_OK) return {};

  std::unique_ptr<avifEncoder, EncoderFree> encoder(avifEncoderCreate());
  if (!encoder) return {};
  encoder->maxThreads = 1;  // the jobs encode several pictures side by side
  encoder->speed = kAvifSpeed;
  encoder->minQuantizer = encoder->maxQuantizer =
      options.lossless ? AVIF_QUANTIZER_LOSSLESS : AvifQuantizer(options.quality);
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = AVIF_QUANTIZER_LOSSLESS;
  // The encoder cannot be interrupted: a stop that came meanwhile abandons the picture before it.
  if (stop.Asked()) return {};
  avifRWData output = AVIF_DATA_EMPTY;
  const avifResult result = avifEncoderWrite(encoder.get(), image.get(), &output);
  QByteArray bytes = result == AVIF_RESULT_OK ? Bytes(output) : QByteArray();
  avifRWDataFree(&output);
  return bytes;
}

}  // namespace vorlanta::imaging
