#include "imaging/HeifCodec.h"

#include <libheif/heif.h>

#include <QtEndian>
#include <cstring>
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/ExifFit.h"
#include "imaging/FileBeginning.h"
#include "imaging/Metadata.h"
#include "imaging/PixelFormat.h"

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

quint32 Be32(const QByteArray& b, qsizetype at) { return qFromBigEndian<quint32>(b.constData() + at); }
quint16 Be16(const QByteArray& b, qsizetype at) { return qFromBigEndian<quint16>(b.constData() + at); }

// Calls visit(type, begin, end) for each box of b within [at, end), the payloads' bounds, until
// it returns false. False when a box does not fit.
template <typename Visit>
bool ForEachBox(const QByteArray& b, qsizetype at, qsizetype end, Visit visit) {
  while (at + 8 <= end) {
    quint64 size = Be32(b, at);
    qsizetype header = 8;
    if (size == 1) {
      if (at + 16 > end) return false;
      size = quint64(Be32(b, at + 8)) << 32 | Be32(b, at + 12);
      header = 16;
    } else if (size == 0) {
      size = quint64(end - at);
    }
    if (size < quint64(header) || size > quint64(end - at)) return false;
    if (!visit(b.mid(at + 4, 4), at + header, at + qsizetype(size))) return true;
    at += qsizetype(size);
  }
  return true;
}

// What the header says of the primary image's transformations.
struct Transforms {
  bool found = false;  // the meta box with the primary item and its properties was read
  int angle = 0;       // irot: quarter turns anti-clockwise
  int mirror = -1;     // imir: 0 top to bottom, 1 left to right; -1 none
  bool crop = false;   // clap
  QSize cropped;       // its clean aperture, rounded as libheif rounds it
};

Transforms PrimaryTransforms(const QByteArray& b) {
  Transforms t;
  qsizetype metaBegin = -1, metaEnd = -1;
  ForEachBox(b, 0, b.size(), [&](const QByteArray& type, qsizetype begin, qsizetype end) {
    if (type != "meta") return true;
    metaBegin = begin + 4;  // a full box: version and flags first
    metaEnd = end;
    return false;
  });
  if (metaBegin < 0) return t;
  qint64 primary = -1;
  // ipco's boxes, from index 1 on: type and payload bounds.
  std::vector<std::pair<QByteArray, std::pair<qsizetype, qsizetype>>> typed;
  std::vector<int> associated;
  qsizetype ipmaBegin = -1, ipmaEnd = -1;
  ForEachBox(b, metaBegin, metaEnd, [&](const QByteArray& type, qsizetype begin, qsizetype end) {
    if (type == "pitm" && end - begin >= 6) primary = b[begin] == 0 ? Be16(b, begin + 4) : end - begin >= 8 ? Be32(b, begin + 4) : -1;
    if (type != "iprp") return true;
    ForEachBox(b, begin, end, [&](const QByteArray& inner, qsizetype from, qsizetype to) {
      if (inner == "ipco") {
        ForEachBox(b, from, to, [&](const QByteArray& property, qsizetype p, qsizetype q) {
          typed.push_back({property, {p, q}});
          return typed.size() < 4096;
        });
      } else if (inner == "ipma" && ipmaBegin < 0) {
        ipmaBegin = from;
        ipmaEnd = to;
      }
      return true;
    });
    return true;
  });
  if (primary < 0 || ipmaBegin < 0 || ipmaEnd - ipmaBegin < 8) return t;
  const int version = b[ipmaBegin];
  const bool wideIndex = b[ipmaBegin + 3] & 1;
  quint32 entries = Be32(b, ipmaBegin + 4);
  qsizetype at = ipmaBegin + 8;
  for (; entries > 0; --entries) {
    const qsizetype idSize = version < 1 ? 2 : 4;
    if (at + idSize + 1 > ipmaEnd) return t;
    const qint64 id = version < 1 ? Be16(b, at) : Be32(b, at);
    const int count = quint8(b[at + idSize]);
    at += idSize + 1;
    if (at + count * (wideIndex ? 2 : 1) > ipmaEnd) return t;
    for (int i = 0; i < count; ++i, at += wideIndex ? 2 : 1) {
      const int index = wideIndex ? Be16(b, at) & 0x7FFF : quint8(b[at]) & 0x7F;
      if (id == primary && index > 0) associated.push_back(index);
    }
    if (id == primary) break;
  }
  for (const int index : associated) {
    if (size_t(index) > typed.size()) return t;
    const auto& [type, bounds] = typed[size_t(index) - 1];
    const auto [p, q] = bounds;
    if (type == "irot" && q > p) t.angle = b[p] & 3;
    if (type == "imir" && q > p) t.mirror = b[p] & 1;
    if (type == "clap" && q - p >= 16) {
      t.crop = true;
      // Width and height as fractions; libheif rounds them half up.
      const auto rounded = [&](qsizetype at) {
        const qint64 n = qint32(Be32(b, at)), d = qint32(Be32(b, at + 4));
        return d > 0 && n >= 0 ? int(qMin<qint64>((n + d / 2) / d, INT_MAX)) : 0;
      };
      t.cropped = QSize(rounded(p), rounded(p + 8));
    }
  }
  t.found = true;
  return t;
}

// The size of the primary image as it is decoded: stored, or cropped and turned by libheif.
QSize SizeOf(const heif_image_handle* handle, const Transforms& t) {
  if (!t.crop) return QSize(heif_image_handle_get_ispe_width(handle), heif_image_handle_get_ispe_height(handle));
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

QSize HeicSize(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  const Transforms transforms = PrimaryTransforms(bytes);
  return file && transforms.found ? SizeOf(file.handle.get(), transforms) : QSize();
}

int HeicDecodeBits(const QByteArray& bytes) {
  // libde265's frames, libheif's planes and its RGBA conversion: measured at about 10 bytes a pixel
  // for an 8-bit photograph, taken as 12; deeper samples take twice the planes.
  const Primary file = Open(bytes);
  return file && heif_image_handle_get_luma_bits_per_pixel(file.handle.get()) > 8 ? 160 : 96;
}

QImage DecodeHeic(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  const Transforms transforms = PrimaryTransforms(bytes);
  if (!file || !transforms.found) return {};
  const QSize size = SizeOf(file.handle.get(), transforms);
  if (size.isEmpty()) return {};
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) return {};
  options->ignore_transformations = !transforms.crop;
  options->convert_hdr_to_8bit = 1;
  heif_image* decodedImage = nullptr;
  if (heif_decode_image(file.handle.get(), &decodedImage, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                        options.get())
          .code != heif_error_Ok)
    return {};
  const std::unique_ptr<heif_image, ImageFree> decoded(decodedImage);
  if (heif_image_get_width(decoded.get(), heif_channel_interleaved) != size.width() ||
      heif_image_get_height(decoded.get(), heif_channel_interleaved) != size.height())
    return {};
  int stride = 0;
  const uint8_t* rgba = heif_image_get_plane_readonly(decoded.get(), heif_channel_interleaved, &stride);
  if (!rgba) return {};
  const bool alpha = heif_image_handle_has_alpha_channel(file.handle.get());
  const bool premultiplied = heif_image_handle_is_premultiplied_alpha(file.handle.get());
  QImage image = NewImage(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < size.height(); ++y) {
    const uint8_t* in = rgba + qsizetype(y) * stride;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x, in += 4) {
      const QRgb pixel = qRgba(in[0], in[1], in[2], alpha ? in[3] : 255);
      out[x] = alpha && !premultiplied ? qPremultiply(pixel) : pixel;
    }
  }
  return ToWorkingFormat(std::move(image));
}

int OrientationOfTurn(int angle, int mirror) {
  // Rows: angle; columns: no mirror, top to bottom, left to right.
  static constexpr int kOrientation[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  return kOrientation[angle & 3][mirror < 0 ? 0 : 1 + (mirror & 1)];
}

int HeicOrientation(QIODevice& file) {
  const auto found = FromBeginning(file, [](const QByteArray& b) {
    const Transforms t = PrimaryTransforms(b);
    return t.found ? std::optional<Transforms>(t) : std::optional<Transforms>();
  });
  return found && !found->crop ? OrientationOfTurn(found->angle, found->mirror) : 1;
}

QByteArray HeicIccProfile(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  if (!file) return {};
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(file.handle.get());
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(file.handle.get())), Qt::Uninitialized);
  if (heif_image_handle_get_raw_color_profile(file.handle.get(), icc.data()).code != heif_error_Ok) return {};
  return icc;
}

PhotoMeta HeicMeta(const QByteArray& bytes) {
  PhotoMeta meta;
  const Primary file = Open(bytes);
  if (!file) return meta;
  const heif_image_handle* handle = file.handle.get();
  const Transforms transforms = PrimaryTransforms(bytes);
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
      if (transforms.crop) meta.exif = FitExif(meta.exif, {SizeOf(handle, transforms), true, false});
    } else if (meta.xmp.isEmpty() && type && std::strcmp(type, "mime") == 0 && content &&
               std::strcmp(content, "application/rdf+xml") == 0) {
      meta.xmp = Block(handle, id);
    }
  }
  // Viewers of HEIF files turn by irot and imir and pass over the EXIF tag; carried into an output,
  // the tag must say that turn, or it turns the picture differently from what was shown.
  meta.exif = WithOrientation(meta.exif, transforms.found && !transforms.crop
                                             ? OrientationOfTurn(transforms.angle, transforms.mirror)
                                             : 1);
  return meta;
}

bool HeicEncoderPresent() { return heif_have_encoder_for_format(heif_compression_HEVC); }

QByteArray EncodeHeic(const QImage& source, const PhotoMeta& carried) {
  if (source.isNull() || !HeicEncoderPresent()) return {};
  const bool alpha = HasTransparency(source);
  const QImage pixels = source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (pixels.isNull()) return {};
  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  if (!context) return {};
  heif_encoder* encoderMade = nullptr;
  if (heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &encoderMade).code != heif_error_Ok)
    return {};
  const std::unique_ptr<heif_encoder, EncoderFree> encoder(encoderMade);
  // The jobs encode one picture a core: x265's own thread pool would take every core for each,
  // and its default preset takes several seconds a photograph even so.
  if (heif_encoder_set_lossy_quality(encoder.get(), kHeicQuality).code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "preset", "ultrafast").code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "x265:pools", "none").code != heif_error_Ok ||
      heif_encoder_set_parameter_string(encoder.get(), "x265:frame-threads", "1").code != heif_error_Ok)
    return {};

  heif_image* imageMade = nullptr;
  if (heif_image_create(pixels.width(), pixels.height(), heif_colorspace_RGB,
                        alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &imageMade)
          .code != heif_error_Ok)
    return {};
  const std::unique_ptr<heif_image, ImageFree> image(imageMade);
  if (heif_image_add_plane(image.get(), heif_channel_interleaved, pixels.width(), pixels.height(), 8).code !=
      heif_error_Ok)
    return {};
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  if (!plane) return {};
  const size_t rowBytes = size_t(pixels.width()) * (alpha ? 4 : 3);
  for (int y = 0; y < pixels.height(); ++y)
    std::memcpy(plane + qsizetype(y) * stride, pixels.constScanLine(y), rowBytes);
  if (!carried.icc.isEmpty() &&
      heif_image_set_raw_color_profile(image.get(), "prof", carried.icc.constData(), size_t(carried.icc.size()))
              .code != heif_error_Ok)
    return {};

  heif_image_handle* handleMade = nullptr;
  if (heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &handleMade).code !=
      heif_error_Ok)
    return {};
  const std::unique_ptr<heif_image_handle, HandleFree> handle(handleMade);
  // Metadata that libheif refuses (EXIF without a TIFF header) is left out, as a damaged block
  // never fails a picture. HEIF has no place for IPTC records: they go into the XMP.
  if (!carried.exif.isEmpty())
    heif_context_add_exif_metadata(context.get(), handle.get(), carried.exif.constData(), int(carried.exif.size()));
  const QByteArray xmp = XmpWithIptc(carried);
  if (!xmp.isEmpty()) heif_context_add_XMP_metadata(context.get(), handle.get(), xmp.constData(), int(xmp.size()));

  QByteArray bytes;
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* out) {
                       static_cast<QByteArray*>(out)->append(static_cast<const char*>(data), qsizetype(size));
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  if (heif_context_write(context.get(), &writer, &bytes).code != heif_error_Ok) return {};
  return bytes;
}

}  // namespace vorlanta::imaging
