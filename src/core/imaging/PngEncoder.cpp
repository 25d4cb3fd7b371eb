#include "imaging/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <vector>

#include "imaging/PixelFormat.h"

namespace vorlanta::imaging {
namespace {

// Measured on ten 6 Mpx photographs against libpng's defaults (level 6, every filter tried on
// every row): 2.8 s instead of 16.4 s, 64.2 MB instead of 60.1 MB. Photographs hold few long
// repeats, so the filter does the work and deflate's match search buys little.
constexpr int kFilter = PNG_FILTER_PAETH;
constexpr int kStrategy = Z_RLE;

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
void Flush(png_structp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// image is RGB32 or ARGB32 (not premultiplied); row holds one row when alpha is written.
bool Write(png_structp png, png_infop info, const QImage& image, bool alpha, const QByteArray& icc,
           QByteArray* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, Append, Flush);
  // A profile that libpng finds unfit is left out with a warning instead of failing the picture.
  png_set_benign_errors(png, 1);
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
    png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()), png_uint_32(image.dotsPerMeterY()),
                 PNG_RESOLUTION_METER);
  if (!icc.isEmpty())
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(icc.constData()), png_uint_32(icc.size()));
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
  png_set_compression_strategy(png, kStrategy);
  png_write_info(png, info);
  png_set_bgr(png);  // QRgb lies in memory as B, G, R, A on little-endian machines
  if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < image.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
  png_write_end(png, info);
  return true;
}

}  // namespace

QByteArray EncodePng(const QImage& input, const QByteArray& icc) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "rows are handed to libpng as B, G, R, A");
  const QImage working = ToWorkingFormat(input);
  if (working.isNull()) return {};
  const bool alpha = HasTransparency(working);
  // Only a picture with transparency needs a straight-alpha copy; an opaque one goes as it is.
  const QImage image = alpha ? working.convertToFormat(QImage::Format_ARGB32) : working;
  if (image.isNull()) return {};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  QByteArray bytes;
  const bool written = info && Write(png, info, image, alpha, icc, &bytes);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written ? bytes : QByteArray();
}

}  // namespace vorlanta::imaging
