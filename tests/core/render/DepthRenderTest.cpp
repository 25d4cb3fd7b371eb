// Pictures of 16 bits a channel through the routes: kept exactly where nothing is resampled and the
// output holds them, scaled within a level of an exact reference, rounded once for 8-bit outputs.
#include <avif/avif.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <tiffio.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRgba64>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "io/Outcome.h"
#include "jobs/ConvertJob.h"
#include "jobs/CropJob.h"
#include "jobs/WatermarkJob.h"
#include "picture/PixelFormat.h"
#include "support/AvifFiles.h"
#include "support/ExactScaling.h"
#include "support/Files.h"
#include "support/OrientedPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using imaging::Format;
using jobs::ConvertPicture;
using jobs::CropPicture;
using jobs::PictureWatermark;
using steps::Margins;
using vorlanta::testing::ThumbPercentFast;
using vorlanta::testing::ThumbPercentQuality;

// Levels that 8 bits cannot hold (no multiples of 257), under alphas of every kind when alpha is
// asked for: the lowest ones, which keep little of their colour, and 0, which keeps none.
QImage Grid16(QSize size, bool alpha) {
  // The index used below, (x + 3 * y) % 13, runs through the 13 alphas twice in a row of 26 pixels
  // and starts each new row three further on, so neighbours above and beside carry different
  // alphas.
  static const quint16 alphas[] = {0, 1, 2, 255, 256, 1000, 4097, 20000, 32767, 32768, 50001, 65534, 65535};
  // Neither format is premultiplied: a colour under alpha 0 is stored as given and can be compared
  // later.
  QImage image(size, alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
  for (int y = 0; y < size.height(); ++y) {
    QRgba64* line = reinterpret_cast<QRgba64*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      // The three channels start 20011 levels apart and wrap at 65536. Pixel (1, 0) gets 4102,
      // 24113 and 44124, none of them a multiple of 257.
      const auto level = [&](int c) { return quint16((x * 4099 + y * 1031 + c * 20011 + 3) % 65536); };
      const quint16 a = alpha ? alphas[(x + 3 * y) % 13] : 65535;
      line[x] = QRgba64::fromRgba64(level(0), level(1), level(2), a);
    }
  }
  return image;
}

QImage Grey16(QSize size) {
  // Pixel (1, 1) gets (7919 + 104729 + 1) % 65536 = 47113.
  QImage image(size, QImage::Format_Grayscale16);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      reinterpret_cast<quint16*>(image.scanLine(y))[x] = quint16((x * 7919 + y * 104729 + 1) % 65536);
  return image;
}

// A 16-bit RGB(A) TIFF written by libtiff itself (straight alpha).
bool WriteTiff16(const QString& path, const QImage& rgba64) {
  // Returns false when the file can't be opened or a row fails, so that SetUp can stop there. The
  // rows are read as QRgba64, which needs a 64-bit image.
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff) return false;
  const bool alpha = rgba64.format() == QImage::Format_RGBA64;
  const int samples = alpha ? 4 : 3;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(rgba64.width()));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(rgba64.height()));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // Without this tag a fourth sample has no stated meaning, and a reader might take the colours as
  // premultiplied.
  if (alpha) {
    const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<uint16_t> row(size_t(rgba64.width()) * size_t(samples));
  bool ok = true;
  for (int y = 0; y < rgba64.height() && ok; ++y) {
    const QRgba64* in = reinterpret_cast<const QRgba64*>(rgba64.constScanLine(y));
    uint16_t* out = row.data();
    for (int x = 0; x < rgba64.width(); ++x) {
      *out++ = in[x].red();
      *out++ = in[x].green();
      *out++ = in[x].blue();
      if (alpha) *out++ = in[x].alpha();
    }
    ok = TIFFWriteScanline(tiff, row.data(), uint32_t(y)) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

// A written file's pixels at 16 bits and the bits a sample it holds: a TIFF through libtiff, the
// rest through Qt's readers.
struct Read16 {
  // Stays null when the TIFF can't be opened, a row can't be read or the depth is neither 8 nor
  // 16; FirstDifference then reports "size".
  QImage pixels;  // RGBA64
  int bits = 0;
};
Read16 ReadBack(const QString& path) {
  Read16 read;
  // Only the ending .tif leads to libtiff; a file named .tiff would go through Qt.
  if (!path.endsWith(QLatin1String(".tif"))) {
    const QImage image(path);
    read.pixels = image.convertToFormat(QImage::Format_RGBA64);
    // The depth is taken from the format Qt decoded to, as the file's header isn't looked at on
    // this path.
    read.bits = imaging::IsDeep(image.format()) ? 16 : 8;
    return read;
  }
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
  if (!tiff) return read;
  uint32_t w = 0, h = 0;
  uint16_t bits = 0, samples = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  // The defaulted call fills in 1 for a tag the file leaves out, where the plain one would leave
  // the variable at 0.
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  read.bits = bits;
  QImage image(int(w), int(h), QImage::Format_RGBA64);
  std::vector<uchar> row(size_t(TIFFScanlineSize(tiff)));
  bool ok = bits == 8 || bits == 16;
  for (uint32_t y = 0; ok && y < h; ++y) {
    ok = TIFFReadScanline(tiff, row.data(), y) == 1;
    QRgba64* out = reinterpret_cast<QRgba64*>(image.scanLine(int(y)));
    for (uint32_t x = 0; ok && x < w; ++x) {
      // Alpha starts opaque for files of three samples. A file of one sample would set red alone,
      // so this reader suits only RGB and RGBA.
      quint16 s[4] = {0, 0, 0, 65535};
      for (int c = 0; c < samples && c < 4; ++c) {
        const size_t i = size_t(x) * samples + size_t(c);
        // Multiplying by 257 maps 0 to 0 and 255 to 65535 exactly, so an 8-bit file can be
        // compared at 16 bits as well.
        s[c] = bits == 16 ? reinterpret_cast<const quint16*>(row.data())[i] : quint16(row[i] * 257);
      }
      out[x] = QRgba64::fromRgba64(s[0], s[1], s[2], s[3]);
    }
  }
  TIFFClose(tiff);
  if (ok) read.pixels = image;
  return read;
}

// The first pixel where the two differ at 16 bits, or an empty text.
std::string FirstDifference(const QImage& made, const QImage& expected) {
  if (made.size() != expected.size()) return "size";
  const QImage a = made.convertToFormat(QImage::Format_RGBA64);
  const QImage b = expected.convertToFormat(QImage::Format_RGBA64);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // One comparison covers all four channels, including colours under alpha 0. On a
      // little-endian machine the hexadecimal text reads alpha, blue, green, red from the left,
      // with leading zeros left blank.
      const quint64 p = reinterpret_cast<const quint64*>(a.constScanLine(y))[x];
      const quint64 q = reinterpret_cast<const quint64*>(b.constScanLine(y))[x];
      if (p != q)
        return QStringLiteral("(%1,%2): %3 for %4").arg(x).arg(y).arg(p, 16, 16).arg(q, 16, 16).toStdString();
    }
  return {};
}

using testing::CatmullRom;
using testing::Kernel;
using testing::Triangle;

// The exact scaling of a 16-bit picture (testing::Scale), unpremultiplied once; then the largest
// difference of alpha and of each colour, in 16-bit levels (a colour under an alpha below 256 in
// what a level of its premultiplied value is).
double WorstDifference(const QImage& made, const QImage& source, double support, const Kernel& kernel) {
  // Both pictures must be in a 64-bit format, since their rows are read as QRgba64 without a
  // conversion.
  const int w = source.width(), h = source.height();
  std::vector<double> pixels(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgba64 p = reinterpret_cast<const QRgba64*>(source.constScanLine(y))[x];
      const double a = p.alpha();
      double* q = &pixels[(size_t(y) * w + x) * 4];
      // Colours are weighted by alpha before scaling so that transparent pixels don't bleed into
      // visible ones. Red 40000 under alpha 32768 becomes about 20000; alpha itself stays on the
      // scale up to 65535.
      q[0] = p.red() * a / 65535, q[1] = p.green() * a / 65535, q[2] = p.blue() * a / 65535, q[3] = a;
    }
  const int ow = made.width(), oh = made.height();
  const std::vector<double> scaled = testing::Scale(pixels, w, h, ow, oh, support, kernel);
  double worst = 0;
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const double* q = &scaled[(size_t(y) * ow + x) * 4];
      // Catmull-Rom has negative weights, so the result can overshoot either end and is clamped to
      // what a 16-bit sample can hold.
      const double a = std::clamp(q[3], 0.0, 65535.0);
      const QRgba64 p = reinterpret_cast<const QRgba64*>(made.constScanLine(y))[x];
      worst = std::max(worst, std::abs(p.alpha() - a));
      const int made3[3] = {p.red(), p.green(), p.blue()};
      for (int c = 0; c < 3; ++c) {
        // The floor of 1e-9 keeps the division defined where the scaled alpha is 0.
        const double exact = std::clamp(q[c] * 65535 / std::max(a, 1e-9), 0.0, 65535.0);
        // The unit is one level from alpha 256 up. At alpha 16 it is 65535 / 16 / 256, about 16
        // levels, and below alpha 1 it is the whole range, so an invisible colour can't count for
        // more than 1.
        const double allowed = a >= 1 ? std::max(1.0, 65535.0 / a / 256.0) : 65535;
        worst = std::max(worst, std::abs(made3[c] - exact) / allowed);
      }
    }
  return worst;
}

// Whether some channel of the picture holds a level that 8 bits cannot (no multiple of 257).
bool HoldsMoreThan8Bits(const QImage& image) {
  const QImage deep = image.convertToFormat(QImage::Format_RGBA64);
  for (int y = 0; y < deep.height(); ++y)
    for (int x = 0; x < deep.width(); ++x) {
      const QRgba64 p = reinterpret_cast<const QRgba64*>(deep.constScanLine(y))[x];
      // An 8-bit level v widens to v * 257, so 514 could come from 8 bits and 515 couldn't. Alpha
      // isn't looked at.
      for (const int c : {p.red(), p.green(), p.blue()})
        if (c % 257 != 0) return true;
    }
  return false;
}

class DepthRender : public ::testing::Test {
 protected:
  // Runs before each test; if an ASSERT fails here, the test body is skipped rather than run on
  // broken fixtures.
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(Path("out")));
    ASSERT_TRUE(Grid16(kSize, true).save(Path("alpha.png")));
    ASSERT_TRUE(Grid16(kSize, false).save(Path("opaque.png")));
    ASSERT_TRUE(Grey16(kSize).save(Path("grey.png")));
    ASSERT_TRUE(WriteTiff16(Path("alpha.tif"), Grid16(kSize, true)));
    ASSERT_TRUE(WriteTiff16(Path("opaque.tif"), Grid16(kSize, false)));
    // The fixtures hold 16 bits, as read back by another reader than the program's.
    for (const char* name : {"alpha.png", "opaque.png", "grey.png", "alpha.tif", "opaque.tif"})
      ASSERT_EQ(ReadBack(Path(QLatin1String(name))).bits, 16) << name;
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Even in both directions, so that half size is exactly 13 x 9.
  static constexpr QSize kSize{26, 18};
  QTemporaryDir dir_;
};

TEST_F(DepthRender, ConversionAndCropKeepEvery16BitValueInPngAndTiff) {
  const Margins margins{3, 1, 2, 4};
  // Left and right margins add up to 5, as do top and bottom: 26 - 5 = 21 columns and 18 - 5 = 13
  // rows remain.
  const QRect kept(3, 1, kSize.width() - 5, kSize.height() - 5);
  struct Case {
    const char* source;
    QImage expected;
  };
  const Case cases[] = {{"alpha.png", Grid16(kSize, true)},
                        {"opaque.png", Grid16(kSize, false)},
                        {"grey.png", Grey16(kSize)},
                        {"alpha.tif", Grid16(kSize, true)},
                        {"opaque.tif", Grid16(kSize, false)}};
  // Numbers the outputs, three for each source, so no run meets a file left by another.
  int n = 0;
  for (const Case& c : cases) {
    const QString source = Path(QLatin1String(c.source));
    // One of the two targets is the source's own type and the other needs a new encoding, so both
    // ways are covered for each source.
    for (const auto& [suffix, type] : {std::pair("png", Format::Png), std::pair("tif", Format::Tiff)}) {
      const QString output = Path("out/") + QString::number(n++) + QLatin1Char('.') + QLatin1String(suffix);
      SCOPED_TRACE(std::string(c.source) + " converted to " + suffix);
      ASSERT_TRUE(ConvertPicture({}, source, output, type, true));
      const Read16 made = ReadBack(output);
      EXPECT_EQ(made.bits, 16);
      EXPECT_EQ(FirstDifference(made.pixels, c.expected), "");
    }
    // A crop keeps the source's type.
    const QString cropped = Path("out/") + QString::number(n++) + QLatin1String(".") +
                            QString::fromLatin1(c.source).section(QLatin1Char('.'), 1);
    SCOPED_TRACE(std::string(c.source) + " cropped");
    ASSERT_TRUE(CropPicture({}, source, cropped, margins, true));
    const Read16 made = ReadBack(cropped);
    EXPECT_EQ(made.bits, 16);
    EXPECT_EQ(FirstDifference(made.pixels, c.expected.copy(kept)), "");
  }  // A turn (EXIF orientation 6: a quarter turn clockwise) moves the 16-bit pixels and changes none.
  ASSERT_TRUE(testing::WriteBytes(
      Path("turned.png"),
      testing::WithExifChunk(testing::ReadBytes(Path("alpha.png")), testing::OrientationBlock(6))));
  const QImage grid = Grid16(kSize, true);
  // A positive angle turns clockwise here because y points down; the 26 x 18 picture becomes 18 x
  // 26.
  const QImage turned = grid.transformed(QTransform().rotate(90));
  // Had the rotation changed the format, the expected picture itself might already have been
  // rounded.
  ASSERT_EQ(turned.format(), QImage::Format_RGBA64);
  ASSERT_TRUE(ConvertPicture({}, Path("turned.png"), Path("out/turned.tif"), Format::Tiff, true));
  // ReadBack takes the TIFF's rows in stored order and ignores an orientation tag, so the pixels
  // themselves have to be turned.
  const Read16 made = ReadBack(Path("out/turned.tif"));
  EXPECT_EQ(made.bits, 16);
  EXPECT_EQ(FirstDifference(made.pixels, turned), "");
}

TEST_F(DepthRender, AHalfSizeThumbnailStaysDeepAndWithinALevelOfTheExactScaling) {
  // Half of 52 x 36 is 26 x 18, so both axes shrink by exactly 2 and rounding of the output size
  // plays no part.
  const QImage grid = Grid16({52, 36}, true);
  ASSERT_TRUE(grid.save(Path("large.png")));
  ASSERT_TRUE(ThumbPercentFast({}, Path("large.png"), Path("out/fast.png"), 50, 50, true));
  ASSERT_TRUE(ThumbPercentQuality({}, Path("large.png"), Path("out/quality.tif"), 50, 50, true));
  const Read16 fast = ReadBack(Path("out/fast.png")), quality = ReadBack(Path("out/quality.tif"));
  EXPECT_EQ(fast.bits, 16);
  EXPECT_EQ(quality.bits, 16);
  // The kernel and its reach must belong to the speed under test: the triangle ends at 1,
  // Catmull-Rom at 2. The limit of 1.0 is one 16-bit level, or the wider unit for colours under
  // faint alphas.
  EXPECT_LE(WorstDifference(fast.pixels, grid, 1.0, Triangle), 1.0);
  EXPECT_LE(WorstDifference(quality.pixels, grid, 2.0, CatmullRom), 1.0);
}

TEST_F(DepthRender, EveryThumbnailModeKeepsADeepPictureDeep) {
  // Fixed sizes strict, filled and cut, and one side set, at both speeds: 16-bit outputs whose
  // levels 8 bits cannot hold, the fill's colour widened exactly.
  using namespace vorlanta::testing;
  const QRgb fill = qRgba(10, 20, 30, 255);
  // The order matters: the check of the fill colour below goes by the indexes 2 and 3, the two
  // ThumbScale runs.
  const std::function<imaging::Outcome(const QString&, const QString&)> runs[] = {
      [](auto s, auto o) { return ThumbNoScaleFast({}, s, o, 13, 9, true); },
      [](auto s, auto o) { return ThumbNoScaleQuality({}, s, o, 13, 9, true); },
      [&](auto s, auto o) { return ThumbScaleFast({}, s, o, 20, 20, fill, true); },
      [&](auto s, auto o) { return ThumbScaleQuality({}, s, o, 20, 20, fill, true); },
      [](auto s, auto o) { return ThumbScaleCutFast({}, s, o, 10, 10, true); },
      [](auto s, auto o) { return ThumbScaleCutQuality({}, s, o, 10, 10, true); },
      [](auto s, auto o) { return ThumbWOrHFast({}, s, o, Side::Width, 13, true, false); },
      [](auto s, auto o) { return ThumbWOrHQuality({}, s, o, Side::Width, 13, true, false); },
  };
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE(i);
    const QString output = Path("out/t%1.png").arg(i);
    ASSERT_TRUE(runs[i](Path("opaque.png"), output));
    const Read16 made = ReadBack(output);
    EXPECT_EQ(made.bits, 16);
    // A 16-bit file could still hold widened 8-bit levels, so the depth alone proves too little.
    EXPECT_TRUE(HoldsMoreThan8Bits(made.pixels));
    // The width limits the fit: 18 * 20 / 26 is about 14 rows, which leaves about 6 for the fill.
    if (i == 2 || i == 3) {  // 26 x 18 fitted into 20 x 20: the rows above and below are the fill
      const QRgba64 corner = reinterpret_cast<const QRgba64*>(made.pixels.constScanLine(0))[0];
      // Each 8-bit level is widened by 257, so 10, 20 and 30 have to be 2570, 5140 and 7710.
      EXPECT_EQ(quint64(corner), quint64(QRgba64::fromArgb32(fill)));
    }
  }
}

TEST_F(DepthRender, AnEightBitOutputRoundsEachChannelOnce) {
  // BMP holds 8 bits and loses nothing else: each channel is the nearest 8-bit level of its 16 bits.
  for (const char* source : {"alpha.png", "opaque.tif"}) {
    SCOPED_TRACE(source);
    const QImage deep = Grid16(kSize, QByteArray(source).startsWith("alpha"));
    QImage expected(kSize, QImage::Format_ARGB32);
    for (int y = 0; y < kSize.height(); ++y)
      for (int x = 0; x < kSize.width(); ++x) {
        const QRgba64 p = reinterpret_cast<const QRgba64*>(deep.constScanLine(y))[x];
        using imaging::ToLevel8;
        // Colours are expected even where alpha rounds to 0, so a detour through premultiplied
        // pixels would show up as a difference.
        expected.setPixel(
            x, y, qRgba(ToLevel8(p.red()), ToLevel8(p.green()), ToLevel8(p.blue()), ToLevel8(p.alpha())));
      }
    ASSERT_TRUE(ConvertPicture({}, Path(QLatin1String(source)), Path("out/eight.bmp"), Format::Bmp, true));
    const QImage made = imaging::Source::FromFile(Path("out/eight.bmp")).Decode().Pixels();
    EXPECT_EQ(FirstDifference(made.convertToFormat(QImage::Format_ARGB32), expected), "");
  }
}

TEST_F(DepthRender, MarksLeaveEveryUncoveredPixelOfADeepPictureExact) {
  QImage mark(6, 4, QImage::Format_ARGB32);
  mark.fill(qRgba(10, 200, 90, 100));
  ASSERT_TRUE(mark.save(Path("mark.png")));
  ASSERT_TRUE(PictureWatermark({}, Path("alpha.png"), Path("out/marked.png"), Path("mark.png"), 0, false,
                               true, {5, 6}, imaging::ColorMatrix::Identity()));
  const Read16 made = ReadBack(Path("out/marked.png"));
  ASSERT_EQ(made.bits, 16);
  const QImage grid = Grid16(kSize, true);
  const QRect covered(5, 6, 6, 4);
  for (int y = 0; y < kSize.height(); ++y)
    for (int x = 0; x < kSize.width(); ++x) {
      const QRgba64 d = reinterpret_cast<const QRgba64*>(grid.constScanLine(y))[x];
      const QRgba64 p = reinterpret_cast<const QRgba64*>(made.pixels.constScanLine(y))[x];
      if (!covered.contains(x, y)) {
        ASSERT_EQ(quint64(p), quint64(d)) << x << "," << y;
        continue;
      }
      // Source over in double, at 16 bits.
      const double fs = 100 / 255.0, fd = d.alpha() / 65535.0 * (1 - fs), ao = fs + fd;
      // The mark's 8-bit level is widened by 257 first. Over alpha 0 only the mark counts: ao =
      // 100 / 255, which gives red 2570 and alpha 25700. ao can't be 0, as the mark's own alpha
      // isn't.
      const auto mix = [&](int s, int t) { return (s * 257 * fs + t * fd) / ao; };
      EXPECT_NEAR(p.alpha(), ao * 65535, 1) << x << "," << y;
      EXPECT_NEAR(p.red(), mix(10, d.red()), 1) << x << "," << y;
      EXPECT_NEAR(p.green(), mix(200, d.green()), 1) << x << "," << y;
      EXPECT_NEAR(p.blue(), mix(90, d.blue()), 1) << x << "," << y;
    }  // A text: every pixel it leaves alone stays exactly, and some it reaches change.
  const QFont font(QStringLiteral("DejaVu Sans"), 9);
  ASSERT_TRUE(jobs::TextWatermark({}, Path("alpha.tif"), Path("out/text.tif"), QStringLiteral("ab"), 0, false,
                                  true, {2, 2}, qRgba(255, 255, 255, 128), font));
  const Read16 text = ReadBack(Path("out/text.tif"));
  ASSERT_EQ(text.bits, 16);
  int changed = 0;
  for (int y = 0; y < kSize.height(); ++y)
    for (int x = 0; x < kSize.width(); ++x) {
      const quint64 p = reinterpret_cast<const quint64*>(text.pixels.constScanLine(y))[x];
      if (p == reinterpret_cast<const quint64*>(grid.constScanLine(y))[x]) continue;
      ++changed;
      EXPECT_TRUE(x >= 2 && y >= 2) << x << "," << y;
    }
  // Without this the loop would pass even if no text had been drawn.
  EXPECT_GT(changed, 0);
}

// A 10-bit AVIF written by libavif itself, lossless, from the 16-bit picture's top 10 bits.
QByteArray Avif10(const QImage& rgba64) {
  avifImage* image =
      avifImageCreate(uint32_t(rgba64.width()), uint32_t(rgba64.height()), 10, AVIF_PIXEL_FORMAT_YUV444);
  // The identity matrix stores green, blue and red as they are instead of converting them to YUV,
  // which would round. It needs the 4:4:4 layout chosen above, with every plane at full size.
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_IDENTITY;
  image->yuvRange = AVIF_RANGE_FULL;
  avifRGBImage rgb;
  // Takes over the size and other settings from the image, so it has to come before the fields
  // that are set by hand.
  avifRGBImageSetDefaults(&rgb, image);
  rgb.format = AVIF_RGB_FORMAT_RGBA;
  rgb.depth = 16;
  rgb.pixels = const_cast<uint8_t*>(rgba64.constBits());
  rgb.rowBytes = uint32_t(rgba64.bytesPerLine());
  // Stays empty when the conversion or the encoding fails; the cleanup below runs either way.
  QByteArray bytes;
  avifEncoder* encoder = avifEncoderCreate();
  encoder->minQuantizer = encoder->maxQuantizer = AVIF_QUANTIZER_LOSSLESS;
  encoder->speed = 10;
  avifRWData output = AVIF_DATA_EMPTY;
  if (avifImageRGBToYUV(image, &rgb) == AVIF_RESULT_OK &&
      avifEncoderWrite(encoder, image, &output) == AVIF_RESULT_OK)
    bytes = QByteArray(reinterpret_cast<const char*>(output.data), qsizetype(output.size));
  avifRWDataFree(&output);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return bytes;
}

// The bits a sample of the coded picture in an AVIF or HEIC file, as its own library reads them.
int CodedBits(const QString& path) {
  // bytes must outlive the context, because libheif reads from this buffer without a copy of its
  // own.
  const QByteArray bytes = testing::ReadBytes(path);
  if (path.endsWith(QLatin1String(".avif"))) return testing::AvifCodedBits(bytes);
  heif_context* context = heif_context_alloc();
  // Stays null when reading fails, in which case the result is 0 bits and there is no handle to
  // release.
  heif_image_handle* handle = nullptr;
  int bits = 0;
  if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()), nullptr)
              .code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok)
    bits = heif_image_handle_get_luma_bits_per_pixel(handle);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return bits;
}

TEST_F(DepthRender, DeepAvifAndHeicStayAbove8Bits) {
  // A lossless 10-bit AVIF decodes to its exact levels (widened to 16 bits)...
  QImage tenBit = Grid16(kSize, false);
  for (int y = 0; y < tenBit.height(); ++y)
    for (int x = 0; x < tenBit.width(); ++x) {
      QRgba64& p = reinterpret_cast<QRgba64*>(tenBit.scanLine(y))[x];
      // Keeps the top 10 bits and spreads them over 16 bits with rounding: 4102 >> 6 is 64, and 64
      // * 65535 / 1023 gives 4100.
      const auto ten = [](quint16 v) { return quint16((v >> 6) * 65535 / 1023.0 + 0.5); };
      p = QRgba64::fromRgba64(ten(p.red()), ten(p.green()), ten(p.blue()), 65535);
    }
  // The levels fit 10 bits already, so the encoding has nothing to round away and the decode can
  // be compared exactly.
  ASSERT_TRUE(testing::WriteBytes(Path("ten.avif"), Avif10(tenBit)));
  imaging::Source source = imaging::Source::FromFile(Path("ten.avif"));
  EXPECT_TRUE(source.Deep());
  EXPECT_EQ(FirstDifference(source.Decode().Pixels(), tenBit), "");
  // ...and what the routes make of it, and of a 16-bit PNG, is written with 10-bit samples.
  ASSERT_TRUE(ThumbPercentQuality({}, Path("ten.avif"), Path("out/half.avif"), 50, 50, true));
  EXPECT_EQ(CodedBits(Path("out/half.avif")), 10);
  // The file's sample size doesn't show whether the levels went through 8 bits, so the decoded
  // pixels are checked too.
  EXPECT_TRUE(HoldsMoreThan8Bits(imaging::Source::FromFile(Path("out/half.avif")).Decode().Pixels()));
  ASSERT_TRUE(ConvertPicture({}, Path("opaque.png"), Path("out/deep.avif"), Format::Avif, true));
  EXPECT_EQ(CodedBits(Path("out/deep.avif")), 10);
  const imaging::PictureType* heic = imaging::TypeOfName(QStringLiteral("x.heic"));
  ASSERT_NE(heic, nullptr);
  // Leaves the test as passed, so checks that don't need HEIC have to stand above this line.
  if (heic->encoderPresent && !heic->encoderPresent()) return;  // no HEVC encoder on this system
  ASSERT_TRUE(ThumbPercentQuality({}, Path("alpha.png"), Path("out/half.heic"), 100, 100, true));
  EXPECT_EQ(CodedBits(Path("out/half.heic")), 10);
  imaging::Source written = imaging::Source::FromFile(Path("out/half.heic"));
  EXPECT_TRUE(written.Deep());
  EXPECT_TRUE(HoldsMoreThan8Bits(written.Decode().Pixels()));
}

TEST_F(DepthRender, ADeepSourceIsCountedAtItsDepth) {
  // What the admission reserves for a decode holds the 16-bit picture (8 bytes a pixel) it gives.
  const qint64 pixels = qint64(kSize.width()) * kSize.height();
  for (const char* name : {"alpha.png", "opaque.png", "grey.png", "alpha.tif", "opaque.tif"}) {
    SCOPED_TRACE(name);
    imaging::Source source = imaging::Source::FromFile(Path(QLatin1String(name)));
    EXPECT_TRUE(source.Deep());
    // The 26 * 18 = 468 pixels make at least 3744 bytes. This holds for the grey picture too,
    // though it has a single channel.
    EXPECT_GE(source.DecodeMemory(), 8 * pixels);
    const imaging::Picture decoded = source.Decode();
    EXPECT_TRUE(imaging::IsDeep(decoded.Pixels().format()));
  }
  // The same picture at 8 bits is the counterexample: Deep has to follow the file and not just
  // answer true.
  ASSERT_TRUE(QImage(Grid16(kSize, true).convertToFormat(QImage::Format_ARGB32)).save(Path("eight.png")));
  EXPECT_FALSE(imaging::Source::FromFile(Path("eight.png")).Deep());
}

}  // namespace
}  // namespace vorlanta::render
