#include "formats/png/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "formats/PictureTypes.h"
#include "picture/Picture.h"
#include "picture/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

struct Input {
  const QByteArray* bytes;
  qsizetype at;
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* in = static_cast<Input*>(png_get_io_ptr(png));
  if (qsizetype(length) > in->bytes->size() - in->at) png_error(png, "truncated");
  std::memcpy(data, in->bytes->constData() + in->at, length);
  in->at += qsizetype(length);
}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

struct Reader {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Separate from DecodePng so that no object with a destructor lives across setjmp.
bool Read(png_structp png, png_infop info, Input* in, QImage* image, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, in, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (quint64(width) * height > quint64(kMaxPixels)) return false;
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  QImage::Format format;
  png_set_expand(png);  // palettes, grey below 8 bits and tRNS become channels
  if (depth == 16) {
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_swap(png);  // QImage's 16-bit formats hold native-endian channels
    if (type == PNG_COLOR_TYPE_GRAY && !alpha) {
      format = QImage::Format_Grayscale16;
    } else {
      if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
      if (!alpha) png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
      format = alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
    }
  } else {
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
      png_set_bgr(png);  // ARGB32 is B, G, R, A in memory
      if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else {
      png_set_swap_alpha(png);
      if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *image = NewImage(QSize(int(width), int(height)), format);
  if (image->isNull() || png_get_rowbytes(png, info) > size_t(image->bytesPerLine())) return false;
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = image->scanLine(int(y));
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

QImage DecodePng(const QByteArray& bytes) {
  Reader reader;
  if (!reader.info) return {};
  Input in{&bytes, 0};
  QImage image;
  std::vector<png_bytep> rows;
  return Read(reader.png, reader.info, &in, &image, &rows) ? image : QImage();
}

}  // namespace vorlanta::imaging
