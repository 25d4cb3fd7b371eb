#include "formats/heif/HeifCodec.h"

#include <libheif/heif.h>

#include <QRgba64>
#include <QtEndian>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "formats/heif/HeifBoxes.h"
#include "io/FileBeginning.h"
#include "picture/ColourProfile.h"
#include "picture/ExifFit.h"
#include "picture/Metadata.h"
#include "picture/PixelFormat.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
struct EncodingOptionsFree {
  void operator()(heif_encoding_options* o) const { heif_encoding_options_free(o); }
};
struct EncoderFree {
  void operator()(heif_encoder* e) const { heif_encoder_release(e); }
};

// The file read from bytes (which must outlive it) and its primary image.
struct Primary {
  std::unique_ptr<heif_context, ContextFree> context;
  std::unique_ptr<heif_image_handle, HandleFree> handle;
  explicit operator bool() const { return bool(handle); }
};

Primary Open(const QByteArray& bytes) {
  Primary file;
  file.context.reset(heif_context_alloc());
  if (!file.context) return {};
  if (heif_context_read_from_memory_without_copy(file.context.get(), bytes.constData(), size_t(bytes.size()),
                                                 nullptr)
          .code != heif_error_Ok)
    return {};
  heif_image_handle* handle = nullptr;
  if (heif_context_get_primary_image_handle(file.context.get(), &handle).code != heif_error_Ok) return {};
  file.handle.reset(handle);
  return file;
}

// The size of the primary image as it is decoded: stored, or cropped and turned by libheif.
QSize SizeOf(const HeifPrimary& t) {
  if (!t.crop) return t.Stored();
  return t.angle % 2 ? t.cropped.transposed() : t.cropped;
}

QByteArray Block(const heif_image_handle* handle, heif_item_id id) {
  QByteArray data(qsizetype(heif_image_handle_get_metadata_size(handle, id)), Qt::Uninitialized);
  if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) return {};
  return data;
}

}  // namespace

bool HasFileTypeBrand(const QByteArray& bytes, std::initializer_list<const char*> brands) {
  if (bytes.size() < 16 || std::memcmp(bytes.constData() + 4, "ftyp", 4) != 0) return false;
  const qsizetype end = qMin<qsizetype>(bytes.size(), qFromBigEndian<quint32>(bytes.constData()));
  // The major brand at 8, the minor version at 12, the compatible brands from 16 on.
  for (qsizetype at = 8; at + 4 <= end; at += at == 8 ? 8 : 4) {
    for (const char* brand : brands) {
      if (std::memcmp(bytes.constData() + at, brand, 4) == 0) return true;
    }
  }
  return false;
}

bool IsHeicFile(const QByteArray& bytes) {
  // "mif1" alone names any HEIF picture, also an AVIF one, which has a reader of its own.
  return HasFileTypeBrand(bytes, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) &&
         !HasFileTypeBrand(bytes, {"avif", "avis"});
}

// Measured from the header alone: libheif refuses a beginning of the file whose items' data
// lies beyond it.
QSize HeicSize(const QByteArray& bytes) {
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  return primary ? SizeOf(*primary) : QSize();
}

int HeicDecodeBits(const QByteArray& bytes) {
  // libde265's frame, libheif's planes and its RGBA conversion, which is copied into the picture:
  // the peak besides the picture measured at 4.0 bytes a pixel for one 8-bit 48 Mpx image (its
  // decode alone, and through a conversion), taken as 5; a grid decodes tiles, 3.3 measured besides
  // its decoders (HeicDecodeHeld), taken as 4; 11.0 for 10-bit samples, taken as 13.
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  if (primary && primary->bits > 8) return 104;
  return primary && primary->images > 1 ? 32 : 40;
}

qint64 HeicDecodeHeld(const QByteArray& bytes) {
  // A grid's tiles are decoded by libheif's threads, each with a decoder of its own: about 35 MB,
  // measured on grids of 48 and 192 tiles of 512 pixels, whatever the picture's size.
  constexpr qint64 kGridDecoders = qint64(44) << 20;
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  return primary && primary->images > 1 ? kGridDecoders : 0;
}

bool HeicDecodesDeep(const QByteArray& bytes) {
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  return primary && primary->bits > 8;
}

namespace {

// The interleaved samples of a decode (8-bit R, G, B, A, or little-endian 16-bit words of bits
// each) as a picture in the working format: straight, a deep one scaled to 16 bits.
QImage Pixels(const heif_image* decoded, QSize size, bool alpha, bool premultiplied, bool deep) {
  int stride = 0;
  const uint8_t* rgba = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
  if (!rgba) return {};
  if (!deep) {
    QImage image = NewImage(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < size.height(); ++y) {
      const uint8_t* in = rgba + qsizetype(y) * stride;
      QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < size.width(); ++x, in += 4) {
        const QRgb pixel = qRgba(in[0], in[1], in[2], alpha ? in[3] : 255);
        out[x] = alpha && premultiplied ? qUnpremultiply(pixel) : pixel;
      }
    }
    return image;
  }
  const int bits = heif_image_get_bits_per_pixel_range(decoded, heif_channel_interleaved);
  if (bits <= 8 || bits > 16) return {};
  const quint32 top = (quint32(1) << bits) - 1;
  const auto wide = [top](quint32 v) { return quint16((std::min(v, top) * 65535 + top / 2) / top); };
  QImage image = NewImage(size, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
  if (image.isNull()) return {};
  const int channels = alpha ? 4 : 3;
  for (int y = 0; y < size.height(); ++y) {
    const uint8_t* in = rgba + qsizetype(y) * stride;
    QRgba64* out = reinterpret_cast<QRgba64*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x, in += 2 * channels) {
      quint16 s[4] = {0, 0, 0, 65535};
      for (int c = 0; c < channels; ++c) s[c] = wide(quint32(in[2 * c]) | quint32(in[2 * c + 1]) << 8);
      if (alpha && premultiplied) {
        const quint32 a = s[3];
        for (int c = 0; c < 3; ++c)
          s[c] = a == 0 ? 0 : quint16((std::min<quint32>(s[c], a) * 65535 + a / 2) / a);
      }
      out[x] = QRgba64::fromRgba64(s[0], s[1], s[2], s[3]);
    }
  }
  return image;
}

}  // namespace

QImage DecodeHeic(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  if (!file || !primary) return {};
  const QSize size = SizeOf(*primary);
  if (size.isEmpty()) return {};
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) return {};
  options->ignore_transformations = !primary->crop;
  // Samples of more than 8 bits come as 16-bit pictures.
  const bool deep = primary->bits > 8;
  const bool alpha = heif_image_handle_has_alpha_channel(file.handle.get());
  options->convert_hdr_to_8bit = deep ? 0 : 1;
  const heif_chroma chroma = !deep   ? heif_chroma_interleaved_RGBA
                             : alpha ? heif_chroma_interleaved_RRGGBBAA_LE
                                     : heif_chroma_interleaved_RRGGBB_LE;
  heif_image* decodedImage = nullptr;
  if (heif_decode_image(file.handle.get(), &decodedImage, heif_colorspace_RGB, chroma, options.get()).code !=
      heif_error_Ok)
    return {};
  const std::unique_ptr<heif_image, ImageFree> decoded(decodedImage);
  if (heif_image_get_width(decoded.get(), heif_channel_interleaved) != size.width() ||
      heif_image_get_height(decoded.get(), heif_channel_interleaved) != size.height())
    return {};
  const bool premultiplied = heif_image_handle_is_premultiplied_alpha(file.handle.get());
  return ToWorkingFormat(Pixels(decoded.get(), size, alpha, premultiplied, deep));
}

int OrientationOfTurn(int angle, int mirror) {
  // Rows: angle; columns: no mirror, top to bottom, left to right.
  static constexpr int kOrientation[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  return kOrientation[angle & 3][mirror < 0 ? 0 : 1 + (mirror & 1)];
}

std::pair<int, int> TurnOfOrientation(int orientation) {
  static constexpr std::pair<int, int> kTurn[8] = {{0, -1}, {0, 1},  {2, -1}, {0, 0},
                                                   {1, 0},  {3, -1}, {1, 1},  {1, -1}};
  return orientation >= 1 && orientation <= 8 ? kTurn[orientation - 1] : kTurn[0];
}

int HeicOrientation(QIODevice& file) {
  const auto found = FromBeginning(file, ReadHeifPrimary);
  return found && !found->crop ? OrientationOfTurn(found->angle, found->mirror) : 1;
}

QByteArray HeicIccProfile(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  if (!file) return {};
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(file.handle.get());
  if (type == heif_color_profile_type_nclx) {
    // Colours named by code points other than sRGB's are given by their profile.
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(file.handle.get(), &nclx).code != heif_error_Ok || !nclx)
      return {};
    const QByteArray icc = ProfileOfCodePoints(nclx->color_primaries, nclx->transfer_characteristics);
    heif_nclx_color_profile_free(nclx);
    return icc;
  }
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(file.handle.get())),
                 Qt::Uninitialized);
  if (heif_image_handle_get_raw_color_profile(file.handle.get(), icc.data()).code != heif_error_Ok) return {};
  return icc;
}

PhotoMeta HeicMeta(const QByteArray& bytes) {
  PhotoMeta meta;
  const Primary file = Open(bytes);
  if (!file) return meta;
  const heif_image_handle* handle = file.handle.get();
  const std::optional<HeifPrimary> transforms = ReadHeifPrimary(bytes);
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
  std::vector<heif_item_id> ids(size_t(qMax(count, 0)));
  heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
  for (const heif_item_id id : ids) {
    const char* type = heif_image_handle_get_metadata_type(handle, id);
    const char* content = heif_image_handle_get_metadata_content_type(handle, id);
    if (meta.exif.isEmpty() && type && std::strcmp(type, "Exif") == 0) {
      // The block starts with the offset of the TIFF header behind these four bytes.
      const QByteArray block = Block(handle, id);
      if (block.size() < 4) continue;
      const quint32 offset = qFromBigEndian<quint32>(block.constData());
      if (offset >= quint32(block.size() - 4)) continue;
      meta.exif = block.mid(4 + qsizetype(offset));
      // Where libheif has turned the pixels, the orientation tag that repeats the turn, and the
      // sizes, are made to describe the picture as decoded.
      if (transforms && transforms->crop) meta.exif = FitExif(meta.exif, {SizeOf(*transforms), true, false});
    } else if (meta.xmp.isEmpty() && type && std::strcmp(type, "mime") == 0 && content &&
               std::strcmp(content, "application/rdf+xml") == 0) {
      meta.xmp = Block(handle, id);
    }
  }
  // Viewers of HEIF files turn by irot and imir and pass over the EXIF tag; carried into an output,
  // the tag must say that turn, or it turns the picture differently from what was shown.
  meta.exif = WithOrientation(meta.exif, transforms && !transforms->crop
                                             ? OrientationOfTurn(transforms->angle, transforms->mirror)
                                             : 1);
  return meta;
}

bool HeicEncoderPresent() { return heif_have_encoder_for_format(heif_compression_HEVC); }

namespace {

// The picture as libheif's interleaved RGB(A) samples: 8-bit, or from a deep picture
// kHeicDeepBits-bit ones in little-endian 16-bit words.
std::unique_ptr<heif_image, ImageFree> HeifPicture(const QImage& source, bool alpha) {
  const bool deep = IsDeep(source.format());
  const QImage pixels = deep
                            ? ToWorkingFormat(source)
                            : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (pixels.isNull()) return nullptr;
  const heif_chroma chroma =
      deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* imageMade = nullptr;
  if (heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB, chroma, &imageMade).code !=
      heif_error_Ok)
    return nullptr;
  std::unique_ptr<heif_image, ImageFree> image(imageMade);
  if (heif_image_add_plane(image.get(), heif_channel_interleaved, pixels.width(), pixels.height(),
                           deep ? kHeicDeepBits : 8)
          .code != heif_error_Ok)
    return nullptr;
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  if (!plane) return nullptr;
  const int channels = alpha ? 4 : 3;
  if (!deep) {
    for (int y = 0; y < pixels.height(); ++y)
      std::memcpy(plane + qsizetype(y) * stride, pixels.constScanLine(y), size_t(pixels.width()) * channels);
    return image;
  }
  constexpr quint32 top = (1u << kHeicDeepBits) - 1;
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgba64* in = reinterpret_cast<const QRgba64*>(pixels.constScanLine(y));
    uint8_t* out = plane + qsizetype(y) * stride;
    for (int x = 0; x < pixels.width(); ++x) {
      const quint16 s[4] = {in[x].red(), in[x].green(), in[x].blue(), in[x].alpha()};
      for (int c = 0; c < channels; ++c, out += 2) {
        const quint32 v = (quint32(s[c]) * top + 32767) / 65535;
        out[0] = uint8_t(v & 0xff);
        out[1] = uint8_t(v >> 8);
      }
    }
  }
  return image;
}

}  // namespace

QByteArray EncodeHeic(const QImage& source, const PhotoMeta& carried, const Stop& stop,
                      const EncoderOptions& chosen) {
  if (source.isNull() || !HeicEncoderPresent()) return {};
  const bool alpha = HasTransparency(source);
  const QSize size = source.size();
  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) return {};
  heif_encoder* encoderMade = nullptr;
  if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoderMade).code !=
      heif_error_Ok)
    return {};
  const std::unique_ptr<heif_encoder, EncoderFree> encoder(encoderMade);
  // The jobs encode one picture a core: x265's own thread pool would take every core for each,
  // and its default preset takes several seconds a photograph even so.
  if (heif_encoder_set_lossy_quality(encoder.get(), chosen.quality > 0 ? chosen.quality : kHeicQuality)
              .code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast").code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "x265:pools", "none").code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "x265:frame-threads", "1").code != heif_error_Ok)
    return {};

  const std::unique_ptr<heif_image, ImageFree> image = HeifPicture(source, alpha);
  if (!image) return {};
  if (!carried.icc.isEmpty() && heif_image_set_raw_color_profile(image.get(), "prof", carried.icc.constData(),
                                                                 size_t(carried.icc.size()))
                                        .code != heif_error_Ok)
    return {};

  // The encoder cannot be interrupted: a stop that came meanwhile abandons the picture before it.
  if (stop.Asked()) return {};
  std::unique_ptr<heif_encoding_options, EncodingOptionsFree> options(heif_encoding_options_alloc());
  if (!options) return {};
  options->image_orientation =
      heif_orientation(carried.orientation >= 1 && carried.orientation <= 8 ? carried.orientation : 1);
  heif_image_handle* handleMade = nullptr;
  if (heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &handleMade).code !=
      heif_error_Ok)
    return {};
  const std::unique_ptr<heif_image_handle, HandleFree> handle(handleMade);
  // Metadata that libheif refuses (EXIF without a TIFF header) is left out, as a damaged block
  // never fails a picture. HEIF has no place for IPTC records: they go into the XMP.
  if (!carried.exif.isEmpty())
    heif_context_add_exif_metadata(context.get(), handle.get(), carried.exif.constData(),
                                   int(carried.exif.size()));
  const QByteArray xmp = XmpWithIptc(carried);
  if (!xmp.isEmpty())
    heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.constData(), int(xmp.size()));

  QByteArray bytes;
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                       static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) return {};
  // libheif 1.15 writes the turned size into the 'ispe' of a picture with a quarter turn; the
  // format, and the readers after it, want the stored one.
  const std::optional<HeifPrimary> primary = ReadHeifPrimary(bytes);
  if (primary && primary->ispeAt >= 0 && primary->angle % 2 == 1 && primary->ispe == size.transposed()) {
    qToBigEndian(quint32(size.width()), bytes.data() + primary->ispeAt + 4);
    qToBigEndian(quint32(size.height()), bytes.data() + primary->ispeAt + 8);
  }
  return bytes;
}

}  // namespace vorlanta::imaging
