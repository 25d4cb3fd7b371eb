// The readers against the variants that their formats allow, written here with libtiff or by
// hand, each with the pixels it must give: every TIFF photometric in 8 and 16 bits, contiguous
// and in separate planes, with and without alpha, in both byte orders; BMP bit fields.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

#include "SecondDecoder.h"
#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "picture/Picture.h"
#include "picture/Rows.h"

namespace imaging = vorlanta::imaging;

namespace {

// The colours of the test pictures, unpremultiplied; pixel (x, y) takes colour (x + 3 y) % n.
const QRgb kColours[] = {qRgba(255, 255, 255, 255), qRgba(0, 0, 0, 255),     qRgba(200, 30, 60, 255),
                         qRgba(20, 180, 90, 128),   qRgba(10, 40, 250, 0),   qRgba(128, 128, 128, 64),
                         qRgba(90, 60, 30, 255),    qRgba(254, 1, 127, 200), qRgba(33, 66, 99, 255)};
constexpr int kColourCount = int(std::size(kColours));
constexpr int kWidth = 21, kHeight = 18;  // odd sizes, more than one strip and tile

QRgb ColourAt(int x, int y, bool alpha, bool grey) {
  QRgb c = kColours[(x + 3 * y) % kColourCount];
  if (grey) {
    const int g = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
    c = qRgba(g, g, g, qAlpha(c));
  }
  return alpha ? c : (c | 0xff000000u);
}

enum class Kind { MinIsBlack, MinIsWhite, Rgb, Palette, Cmyk, YCbCr };
enum class Alpha { None, Associated, Unassociated };

struct TiffCase {
  Kind kind;
  int bits;
  bool planar;
  Alpha alpha;
  bool bigEndian;
  bool tiled;
  int rowsPerStrip = 5;
  quint16 compression = COMPRESSION_LZW;
};

QString Describe(const TiffCase& c) {
  static const char* kinds[] = {"min-is-black", "min-is-white", "RGB", "palette", "CMYK", "YCbCr"};
  static const char* alphas[] = {"", " alpha", " unassociated alpha"};
  return QStringLiteral("%1 %2-bit%3%4%5%6")
             .arg(kinds[int(c.kind)])
             .arg(c.bits)
             .arg(c.planar ? " planar" : "")
             .arg(alphas[int(c.alpha)])
             .arg(c.bigEndian ? " big-endian" : "")
             .arg(c.tiled ? " tiled" : "") +
         QStringLiteral(" %1 rows a strip, coding %2").arg(c.rowsPerStrip).arg(c.compression);
}

bool IsGrey(Kind kind) { return kind == Kind::MinIsBlack || kind == Kind::MinIsWhite; }

// The samples of one pixel as the file stores them, scaled to the bit depth.
std::vector<quint32> Samples(const TiffCase& c, QRgb colour) {
  const quint32 max = (1u << c.bits) - 1;
  auto scale = [&](int v) { return quint32(v) * max / 255; };
  const int a = qAlpha(colour);
  // Associated alpha stores colour premultiplied.
  auto channel = [&](int v) {
    return c.alpha == Alpha::Associated ? quint32(std::lround(double(v) * a / 255 * max / 255)) : scale(v);
  };
  std::vector<quint32> s;
  switch (c.kind) {
    case Kind::MinIsBlack:
      s = {channel(qRed(colour))};
      break;
    case Kind::MinIsWhite:
      s = {max - channel(qRed(colour))};
      break;
    case Kind::Rgb:
      s = {channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour))};
      break;
    case Kind::Palette:
      s = {quint32(
          std::find_if(std::begin(kColours), std::end(kColours),
                       [&](QRgb k) { return qRgb(qRed(k), qGreen(k), qBlue(k)) == (colour | 0xff000000u); }) -
          std::begin(kColours))};
      break;
    case Kind::Cmyk:
      s = {max - channel(qRed(colour)), max - channel(qGreen(colour)), max - channel(qBlue(colour)), 0};
      break;
    case Kind::YCbCr: {
      const double r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
      const double y = 0.299 * r + 0.587 * g + 0.114 * b;
      auto clamp = [](double v) { return quint32(std::lround(std::clamp(v, 0.0, 255.0))); };
      s = {clamp(y), clamp((b - y) / 1.772 + 128), clamp((r - y) / 1.402 + 128)};
      break;
    }
  }
  if (c.alpha != Alpha::None) s.push_back(scale(a));
  return s;
}

void PutSample(std::vector<uchar>& row, const TiffCase& c, quint32 v) {
  if (c.bits == 8) {
    row.push_back(uchar(v));
  } else {
    const quint16 w = quint16(v);  // in the machine's order: libtiff swaps for a big-endian file
    row.insert(row.end(), reinterpret_cast<const uchar*>(&w), reinterpret_cast<const uchar*>(&w) + 2);
  }
}

bool WriteTiff(const QString& path, const TiffCase& c) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), c.bigEndian ? "wb" : "wl");
  if (!tiff) return false;
  const bool grey = IsGrey(c.kind);
  const int colourSamples = grey || c.kind == Kind::Palette ? 1 : c.kind == Kind::Cmyk ? 4 : 3;
  const int samples = colourSamples + (c.alpha != Alpha::None);
  const quint16 photometric[] = {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_RGB,
                                 PHOTOMETRIC_PALETTE,    PHOTOMETRIC_SEPARATED,  PHOTOMETRIC_YCBCR};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, c.bits);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric[int(c.kind)]);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, c.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, c.compression);
  if (c.compression != COMPRESSION_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (c.kind == Kind::YCbCr) TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
  if (c.alpha != Alpha::None) {
    const quint16 extra = c.alpha == Alpha::Associated ? EXTRASAMPLE_ASSOCALPHA : EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (c.kind == Kind::Palette) {
    std::vector<quint16> r(1u << c.bits), g(r.size()), b(r.size());
    for (int i = 0; i < kColourCount; ++i) {
      r[i] = quint16(qRed(kColours[i]) * 257);
      g[i] = quint16(qGreen(kColours[i]) * 257);
      b[i] = quint16(qBlue(kColours[i]) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  const bool alpha = c.alpha != Alpha::None;
  const int planes = c.planar ? samples : 1;
  // Every plane of every row, as the file lays them out.
  auto rowOf = [&](int y, int plane) {
    std::vector<uchar> row;
    for (int x = 0; x < kWidth; ++x) {
      const std::vector<quint32> s = Samples(c, ColourAt(x, y, alpha, grey));
      if (c.planar)
        PutSample(row, c, s[size_t(plane)]);
      else
        for (quint32 v : s) PutSample(row, c, v);
    }
    return row;
  };
  bool ok = true;
  if (c.tiled) {
    const int tile = 16;
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, tile);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, tile);
    const int bytesPerPixel = (c.planar ? 1 : samples) * c.bits / 8;
    for (int plane = 0; plane < planes; ++plane)
      for (int ty = 0; ty < kHeight; ty += tile)
        for (int tx = 0; tx < kWidth; tx += tile) {
          std::vector<uchar> buffer(size_t(tile * tile * bytesPerPixel), 0);
          for (int y = ty; y < std::min(ty + tile, kHeight); ++y) {
            const std::vector<uchar> row = rowOf(y, plane);
            const int n = std::min(tile, kWidth - tx) * bytesPerPixel;
            std::copy_n(row.begin() + tx * bytesPerPixel, n,
                        buffer.begin() + (y - ty) * tile * bytesPerPixel);
          }
          ok = ok && TIFFWriteTile(tiff, buffer.data(), quint32(tx), quint32(ty), 0, quint16(plane)) > 0;
        }
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < kHeight; ++y) {
        std::vector<uchar> row = rowOf(y, plane);
        ok = ok && TIFFWriteScanline(tiff, row.data(), quint32(y), quint16(plane)) == 1;
      }
  }
  TIFFClose(tiff);
  return ok;
}

// Premultiplied comparison: a colour under full transparency counts not.
int WorstDifference(const QImage& got, bool alpha, bool grey, QPoint* where) {
  int worst = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const QRgb want = qPremultiply(ColourAt(x, y, alpha, grey));
      const QRgb have = qPremultiply(got.pixelColor(x, y).rgba());
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((want >> shift) & 0xff) - int((have >> shift) & 0xff));
        if (d > worst) {
          worst = d;
          *where = QPoint(x, y);
        }
      }
    }
  return worst;
}

// The rows of a file whose header says it gives them are its whole decode's, pixel for pixel, and
// the files that must give them do.
void ExpectRowsAsWhole(imaging::Format format, const QByteArray& bytes, bool given, const QString& what) {
  const imaging::PictureType& type = *imaging::TypeOf(format);
  QBuffer device;
  device.setData(bytes);
  ASSERT_TRUE(device.open(QIODevice::ReadOnly));
  const std::optional<imaging::TypeHeader> header = type.decoder.measure(device);
  ASSERT_TRUE(header) << qPrintable(what);
  EXPECT_EQ(header->wholeOnly, !given) << qPrintable(what);
  const std::unique_ptr<imaging::RowReader> rows = type.decoder.rows(bytes, 8, QRect(), {}, {});
  EXPECT_EQ(rows != nullptr, given) << qPrintable(what);
  if (!rows) return;
  const QImage whole = type.decoder.decode(bytes, {}, {});
  ASSERT_EQ(rows->Size(), whole.size()) << qPrintable(what);
  ASSERT_EQ(rows->Format(), whole.format()) << qPrintable(what);
  for (int y = 0; y < whole.height(); ++y) {
    const uchar* line = rows->Row(y);
    ASSERT_TRUE(line) << qPrintable(what) << " row " << y;
    ASSERT_EQ(std::memcmp(line, whole.constScanLine(y), size_t(whole.width()) * 4), 0)
        << qPrintable(what) << " row " << y;
  }
  EXPECT_TRUE(rows->Finish());
  // Rows asked for past some are still right: a strip's coding runs from its top.
  const std::unique_ptr<imaging::RowReader> skipping = type.decoder.rows(bytes, 8, QRect(), {}, {});
  const uchar* last = skipping->Row(whole.height() - 1);
  ASSERT_TRUE(last);
  EXPECT_EQ(std::memcmp(last, whole.constScanLine(whole.height() - 1), size_t(whole.width()) * 4), 0);
}

}  // namespace

// Every photometric that the program must read, in each layout: the decode gives the colours
// written, never other pixels reported as a success; read as rows, the same pixels.
TEST(ReaderVariants, TiffEveryPhotometricDepthAndLayout) {
  QTemporaryDir dir;
  std::vector<TiffCase> cases;
  for (Kind kind : {Kind::MinIsBlack, Kind::MinIsWhite, Kind::Rgb, Kind::Palette, Kind::Cmyk, Kind::YCbCr})
    for (int bits : {8, 16})
      for (bool planar : {false, true})
        for (Alpha alpha : {Alpha::None, Alpha::Associated, Alpha::Unassociated})
          for (bool bigEndian : {false, true}) {
            // A palette's colours are plain, so only an unassociated alpha goes with one.
            if (kind == Kind::Palette && alpha == Alpha::Associated) continue;
            if (kind == Kind::YCbCr && (bits != 8 || alpha != Alpha::None)) continue;
            if (IsGrey(kind) && planar && alpha == Alpha::None) continue;  // one plane: no layout to vary
            cases.push_back({kind, bits, planar, alpha, bigEndian, false});
          }
  for (int bits : {8, 16})
    for (bool planar : {false, true})
      for (Alpha alpha : {Alpha::None, Alpha::Associated})
        cases.push_back({Kind::Rgb, bits, planar, alpha, false, true});
  for (Kind kind : {Kind::MinIsWhite, Kind::Palette, Kind::Cmyk})
    cases.push_back({kind, 8, false, Alpha::None, true, true});
  // Strips of one row, of all rows, uncoded and deflated.
  for (int rowsPerStrip : {1, kHeight})
    for (quint16 coding : {quint16(COMPRESSION_NONE), quint16(COMPRESSION_ADOBE_DEFLATE)})
      for (bool planar : {false, true})
        cases.push_back({Kind::Rgb, 8, planar, Alpha::None, false, false, rowsPerStrip, coding});

  int failed = 0;
  for (const TiffCase& c : cases) {
    const QString what = Describe(c);
    const QString path = dir.filePath(QStringLiteral("case.tif"));
    ASSERT_TRUE(WriteTiff(path, c)) << qPrintable(what);
    const imaging::Picture picture = imaging::Load(path);
    if (picture.IsNull()) {
      ADD_FAILURE() << qPrintable(what) << ": not decoded";
      ++failed;
      continue;
    }
    ASSERT_EQ(picture.Size(), QSize(kWidth, kHeight)) << qPrintable(what);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A palette's colours are 8-bit whatever its indices' depth.
    ExpectRowsAsWhole(
        imaging::Format::Tiff, file.readAll(),
        (c.bits == 8 || c.kind == Kind::Palette) && c.alpha == Alpha::None && c.kind != Kind::YCbCr, what);
    QPoint where;
    // 16 to 8 bits and premultiplication round; YCbCr goes through a colour conversion.
    const int tolerance = c.kind == Kind::YCbCr ? 3 : 2;
    const int worst = WorstDifference(picture.Pixels(), c.alpha != Alpha::None, IsGrey(c.kind), &where);
    if (worst > tolerance) ++failed;
    EXPECT_LE(worst, tolerance) << qPrintable(what) << " at " << where.x() << "," << where.y();
  }
  std::printf("TIFF variants tried %d, failed %d\n", int(cases.size()), failed);
}

namespace {

void Put16(QByteArray& out, quint32 v) { out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); }
void Put32(QByteArray& out, quint32 v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// A BMP of the given pixel values (one row per entry of rows, top row first), with the bit
// fields in the header form that the case names.
struct BmpCase {
  const char* name;
  int bits;
  quint32 compression;
  int infoSize;      // 40, with the masks after it; 56 or 108, with the masks inside
  quint32 masks[4];  // red, green, blue, alpha
  bool topDown;
};

QByteArray WriteBmp(const BmpCase& c, const std::vector<std::vector<quint32>>& rows) {
  const int width = int(rows[0].size()), height = int(rows.size());
  const int stride = (width * c.bits + 31) / 32 * 4;
  const bool masksAfter = c.infoSize == 40 && c.compression != 0;
  const int maskBytes = masksAfter ? (c.compression == 6 ? 16 : 12) : 0;
  const quint32 offset = 14 + quint32(c.infoSize + maskBytes);
  QByteArray out("BM");
  Put32(out, offset + quint32(stride * height));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, quint32(c.infoSize));
  Put32(out, quint32(width));
  Put32(out, quint32(c.topDown ? -height : height));
  Put16(out, 1);
  Put16(out, quint32(c.bits));
  Put32(out, c.compression);
  Put32(out, quint32(stride * height));
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  if (c.infoSize > 40 || masksAfter)
    for (int i = 0; i < (c.infoSize > 40 ? 4 : maskBytes / 4); ++i) Put32(out, c.masks[i]);
  out.append(int(offset) - out.size(), '\0');  // the rest of a longer header
  for (int y = 0; y < height; ++y) {
    const std::vector<quint32>& row = rows[size_t(c.topDown ? y : height - 1 - y)];
    const int start = out.size();
    for (quint32 v : row) {
      if (c.bits == 16)
        Put16(out, v);
      else if (c.bits == 24)
        out.append(char(v & 0xff)).append(char((v >> 8) & 0xff)).append(char((v >> 16) & 0xff));
      else
        Put32(out, v);
    }
    out.append(stride - (out.size() - start), '\0');
  }
  return out;
}

}  // namespace

// A file may announce an alpha sample that it does not have (three samples, all taken by RGB,
// and an extra one declared): it reads as opaque RGB, without reading past its samples.
TEST(ReaderVariants, TiffAlphaDeclaredWithoutItsSample) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x.tif");
  for (bool planar : {false, true})
    for (int bits : {8, 16}) {
      TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
      ASSERT_NE(tiff, nullptr);
      TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 5);
      TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 3);
      TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
      TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
      const quint16 extra = EXTRASAMPLE_UNASSALPHA;
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 3);
      std::vector<uchar> row(size_t(5 * 3 * bits / 8), 0xff);
      for (int plane = 0; plane < (planar ? 3 : 1); ++plane)
        for (quint32 y = 0; y < 3; ++y) TIFFWriteScanline(tiff, row.data(), y, quint16(plane));
      TIFFClose(tiff);
      const imaging::Picture picture = imaging::Load(path);
      if (picture.IsNull()) continue;  // refusing is as sound
      EXPECT_EQ(picture.Pixels().pixel(4, 2) | 0xff000000u, qRgb(255, 255, 255)) << planar << " " << bits;
    }
}

// 16-bit and other bit-field BMPs: every channel scaled to the full range, so that the largest
// value of a field is 255 (white is white), zero is 0, and the alpha field, if any, is kept.
TEST(ReaderVariants, BmpBitFieldsReachTheFullRange) {
  const BmpCase cases[] = {
      {"RGB565", 16, 3, 40, {0xF800, 0x07E0, 0x001F, 0}, false},
      {"RGB565 top-down", 16, 3, 40, {0xF800, 0x07E0, 0x001F, 0}, true},
      {"X1R5G5B5 (no fields)", 16, 0, 40, {0x7C00, 0x03E0, 0x001F, 0}, false},
      {"A1R5G5B5 (alpha bit fields)", 16, 6, 40, {0x7C00, 0x03E0, 0x001F, 0x8000}, false},
      {"A4R4G4B4 (V3 header)", 16, 3, 56, {0x0F00, 0x00F0, 0x000F, 0xF000}, false},
      {"X4R4G4B4 (V4 header)", 16, 3, 108, {0x0F00, 0x00F0, 0x000F, 0}, false},
      {"A2R10G10B10", 32, 3, 108, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, false},
      {"X8R8G8B8 (fields)", 32, 3, 40, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, false},
      {"A8R8G8B8 (V4 header)", 32, 3, 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false},
  };
  for (const BmpCase& c : cases) {
    auto field = [&](int i, double level) {  // a value of field i at level 0..1
      const quint32 m = c.masks[i];
      if (!m) return quint32(0);
      const int shift = __builtin_ctz(m);
      return quint32(std::lround((m >> shift) * level)) << shift;
    };
    const quint32 alphaAll = c.masks[3] ? field(3, 1) : 0;
    // White, black, each primary at full strength, grey at the middle, transparent black.
    const std::vector<quint32> row = {field(0, 1) | field(1, 1) | field(2, 1) | alphaAll,
                                      alphaAll,
                                      field(0, 1) | alphaAll,
                                      field(1, 1) | alphaAll,
                                      field(2, 1) | alphaAll,
                                      field(0, 0.5) | field(1, 0.5) | field(2, 0.5) | alphaAll,
                                      0};
    const imaging::Picture picture = imaging::Source::FromMemory(WriteBmp(c, {row, row})).Decode();
    ASSERT_FALSE(picture.IsNull()) << c.name;
    ASSERT_EQ(picture.Size(), QSize(int(row.size()), 2)) << c.name;
    const QColor want[] = {QColor(255, 255, 255), QColor(0, 0, 0),   QColor(255, 0, 0),
                           QColor(0, 255, 0),     QColor(0, 0, 255), QColor(128, 128, 128)};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 6; ++x) {
        const QColor got = picture.Pixels().pixelColor(x, y);
        // The middle of a field is 0.5 of its largest value, within one step of the field.
        const int tolerance = x == 5 ? 9 : 0;
        EXPECT_NEAR(got.red(), want[x].red(), tolerance) << c.name << " pixel " << x;
        EXPECT_NEAR(got.green(), want[x].green(), tolerance) << c.name << " pixel " << x;
        EXPECT_NEAR(got.blue(), want[x].blue(), tolerance) << c.name << " pixel " << x;
        EXPECT_EQ(got.alpha(), 255) << c.name << " pixel " << x;
      }
      EXPECT_EQ(picture.Pixels().pixelColor(6, y).alpha(), c.masks[3] ? 0 : 255) << c.name;
    }
  }
}

// A BMP may store its rows top-down (a negative height), in any bit depth: it loads at its size,
// rows in order. Qt's reader measured such files with a negative height, so they were refused.
// Opaque BMPs of plain colours and of bit fields give rows, the pixels of their decode (Qt's
// reader for plain ones); any with an alpha mask is decoded whole.
TEST(ReaderVariants, BmpRowsAreTheirDecode) {
  struct RowsCase {
    BmpCase file;
    bool rows;
  };
  const RowsCase cases[] = {
      {{"24-bit", 24, 0, 40, {0, 0, 0, 0}, false}, true},
      {{"24-bit top-down", 24, 0, 40, {0, 0, 0, 0}, true}, true},
      {{"24-bit V5 header", 24, 0, 124, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, false}, true},
      {{"32-bit", 32, 0, 40, {0, 0, 0, 0}, false}, true},
      {{"32-bit V4 header, no alpha", 32, 0, 108, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, true}, true},
      {{"32-bit V4 header, alpha mask", 32, 0, 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false},
       false},
      {{"RGB565", 16, 3, 40, {0xF800, 0x07E0, 0x001F, 0}, false}, true},
      {{"X1R5G5B5 (no fields)", 16, 0, 40, {0x7C00, 0x03E0, 0x001F, 0}, true}, true},
      {{"A1R5G5B5 (alpha bit fields)", 16, 6, 40, {0x7C00, 0x03E0, 0x001F, 0x8000}, false}, false},
      {{"A2R10G10B10", 32, 3, 108, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, false}, false},
      {{"X8R8G8B8 (fields: Qt's reader)", 32, 3, 40, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, false}, false},
  };
  for (const RowsCase& c : cases) {
    std::vector<std::vector<quint32>> rows;
    for (int y = 0; y < 3; ++y) {
      rows.emplace_back();
      for (int x = 0; x < 5; ++x)
        rows.back().push_back(quint32(0x9D000000u + 0x10305 * (x + 7 * y) + 0x3100 * y));
    }
    const QByteArray bytes = WriteBmp(c.file, rows);
    ASSERT_FALSE(imaging::Source::FromMemory(bytes).Decode().IsNull()) << c.file.name;
    ExpectRowsAsWhole(imaging::Format::Bmp, bytes, c.rows, QString::fromLatin1(c.file.name));
    // Cut short: no rows, as no decode.
    EXPECT_FALSE(imaging::TypeOf(imaging::Format::Bmp)->decoder.rows(bytes.chopped(2), 8, QRect(), {}, {}))
        << c.file.name;
  }
}

TEST(ReaderVariants, BmpStoredTopDown) {
  for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8}) {
    QImage source(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) source.setPixel(x, y, kColours[(x + 3 * y) % kColourCount] | 0xff000000u);
    source = source.convertToFormat(format, Qt::ThresholdDither);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "bmp"));
    // Turn the bottom-up file around: rows reversed, height negated.
    const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    const int bits = qFromLittleEndian<quint16>(bytes.constData() + 28);
    const int stride = (7 * bits + 31) / 32 * 4;
    QByteArray flipped = bytes.left(int(offset));
    for (int y = 4; y >= 0; --y) flipped += bytes.mid(int(offset) + y * stride, stride);
    qToLittleEndian<qint32>(-5, flipped.data() + 22);
    const imaging::Source file = imaging::Source::FromMemory(flipped);
    ASSERT_EQ(file.Size(), QSize(7, 5)) << bits << " bits";
    const imaging::Picture picture = file.Decode();
    ASSERT_FALSE(picture.IsNull()) << bits << " bits";
    int wrong = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) wrong += picture.Pixels().pixel(x, y) != (source.pixel(x, y) | 0xff000000u);
    EXPECT_EQ(wrong, 0) << bits << " bits";
  }
}

// Palettes with transparent and half-transparent entries: PNG (a tRNS chunk), GIF (a transparent
// index; written by ImageMagick and read back by it as the reference) and TIFF (above, a palette
// with an alpha sample).
TEST(ReaderVariants, PalettesWithTransparency) {
  QImage indexed(kWidth, kHeight, QImage::Format_Indexed8);
  QVector<QRgb> table;
  for (QRgb c : kColours) table.push_back(c);
  indexed.setColorTable(table);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) indexed.setPixel(x, y, uint((x + 3 * y) % kColourCount));
  QTemporaryDir dir;
  const QString png = dir.filePath("palette.png");
  ASSERT_TRUE(indexed.save(png, "png"));
  {
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_TRUE(bytes.contains("PLTE") && bytes.contains("tRNS")) << "Qt wrote no palette with transparency";
  }
  const imaging::Picture picture = imaging::Load(png);
  ASSERT_FALSE(picture.IsNull());
  QPoint where;
  EXPECT_LE(WorstDifference(picture.Pixels(), true, false, &where), 1)
      << "PNG at " << where.x() << "," << where.y();

  if (!vorlanta::testing::HaveSecondDecoder()) GTEST_SKIP() << "no ImageMagick for the GIF case";
  const QString gif = dir.filePath("palette.gif");
  ASSERT_EQ(QProcess::execute(QStringLiteral("convert"), {png, gif}), 0);
  const imaging::Picture ours = imaging::Load(gif);
  const QImage theirs = vorlanta::testing::DecodeWithSecondDecoder(gif);
  ASSERT_FALSE(ours.IsNull());
  ASSERT_FALSE(theirs.isNull());
  const vorlanta::testing::PixelDifference d = vorlanta::testing::Compare(ours.Pixels(), theirs);
  EXPECT_FALSE(d.sizesDiffer);
  EXPECT_EQ(d.maxDiff, 0) << "GIF at " << d.worst.x() << "," << d.worst.y() << std::hex << " ours " << d.ours
                          << " theirs " << d.theirs;
  int transparent = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) transparent += qAlpha(ours.Pixels().pixel(x, y)) == 0;
  EXPECT_GT(transparent, 0) << "the GIF's transparent index was lost";
}
