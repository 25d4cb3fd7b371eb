// The PNG reader over files that libpng writes here: every colour type and depth, interlaced or not,
// its data split over many IDAT chunks; the whole decode against Qt's own reader, the rows against
// the whole decode, and damaged data failing as zlib made it fail.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/PictureTypes.h"
#include "formats/png/PngEncoder.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

struct Kind {
  const char* name;
  int colour;  // PNG_COLOR_TYPE_...
  int depth;
  bool trns;
};

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<QByteArray*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
void Flush(png_structp) {}

// What write makes libpng write; empty when libpng fails (the test's data never makes it).
QByteArray Libpng(const std::function<void(png_structp, png_infop)>& write) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, Flush);
  write(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A size and a pattern that no filter turns into runs; chunks of 300 bytes, so that rows and
// stored blocks straddle IDAT chunks.
QByteArray WritePng(const Kind& kind, bool interlaced, QSize size = {37, 29}) {
  return Libpng([&](png_structp png, png_infop info) {
    png_set_compression_buffer_size(png, 300);
    png_set_IHDR(png, info, png_uint_32(size.width()), png_uint_32(size.height()), kind.depth, kind.colour,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * i)};
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 1 << std::min(kind.depth, 4));
    png_byte alphas[3] = {0, 128, 255};
    png_color_16 key{};
    key.red = key.green = key.blue = key.gray = 3;
    if (kind.trns) png_set_tRNS(png, info, alphas, 3, &key);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const int rowBytes = int(png_get_rowbytes(png, info));
    const int samples = size.width() * channels;
    std::vector<std::vector<png_byte>> rows(size_t(size.height()), std::vector<png_byte>(size_t(rowBytes)));
    const int top = (1 << std::min(kind.depth, kind.colour == PNG_COLOR_TYPE_PALETTE ? 4 : 16)) - 1;
    for (int y = 0; y < size.height(); ++y) {
      for (int s = 0; s < samples; ++s) {
        const unsigned v = unsigned((s * 7919 + y * 104729 + s * y * 31) % (top + 1));
        png_byte* row = rows[size_t(y)].data();
        if (kind.depth == 16) {
          row[2 * s] = png_byte(v >> 8);
          row[2 * s + 1] = png_byte(v);
        } else if (kind.depth == 8) {
          row[s] = png_byte(v);
        } else {
          const int per = 8 / kind.depth, shift = 8 - kind.depth * (s % per + 1);
          row[s / per] = png_byte(row[s / per] | (v << shift));
        }
      }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
  });
}

// Qt's reader gives a keyed grey's transparent pixels as 0, where ours keeps their colour.
QImage Cleared(QImage image) {
  if (image.format() != QImage::Format_ARGB32) return image;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(line[x]) == 0) line[x] = 0;
  }
  return image;
}

const PictureType& Png() { return *TypeOf(Format::Png); }

std::optional<TypeHeader> Measured(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return Png().decoder.measure(buffer);
}

QImage Decoded(const QByteArray& bytes) { return Png().decoder.decode(bytes, DecodeOptions(), Stop()); }
std::unique_ptr<RowReader> Rows(const QByteArray& bytes) {
  return Png().decoder.rows(bytes, 8, QRect(), DecodeOptions(), Stop());
}

// Whether every row (those in skip passed over) matches the whole decode and the end is read.
bool RowsMatch(RowReader& rows, const QImage& whole, int skip = 1) {
  if (rows.Size() != whole.size() || rows.Format() != whole.format()) return false;
  for (int y = 0; y < whole.height(); y += skip) {
    const uchar* line = rows.Row(y);
    if (!line || std::memcmp(line, whole.constScanLine(y), size_t(whole.width()) * 4) != 0) return false;
  }
  return rows.Finish();
}

TEST(Png, EveryKindDecodesAsQtReadsItAndOpaqueOnesComeAsRows) {
  const Kind kinds[] = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
      {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, true},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false},
      {"palette 8 alphas", PNG_COLOR_TYPE_PALETTE, 8, true},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
      {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, true},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
      {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
  };
  for (const Kind& kind : kinds) {
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (interlaced ? " interlaced" : ""));
      const QByteArray bytes = WritePng(kind, interlaced);
      ASSERT_FALSE(bytes.isEmpty());
      const QImage whole = Decoded(bytes);
      ASSERT_FALSE(whole.isNull());
      const QImage qt = QImage::fromData(bytes, "png");
      const QImage::Format common = kind.depth == 16 ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
      EXPECT_EQ(Cleared(whole.convertToFormat(common)), Cleared(qt.convertToFormat(common)));
      const bool opaque8 = kind.depth <= 8 && !kind.trns && !(kind.colour & PNG_COLOR_MASK_ALPHA);
      const std::optional<TypeHeader> header = Measured(bytes);
      ASSERT_TRUE(header);
      EXPECT_EQ(header->wholeOnly, !opaque8);
      const std::unique_ptr<RowReader> rows = Rows(bytes);
      ASSERT_EQ(bool(rows), opaque8);
      if (rows) EXPECT_TRUE(RowsMatch(*rows, whole));
    }
  }
}

TEST(Png, RowsPassedOverAreReadTheEndCheckedAndRegionsCut) {
  for (bool interlaced : {false, true}) {
    const QByteArray bytes = WritePng({"rgb", PNG_COLOR_TYPE_RGB, 8, false}, interlaced, {300, 200});
    const QImage whole = Decoded(bytes);
    std::unique_ptr<RowReader> rows = Rows(bytes);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(RowsMatch(*rows, whole, 7)) << interlaced;
    // Rows asked for again or above the last one asked for are refused.
    rows = Rows(bytes);
    ASSERT_TRUE(rows->Row(50));
    EXPECT_TRUE(rows->Row(50));
    EXPECT_FALSE(rows->Row(49));
    // Finish alone reads the rest.
    rows = Rows(bytes);
    EXPECT_TRUE(rows->Finish());
    // A region, as rows and decoded alone; one past the picture is refused.
    ASSERT_TRUE(Measured(bytes)->region);
    for (const QRect region : {QRect(0, 0, 300, 1), QRect(17, 33, 101, 99), QRect(299, 199, 1, 1)}) {
      rows = Png().decoder.rows(bytes, 8, region, DecodeOptions(), Stop());
      ASSERT_TRUE(rows);
      EXPECT_TRUE(RowsMatch(*rows, whole.copy(region)));
      EXPECT_EQ(Png().decoder.decodeRegion(bytes, region, DecodeOptions(), Stop()), whole.copy(region));
    }
    EXPECT_FALSE(Png().decoder.rows(bytes, 8, QRect(250, 0, 51, 10), DecodeOptions(), Stop()));
    EXPECT_TRUE(Png().decoder.decodeRegion(bytes, QRect(0, 150, 10, 51), DecodeOptions(), Stop()).isNull());
  }
}

// The chunks of a file, and a file made of chunks again (each with its CRC).
struct Chunk {
  QByteArray type, data;
};
std::vector<Chunk> Chunks(const QByteArray& file) {
  std::vector<Chunk> chunks;
  for (qsizetype at = 8; at + 12 <= file.size();) {
    const qsizetype n = qFromBigEndian<quint32>(file.constData() + at);
    chunks.push_back({file.mid(at + 4, 4), file.mid(at + 8, n)});
    at += 12 + n;
  }
  return chunks;
}
QByteArray ChunkBytes(const Chunk& c) {
  QByteArray out(4, '\0');
  qToBigEndian<quint32>(quint32(c.data.size()), out.data());
  out += c.type + c.data;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(out.constData() + 4), uInt(out.size() - 4));
  QByteArray tail(4, '\0');
  qToBigEndian<quint32>(quint32(crc), tail.data());
  return out + tail;
}
// The file with its image data (every IDAT chunk's joined) replaced by data, split into pieces.
QByteArray WithData(const QByteArray& file, const QByteArray& data, int piece = 1000) {
  QByteArray out = file.left(8);
  bool done = false;
  for (const Chunk& c : Chunks(file)) {
    if (c.type != "IDAT") {
      out += ChunkBytes(c);
    } else if (!done) {
      for (qsizetype at = 0; at < data.size(); at += piece) out += ChunkBytes({"IDAT", data.mid(at, piece)});
      done = true;
    }
  }
  return out;
}

TEST(Png, DamagedImageDataFailsAsItDidAndSoundOddsDecode) {
  const QByteArray file = WritePng({"rgb", PNG_COLOR_TYPE_RGB, 8, false}, false, {300, 200});
  QByteArray data;
  for (const Chunk& c : Chunks(file))
    if (c.type == "IDAT") data += c.data;
  const auto flipped = [&](qsizetype at, char bits) {
    QByteArray d = data;
    d[at] = char(d[at] ^ bits);
    return WithData(file, d);
  };
  QByteArray badCrc = WithData(file, data);
  const qsizetype idat = badCrc.indexOf("IDAT");
  badCrc[idat + 10] = char(badCrc[idat + 10] ^ 1);
  const QByteArray whole = WithData(file, data);
  struct Case {
    const char* name;
    QByteArray bytes;
    bool decodes;
  } cases[] = {
      {"split otherwise", WithData(file, data, 7), true},
      {"a bit flipped in the middle", flipped(data.size() / 2, 0x55), false},
      {"a bit flipped near the end", flipped(data.size() - 6, 0x10), false},
      {"the checksum wrong", flipped(data.size() - 1, 0x01), false},
      {"a wrong zlib header", flipped(0, 0x01), false},
      {"a chunk's CRC wrong", badCrc, false},
      {"the stream cut short", WithData(file, data.left(data.size() / 2)), false},
      {"the file cut in its data", whole.left(whole.size() / 2), false},
      {"bytes after the stream", WithData(file, data + "garbage"), true},
      {"no IEND", whole.left(whole.size() - 12), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!Decoded(c.bytes).isNull(), c.decodes);
    const std::unique_ptr<RowReader> rows = Rows(c.bytes);
    if (!rows) {
      EXPECT_FALSE(c.decodes);
      continue;
    }
    bool read = true;
    for (int y = 0; y < rows->Size().height() && read; ++y) read = rows->Row(y) != nullptr;
    EXPECT_EQ(read && rows->Finish(), c.decodes);
  }
}

// What libpng itself writes of rows in the working formats with the encoder's settings: the
// reference for the rows the encoder filters and compresses on its own.
QByteArray LibpngWrites(const QImage& image, bool alpha) {
  return Libpng([&](png_structp png, png_infop info) {
    const bool deep = image.depth() == 64;
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), deep ? 16 : 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, 3780, 3780, PNG_RESOLUTION_METER);  // 96 dpi, where the picture states none
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    if (deep)
      png_set_swap(png);
    else
      png_set_bgr(png);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height(); ++y)
      png_write_row(png, const_cast<png_bytep>(image.constScanLine(y)));
    png_write_end(png, nullptr);
  });
}

// Noise with runs, as filtered photographs are: every Paeth case, and runs that deflate matches.
QImage Noisy(QSize size, QImage::Format format) {
  QImage image(size, format);
  quint32 seed = 12345;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1103515245 + 12345;
      const int v = (x / 5 + y / 3) % 2 ? int(seed >> 24) : 128;
      image.setPixelColor(x, y,
                          QColor::fromRgba64(quint16(v * 257 + (seed >> 8) % 7), quint16((x * 997) & 0xffff),
                                             quint16(y * 331), x % 9 ? 65535 : quint16(seed & 0xffff)));
    }
  return image;
}

TEST(Png, TheEncoderWritesWhatLibpngWouldInEveryWorkingFormat) {
  // From the smallest that the encoder filters itself to a size with many IDAT chunks; a single row
  // or column and a small picture, which libpng writes.
  // 512x384: the last row straddles the end of a stored block that the reader hands to libpng.
  for (const QSize size : {QSize(2, 20000), QSize(1, 20000), QSize(61, 89), QSize(61, 90), QSize(333, 257),
                           QSize(512, 384), QSize(5000, 1), QSize(20, 20)}) {
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX64, QImage::Format_RGBA64}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " format " +
                   std::to_string(int(format)));
      const QImage image = Noisy(size, format);
      const bool alpha = image.hasAlphaChannel();
      const QByteArray written = EncodePng(image);
      EXPECT_EQ(written, LibpngWrites(image, alpha));
      const QImage back = Decoded(written);
      EXPECT_EQ(back.convertToFormat(format), image);
      if (format == QImage::Format_RGB32) {
        ImageRows rows(image);
        EXPECT_EQ(EncodePng(rows), written);
      }
    }
  }
}

// Rows of one colour a row, made as they are asked for.
class StripedRows : public RowReader {
 public:
  explicit StripedRows(QSize size) : size_(size), row_(size_t(size.width())) {}
  QSize Size() const override { return size_; }
  QImage::Format Format() const override { return QImage::Format_RGB32; }
  const uchar* Row(int y) override {
    std::fill(row_.begin(), row_.end(), qRgb(y % 256, (y / 256) % 256, 77));
    return reinterpret_cast<const uchar*>(row_.data());
  }

 private:
  QSize size_;
  std::vector<QRgb> row_;
};

qint64 StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
  return -1;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;  // freed memory stays in quarantine
#else
constexpr bool kMeasured = true;
#endif

TEST(Png, A48MpxPictureIsReadAsRowsWithoutHoldingIt) {
  const QSize size(8000, 6000);
  StripedRows made(size);
  const QByteArray bytes = EncodePng(made);
  ASSERT_FALSE(bytes.isEmpty());
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
  const qint64 before = StatusKb("VmRSS:");
  {
    std::unique_ptr<RowReader> rows = Rows(bytes);
    ASSERT_TRUE(rows);
    StripedRows expected(size);
    for (int y = 0; y < size.height(); y += 1) {
      const uchar* line = rows->Row(y);
      ASSERT_TRUE(line);
      if (y % 997 == 0) ASSERT_EQ(std::memcmp(line, expected.Row(y), size_t(size.width()) * 4), 0) << y;
    }
    EXPECT_TRUE(rows->Finish());
  }
  // The picture whole is 192 MB; the reader holds a few rows and its buffers.
  if (kMeasured) EXPECT_LT((StatusKb("VmHWM:") - before) * 1024, 16 << 20);
}

}  // namespace
}  // namespace vorlanta::imaging
