#include "formats/png/PngEncoder.h"

#include <emmintrin.h>
#include <isa-l/crc.h>
#include <png.h>
#include <zlib.h>

#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/png/PngPaeth.h"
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
  if (!static_cast<ByteStream*>(png_get_io_ptr(png))
           ->Write(reinterpret_cast<const char*>(data), qint64(length)))
    png_error(png, "not written");
}
void Flush(png_structp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// libpng's own filtering and compression of the rows, done here for speed with the same bytes:
// its Paeth filter on sixteen samples at once, the same deflate calls, the same
// 8 KB IDAT chunks. libpng narrows the window of pictures up to 16 KB of data, and filters a
// single row or column with none: those it still writes itself.
bool WritesOwnIdat(QSize size, int rowBytes) {
  return size.height() > 1 && size.width() > 1 && qint64(size.height()) * (rowBytes + 1) > 16384;
}

// libpng's png_setup_paeth_row_only. The predictor depends on the row's own samples only, not on
// what is written, so sixteen bytes go at once (SSE2, which every x86-64 has).

void Paeth(const uchar* cur, const uchar* prev, int n, int bpp, uchar* out) {
  for (int i = 0; i < bpp; ++i) out[i] = uchar(cur[i] - prev[i]);
  int i = bpp;
  const __m128i zero = _mm_setzero_si128();
  const auto load = [](const uchar* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  for (; i + 16 <= n; i += 16) {
    const __m128i x = load(cur + i), a = load(cur + i - bpp), b = load(prev + i), c = load(prev + i - bpp);
    const __m128i low =
        PaethOf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high =
        PaethOf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(x, _mm_packus_epi16(low, high)));
  }
  for (; i < n; ++i) out[i] = uchar(cur[i] - PaethOf(cur[i - bpp], prev[i], prev[i - bpp]));
}

// A row of the working format as PNG's samples: R, G, B (and A), 16-bit ones big-endian.
void Samples(const uchar* line, int width, QImage::Format format, bool alpha, uchar* out) {
  if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32) {
    for (int x = 0; x < width; ++x, line += 4) {
      *out++ = line[2];
      *out++ = line[1];
      *out++ = line[0];
      if (alpha) *out++ = line[3];
    }
    return;
  }
  const auto* words = reinterpret_cast<const quint16*>(line);
  for (int x = 0; x < width; ++x, words += 4) {
    for (int c = 0; c < (alpha ? 4 : 3); ++c) {
      *out++ = uchar(words[c] >> 8);
      *out++ = uchar(words[c]);
    }
  }
}

bool AppendChunk(ByteStream& out, const char* type, const uchar* data, size_t length) {
  uchar head[8];
  qToBigEndian<quint32>(quint32(length), head);
  std::memcpy(head + 4, type, 4);
  uchar tail[4];
  qToBigEndian<quint32>(crc32_gzip_refl(crc32_gzip_refl(0, head + 4, 4), data, length), tail);
  return out.Write(reinterpret_cast<const char*>(head), 8) &&
         out.Write(reinterpret_cast<const char*>(data), qint64(length)) &&
         out.Write(reinterpret_cast<const char*>(tail), 4);
}

struct Deflater {
  z_stream z{};
  bool open = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, kStrategy) == Z_OK;
  ~Deflater() {
    if (open) deflateEnd(&z);
  }
};

// The IDAT chunks and IEND, from the rows; false when a row cannot be read or stop is asked.
bool WriteIdat(RowReader& rows, bool alpha, const Stop& stop, ByteStream& out) {
  const QSize size = rows.Size();
  const bool deep = IsDeep(rows.Format());
  const int bpp = (alpha ? 4 : 3) * (deep ? 2 : 1);
  const int rowBytes = size.width() * bpp;
  const size_t n = size_t(rowBytes);
  std::vector<uchar> previous(n), current(n), filtered(n + 1);
  std::vector<uchar> chunk(8192);  // libpng's PNG_ZBUF_SIZE
  filtered[0] = PNG_FILTER_VALUE_PAETH;
  Deflater d;
  if (!d.open) return false;
  d.z.next_out = chunk.data();
  d.z.avail_out = uInt(chunk.size());
  for (int y = 0; y <= size.height(); ++y) {
    const bool last = y == size.height();
    if (!last) {
      const uchar* line = rows.Row(y);
      if (!line || stop.Asked()) return false;
      Samples(line, size.width(), rows.Format(), alpha, current.data());
      Paeth(current.data(), previous.data(), rowBytes, bpp, filtered.data() + 1);
      current.swap(previous);
      d.z.next_in = filtered.data();
      d.z.avail_in = uInt(filtered.size());
    }
    for (;;) {
      const int result = deflate(&d.z, last ? Z_FINISH : Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return false;
      if ((d.z.avail_out == 0 || result == Z_STREAM_END) && d.z.avail_out < chunk.size()) {
        if (!AppendChunk(out, "IDAT", chunk.data(), chunk.size() - d.z.avail_out)) return false;
        d.z.next_out = chunk.data();
        d.z.avail_out = uInt(chunk.size());
      }
      if (result == Z_STREAM_END || (!last && d.z.avail_in == 0)) break;
    }
  }
  return AppendChunk(out, "IEND", nullptr, 0);
}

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
           const Stop& stop, ByteStream* out) {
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
  if (WritesOwnIdat(size, size.width() * (alpha ? 4 : 3) * (deep ? 2 : 1)))
    return WriteIdat(rows, alpha, stop, *out) && rows.Finish();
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

bool Encode(RowReader& rows, bool alpha, QSize dpm, const PhotoMeta& carried, const Stop& stop,
            ByteStream& out) {
  const Chunks chunks{&carried.icc, &carried.exif, &carried.xmp,
                      carried.iptc.isEmpty() ? QByteArray() : PngIptcProfile(carried.iptc)};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && Write(png, info, rows, alpha, dpm, chunks, stop, &out);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return written;
}

}  // namespace

bool EncodePng(const QImage& input, const PhotoMeta& carried, const Stop& stop, ByteStream& out) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "rows are handed to libpng as B, G, R, A");
  // The working layouts go as they are (an opaque picture's alpha is dropped), 16 bits a channel
  // kept; others take a straight-alpha copy in one of them.
  const QImage::Format format = input.format();
  const bool working = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_RGBX64 || format == QImage::Format_RGBA64;
  const QImage image = working ? input : ToWorkingFormat(input);
  if (image.isNull()) return false;
  const bool alpha = HasTransparency(image);
  ImageRows rows(image);
  return Encode(rows, alpha, OutputDotsPerMetre(carried.dpi), carried, stop, out);
}

bool EncodePng(RowReader& rows, const PhotoMeta& carried, const Stop& stop, ByteStream& out) {
  // Whether rows with an alpha channel hold transparency is known only once all are read.
  if (rows.Format() != QImage::Format_RGB32) return false;
  return Encode(rows, false, OutputDotsPerMetre(carried.dpi), carried, stop, out);
}

QByteArray EncodePng(const QImage& image, const PhotoMeta& carried, const Stop& stop) {
  ByteArrayStream out;
  return EncodePng(image, carried, stop, out) ? out.Take() : QByteArray();
}

QByteArray EncodePng(RowReader& rows, const PhotoMeta& carried, const Stop& stop) {
  ByteArrayStream out;
  return EncodePng(rows, carried, stop, out) ? out.Take() : QByteArray();
}

}  // namespace vorlanta::imaging
