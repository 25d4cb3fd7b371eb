#include "formats/png/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <vector>

#include "picture/Metadata.h"
#include "picture/PixelFormat.h"
#include "picture/Resolution.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {
namespace {

// Measured on ten 6 Mpx photographs against libpng's defaults (level 6, every filter tried on
// every row): 2.8 s instead of 16.4 s, 64.2 MB instead of 60.1 MB. Photographs hold few long
// repeats, so the filter does the work and deflate's match search buys little.
constexpr int kFilter = PNG_FILTER_PAETH;
constexpr int kStrategy = Z_RLE;

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
void Flush(png_structp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// What goes into the chunks besides the pixels, made before libpng may jump.
struct Chunks {
  const QByteArray* icc;
  const QByteArray* exif;
  const QByteArray* xmp;
  QByteArray iptcProfile;
};

void SetText(png_text* text, int compression, const char* key, const QByteArray& value) {
  text->compression = compression;
  text->key = const_cast<char*>(key);
  text->text = const_cast<char*>(value.constData());
  if (compression == PNG_ITXT_COMPRESSION_NONE)
    text->itxt_length = size_t(value.size());
  else
    text->text_length = size_t(value.size());
}

void SetChunks(png_structp png, png_infop info, const Chunks& chunks) {
  if (!chunks.exif->isEmpty())
    png_set_eXIf_1(png, info, png_uint_32(chunks.exif->size()),
                   reinterpret_cast<png_bytep>(const_cast<char*>(chunks.exif->constData())));
  png_text texts[2] = {};
  int n = 0;
  if (!chunks.xmp->isEmpty())
    SetText(&texts[n++], PNG_ITXT_COMPRESSION_NONE, "XML:com.adobe.xmp", *chunks.xmp);
  if (!chunks.iptcProfile.isEmpty())
    SetText(&texts[n++], PNG_TEXT_COMPRESSION_zTXt, "Raw profile type iptc", chunks.iptcProfile);
  if (n > 0) png_set_text(png, info, texts, n);
}

// rows are RGB32 or ARGB32 (not premultiplied), or RGBX64 or RGBA64 for 16 bits a channel; an
// opaque picture's alpha is dropped. dpm: the resolution in dots per metre, 0 when none.
bool Write(png_structp png, png_infop info, RowReader& rows, bool alpha, QSize dpm, const Chunks& chunks,
           const Stop& stop, QByteArray* out) {
  const bool deep = IsDeep(rows.Format());
  if (setjmp(png_jmpbuf(png))) return false;
  const QSize size = rows.Size();
  png_set_write_fn(png, out, Append, Flush);
  // A profile that libpng finds unfit is left out with a warning instead of failing the picture.
  png_set_benign_errors(png, 1);
  png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), deep ? 16 : 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (dpm.width() > 0 && dpm.height() > 0)
    png_set_pHYs(png, info, png_uint_32(dpm.width()), png_uint_32(dpm.height()), PNG_RESOLUTION_METER);
  if (!chunks.icc->isEmpty())
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(chunks.icc->constData()), png_uint_32(chunks.icc->size()));
  SetChunks(png, info, chunks);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kFilter);
  png_set_compression_strategy(png, kStrategy);
  png_write_info(png, info);
  if (deep)
    png_set_swap(png);  // QRgba64 holds R, G, B, A as native 16-bit words; PNG's are big-endian
  else
    png_set_bgr(png);  // QRgb lies in memory as B, G, R, A on little-endian machines
  if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < size.height(); ++y) {
    const uchar* line = rows.Row(y);
    if (!line || stop.Asked()) return false;
    png_write_row(png, const_cast<png_bytep>(line));
  }
  // Every chunk went before the pixels; given info, libpng 1.6.39 writes eXIf a second time.
  png_write_end(png, nullptr);
  return rows.Finish();
}

QByteArray Encode(RowReader& rows, bool alpha, QSize dpm, const PhotoMeta& carried, const Stop& stop) {
  const Chunks chunks{&carried.icc, &carried.exif, &carried.xmp,
                      carried.iptc.isEmpty() ? QByteArray() : PngIptcProfile(carried.iptc)};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  QByteArray bytes;
  // Room for the worst case, taken once: pages never written are never resident, where growing
  // by doubling would copy the file over and over and hold up to twice its size.
  const int sampleBytes = IsDeep(rows.Format()) ? 2 : 1;
  bytes.reserve(qsizetype(qint64(rows.Size().width()) * rows.Size().height() * (alpha ? 4 : 3) * sampleBytes *
                              101 / 100 +
                          (64 << 10)));
  const bool written = info && Write(png, info, rows, alpha, dpm, chunks, stop, &bytes);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written ? bytes : QByteArray();
}

}  // namespace

QByteArray EncodePng(const QImage& input, const PhotoMeta& carried, const Stop& stop) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "rows are handed to libpng as B, G, R, A");
  // The working layouts go as they are (an opaque picture's alpha is dropped), 16 bits a channel
  // kept; others take a straight-alpha copy in one of them.
  const QImage::Format format = input.format();
  const bool working = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64;
  const QImage image = working ? input : ToWorkingFormat(input);
  if (image.isNull()) return {};
  const bool alpha = HasTransparency(image);
  ImageRows rows(image);
  return Encode(rows, alpha, OutputDotsPerMetre(carried.dpi), carried, stop);
}

QByteArray EncodePng(RowReader& rows, const PhotoMeta& carried, const Stop& stop) {
  // Whether rows with an alpha channel hold transparency is known only once all are read.
  if (rows.Format() != QImage::Format_RGB32) return {};
  return Encode(rows, false, OutputDotsPerMetre(carried.dpi), carried, stop);
}

}  // namespace vorlanta::imaging
