#include "imaging/HeifReader.h"

#include <libheif/heif.h>

#include <QtEndian>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/ExifFit.h"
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

// The size as libheif decodes it: turned by the file's rotation and mirror.
QSize SizeOf(const heif_image_handle* handle) {
  return QSize(heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));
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
  return file ? SizeOf(file.handle.get()) : QSize();
}

int HeicDecodeBits(const QByteArray& bytes) {
  // libde265's frames, libheif's planes and its RGBA conversion: measured at about 10 bytes a pixel
  // for an 8-bit photograph, taken as 12; deeper samples take twice the planes.
  const Primary file = Open(bytes);
  return file && heif_image_handle_get_luma_bits_per_pixel(file.handle.get()) > 8 ? 160 : 96;
}

QImage DecodeHeic(const QByteArray& bytes) {
  const Primary file = Open(bytes);
  if (!file) return {};
  const QSize size = SizeOf(file.handle.get());
  if (size.isEmpty()) return {};
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) return {};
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
      // libheif has turned the pixels by the file's rotation, which an orientation tag repeats:
      // the tag, and the sizes, are made to describe the picture as decoded.
      if (offset < quint32(block.size() - 4))
        meta.exif = FitExif(block.mid(4 + qsizetype(offset)), {SizeOf(handle), true, false});
    } else if (meta.xmp.isEmpty() && type && std::strcmp(type, "mime") == 0 && content &&
               std::strcmp(content, "application/rdf+xml") == 0) {
      meta.xmp = Block(handle, id);
    }
  }
  return meta;
}

}  // namespace vorlanta::imaging
