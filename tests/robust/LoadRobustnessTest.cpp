// Loading pictures nobody curated: the codecs' own test files, damaged and forged files, and
// pictures at the pixel limit. Every decode runs under a watchdog, so a hang fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "SecondDecoder.h"
#include "SharedTestdata.h"
#include "formats/PictureTypes.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "io/Outcome.h"
#include "picture/Picture.h"

namespace imaging = vorlanta::imaging;
using namespace vorlanta::testing;
using namespace std::chrono_literals;

namespace {

constexpr auto kLimit = 120s;  // far above any sound decode of these files, even under ASan

struct Outcome {
  bool readable = false;
  QSize size;
  imaging::Picture picture;
  QImage thumbnail;
};

Outcome Examine(const QString& what, const imaging::Source& source) {
  Outcome o;
  RunBounded(what, kLimit, [&] {
    o.readable = source.IsReadable();
    o.size = source.Size();
    o.picture = source.Decode();
    o.thumbnail = imaging::Thumbnail(source, QSize(24, 17));
  });
  return o;
}

Outcome ExamineBytes(const QString& what, const QByteArray& bytes) {
  return Examine(what, imaging::Source::FromMemory(bytes));
}

// A file whose header is sound but whose pixels are not gives neither pixels nor a thumbnail.
void ExpectNoPixels(const Outcome& o, const QString& what) {
  EXPECT_TRUE(o.picture.IsNull()) << qPrintable(what);
  EXPECT_TRUE(o.thumbnail.isNull()) << qPrintable(what);
}

// A file refused from its header: unreadable, no size, no pixels, no thumbnail.
void ExpectRefused(const Outcome& o, const QString& what) {
  EXPECT_FALSE(o.readable) << qPrintable(what);
  EXPECT_EQ(o.size, QSize(0, 0)) << qPrintable(what);
  ExpectNoPixels(o, what);
}

int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  const QImage pa = a.convertToFormat(QImage::Format_ARGB32), pb = b.convertToFormat(QImage::Format_ARGB32);
  int n = 0;
  for (int y = 0; y < pa.height(); ++y)
    for (int x = 0; x < pa.width(); ++x) n += pa.pixel(x, y) != pb.pixel(x, y);
  return n;
}

void ExpectDecoded(const Outcome& o, const QString& what) {
  ASSERT_TRUE(o.readable) << qPrintable(what);
  ASSERT_FALSE(o.picture.IsNull()) << qPrintable(what);
  EXPECT_EQ(o.picture.Size(), o.size) << qPrintable(what);
  EXPECT_EQ(o.picture.Pixels().size(), o.size) << qPrintable(what);
  EXPECT_EQ(o.thumbnail.size(), QSize(24, 17)) << qPrintable(what);
}

}  // namespace

TEST(SharedTestdata, EveryFileDecodesAtItsSizeOrIsRefused) {
  const QStringList files = SharedPictures();
  if (files.isEmpty()) GTEST_SKIP() << "no ../shared/testdata";
  int decoded = 0, refused = 0;
  for (const QString& path : files) {
    const Outcome o = Examine(path, imaging::Source::FromFile(path));
    if (ExpectedRefused(path)) {
      ExpectNoPixels(o, path);
      refused += o.picture.IsNull();
      continue;
    }
    ExpectDecoded(o, path);
    decoded += !o.picture.IsNull();
    if (HaveSecondDecoder() && !o.picture.IsNull()) {
      const QImage other = DecodeWithSecondDecoder(path);
      if (!other.isNull()) {
        EXPECT_EQ(o.size, other.size()) << qPrintable(path);
      }
    }
  }
  std::printf("files tried %lld, decoded %d, refused cleanly %d\n", static_cast<long long>(files.size()),
              decoded, refused);
}

// Files where our decoder and an independent one must agree pixel for pixel (within rounding:
// 16 to 8 bits, premultiplication; more for lossy codings that two libraries upsample
// differently).
TEST(SharedTestdata, PixelsAgreeWithASecondDecoder) {
  if (SharedTestdataDir().isEmpty()) GTEST_SKIP() << "no ../shared/testdata";
  if (!HaveSecondDecoder()) GTEST_SKIP() << "no second decoder (ImageMagick)";
  struct Case {
    const char* file;
    int maxDiff;
    double meanDiff;
  };
  const Case cases[] = {
      {"pngsuite/basn0g16.png", 1, 0.5},  // 16-bit grey
      {"pngsuite/basn2c16.png", 1, 0.5},  // 16-bit RGB
      {"pngsuite/basn6a16.png", 2, 0.5},  // 16-bit RGBA
      {"pngsuite/basn4a08.png", 2, 0.5},  // grey with alpha
      {"pngsuite/basn4a16.png", 2, 0.5},  // 16-bit grey with alpha
      {"pngsuite/tbrn2c08.png", 1, 0.5},  // RGB with a transparent colour
      {"pngsuite/tbbn2c16.png", 1, 0.5},  // 16-bit RGB with a transparent colour
      {"pngsuite/tbgn2c16.png", 1, 0.5},
      {"pngsuite/tbwn0g16.png", 1, 0.5},       // 16-bit grey with a transparent grey
      {"pngsuite/tbbn0g04.png", 0, 0.0},       // 4-bit grey with a transparent grey
      {"pngsuite/basi2c16.png", 1, 0.5},       // interlaced 16-bit RGB
      {"pngsuite/tp1n3p08.png", 1, 0.5},       // palette with transparency
      {"pngsuite/tm3n3p02.png", 1, 0.5},       // palette with partial transparency
      {"pngsuite/basi3p04.png", 0, 0.0},       // interlaced palette
      {"pngsuite/basi6a08.png", 2, 0.5},       // interlaced RGBA
      {"pngsuite/basn0g01.png", 0, 0.0},       // 1-bit grey
      {"pngsuite/s01i3p01.png", 0, 0.0},       // 1 x 1 interlaced
      {"tiff/miniswhite-1c-1b.tiff", 0, 0.0},  // 1-bit, white is zero
      {"tiff/testfax4.tiff", 0, 0.0},          // group 4 fax
      {"tiff/palette-1c-4b.tiff", 1, 0.5},
      {"tiff/minisblack-1c-16b.tiff", 1, 0.5},
      {"tiff/minisblack-2c-8b-alpha.tiff", 2, 0.5},
      {"tiff/rgb-3c-16b.tiff", 1, 0.5},
      {"tiff/32bpp-None.tiff", 2, 0.5},
      {"tiff/quad-tile.jpg.tiff", 12, 1.5},                            // JPEG in tiles
      {"tiff/ojpeg_zackthecat_subsamp22_single_strip.tiff", 12, 1.5},  // old-style JPEG
      {"jpeg/testimgari.jpg", 12, 1.5},                                // arithmetic coding
      {"jpeg/testimgint.jpg", 12, 1.5},                                // progressive
      {"jpeg/shira_bird8.bmp", 0, 0.0},                                // 8-bit palette BMP
  };
  for (const Case& c : cases) {
    const QString path = SharedTestdataDir() + '/' + c.file;
    if (!QFileInfo::exists(path)) {
      ADD_FAILURE() << "missing " << c.file;
      continue;
    }
    const Outcome o = Examine(path, imaging::Source::FromFile(path));
    ASSERT_FALSE(o.picture.IsNull()) << c.file;
    const QImage other = DecodeWithSecondDecoder(path);
    ASSERT_FALSE(other.isNull()) << "second decoder failed on " << c.file;
    const PixelDifference d = Compare(o.picture.Pixels(), other);
    EXPECT_FALSE(d.sizesDiffer) << c.file;
    EXPECT_LE(d.maxDiff, c.maxDiff) << c.file << " at " << d.worst.x() << "," << d.worst.y() << std::hex
                                    << " ours " << d.ours << " theirs " << d.theirs;
    EXPECT_LE(d.meanDiff, c.meanDiff) << c.file;
  }
}

// CMYK in TIFF (printers' files): ink amounts become the colours that they print.
TEST(Decoding, CmykTiffGivesItsPrintedColours) {
  QTemporaryDir dir;
  const QString path = dir.filePath("cmyk.tif");
  struct Ink {
    uchar c, m, y, k;
    QRgb rgb;
  };
  const Ink inks[] = {{255, 0, 0, 0, qRgb(0, 255, 255)}, {0, 255, 0, 0, qRgb(255, 0, 255)},
                      {0, 0, 255, 0, qRgb(255, 255, 0)}, {0, 0, 0, 255, qRgb(0, 0, 0)},
                      {0, 0, 0, 0, qRgb(255, 255, 255)}, {0, 0, 0, 128, qRgb(127, 127, 127)}};
  const int n = int(std::size(inks));
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, n);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 2);
  std::vector<uchar> row;
  for (const Ink& ink : inks) row.insert(row.end(), {ink.c, ink.m, ink.y, ink.k});
  for (quint32 y = 0; y < 2; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
  TIFFClose(tiff);

  const imaging::Picture picture = imaging::Load(path);
  ASSERT_FALSE(picture.IsNull());
  ASSERT_EQ(picture.Size(), QSize(n, 2));
  for (int x = 0; x < n; ++x) {
    const QColor got = picture.Pixels().pixelColor(x, 1), want(inks[x].rgb);
    EXPECT_NEAR(got.red(), want.red(), 2) << x;
    EXPECT_NEAR(got.green(), want.green(), 2) << x;
    EXPECT_NEAR(got.blue(), want.blue(), 2) << x;
  }
}

// A cut file is refused, or (when the cut spared every pixel, as a missing end marker does)
// decodes to exactly the pixels of the whole file: never a picture with a grey or black part
// where the data stopped.
TEST(DamagedFiles, CutFilesAreRefusedOrComplete) {
  QTemporaryDir dir;
  const QImage pattern = Pattern(64, 48, true);
  struct Format {
    const char* name;
    QByteArray bytes;
  };
  std::vector<Format> formats{{"jpg", Encode(pattern, "jpg")},
                              {"png", Encode(pattern, "png")},
                              {"bmp", Encode(pattern, "bmp")},
                              {"tif", Encode(pattern, "tiff")},
                              {"gif", ManyFrameGif(3, 64, 48)}};
  {
    const QString gif = dir.filePath("pattern.gif");
    if (imaging::Save(pattern, gif, "image/gif") == imaging::SaveStatus::Ok) {
      QFile f(gif);
      f.open(QIODevice::ReadOnly);
      formats.push_back({"gif (own encoder)", f.readAll()});
    }
  }
  {
    QByteArray progressive = ManyScanJpeg(pattern, 0);
    formats.push_back({"progressive jpg", progressive});
  }
  for (const Format& f : formats) {
    ASSERT_FALSE(f.bytes.isEmpty()) << f.name;
    const Outcome whole = ExamineBytes(f.name, f.bytes);
    ExpectDecoded(whole, f.name);
    for (int cut : CutLengths(f.bytes.size())) {
      const QString what =
          QStringLiteral("%1 cut to %2 of %3 bytes").arg(f.name).arg(cut).arg(f.bytes.size());
      const Outcome o = ExamineBytes(what, f.bytes.left(cut));
      if (o.picture.IsNull()) {
        ExpectNoPixels(o, what);
        continue;
      }
      EXPECT_EQ(DifferingPixels(o.picture.Pixels(), whole.picture.Pixels()), 0) << qPrintable(what);
    }
  }
}

TEST(DamagedFiles, EmptyTextAndFoldersAreRefused) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("folder.jpg");
  QFile text(dir.filePath("note.jpg"));
  text.open(QIODevice::WriteOnly);
  text.write("This is not a picture.\n");
  text.close();
  QFile(dir.filePath("empty.png")).open(QIODevice::WriteOnly);
  for (const char* name : {"folder.jpg", "note.jpg", "empty.png", "missing.bmp"}) {
    ExpectRefused(Examine(name, imaging::Source::FromFile(dir.filePath(name))), name);
    EXPECT_TRUE(imaging::Load(dir.filePath(name)).IsNull()) << name;
  }
  ExpectRefused(ExamineBytes("no bytes", QByteArray()), "no bytes");
  ExpectRefused(ExamineBytes("PNG signature only", QByteArray("\x89PNG\r\n\x1a\n", 8)), "PNG signature only");
}

// Things in a folder that are named like pictures but are no files: a named pipe nobody writes to
// (opening it would wait forever) and a link to an endless device.
TEST(DamagedFiles, PipesAndDevicesAreRefusedWithoutWaiting) {
  QTemporaryDir dir;
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(dir.filePath("zero.jpg")).constData()), 0);
  for (const char* name : {"pipe.png", "zero.jpg"}) {
    ExpectRefused(Examine(name, imaging::Source::FromFile(dir.filePath(name))), name);
    RunBounded(name, kLimit, [&] { EXPECT_TRUE(imaging::Load(dir.filePath(name)).IsNull()) << name; });
  }
}

// Headers that claim far more pixels than the limit are refused from the header alone: nothing
// near the claimed size is ever allocated.
TEST(DamagedFiles, HugeClaimsAreRefusedWithoutAllocating) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"PNG 100000 x 100000", ForgedPng(100000, 100000)},
      {"PNG 2^31-1 x 2^31-1", ForgedPng(0x7fffffff, 0x7fffffff)},
      {"PNG 1 x 2^31-1", ForgedPng(1, 0x7fffffff)},
      {"PNG 0 x 10", ForgedPng(0, 10)},
      {"JPEG 65535 x 65535", ForgedJpeg(65535, 65535)},
      {"JPEG 0 x 0", ForgedJpeg(0, 0)},
      {"BMP 100000 x 100000", ForgedBmp(100000, 100000)},
      {"BMP 100000 x -100000 (top-down)", ForgedBmp(100000, -100000)},
      {"BMP 16 x -2^31", ForgedBmp(16, INT32_MIN)},
      {"BMP -16 x 16", ForgedBmp(-16, 16)},
      {"BMP 2^31-1 x 1", ForgedBmp(INT32_MAX, 1)},
      {"GIF 65535 x 65535", ForgedGif(65535, 65535)},
      {"TIFF 100000 x 100000", ForgedTiff(100000, 100000)},
      {"TIFF 2^32-1 x 2^32-1", ForgedTiff(0xffffffffu, 0xffffffffu)},
      {"TIFF 0 x 0", ForgedTiff(0, 0)},
  };
  const long before = PeakMemoryMb();
  for (const Case& c : cases) {
    ASSERT_FALSE(c.bytes.isEmpty()) << c.name;
    ExpectRefused(ExamineBytes(c.name, c.bytes), c.name);
  }
  EXPECT_LT(PeakMemoryMb() - before, 256) << "a refused header led to a large allocation";
}

// Just under the pixel limit a picture loads; one row more and it is refused from its header.
TEST(PixelLimit, JustUnderLoadsJustOverIsRefused) {
  const quint32 width = 20000;
  const quint32 height = quint32(imaging::kMaxPixels / width);
  ASSERT_EQ(qint64(width) * height, imaging::kMaxPixels);

  const Outcome over = ExamineBytes("one row over the limit", LargeBlackPng(width, height + 1));
  ExpectRefused(over, "one row over the limit");
  EXPECT_LT(PeakMemoryMb(), 512) << "the refused picture was allocated";

  imaging::Picture under;
  RunBounded("at the limit", kLimit,
             [&] { under = imaging::Source::FromMemory(LargeBlackPng(width, height)).Decode(); });
  ASSERT_FALSE(under.IsNull());
  EXPECT_EQ(under.Size(), QSize(int(width), int(height)));
  const QImage& px = under.Pixels();
  EXPECT_EQ(qRgb(255, 255, 255), px.pixel(0, 0) | 0xff000000u);
  EXPECT_EQ(qRgb(0, 0, 0), px.pixel(1, 0) | 0xff000000u);
  EXPECT_EQ(qRgb(0, 0, 0), px.pixel(int(width) - 1, int(height) - 1) | 0xff000000u);
}

// A normal progressive JPEG decodes; one whose scans were repeated thousands of times (a known
// way to make decoders spin) is refused instead of taking minutes.
TEST(DamagedFiles, ThousandsOfScansAreRefused) {
  const QImage image = Pattern(512, 512);
  const Outcome normal = ExamineBytes("progressive", ManyScanJpeg(image, 0));
  ExpectDecoded(normal, "progressive");
  if (!normal.picture.IsNull()) {
    const QColor red = normal.picture.Pixels().pixelColor(10, 10);
    EXPECT_NEAR(red.red(), 220, 6);
    EXPECT_NEAR(red.green(), 30, 6);
    EXPECT_NEAR(red.blue(), 30, 6);
  }
  ExpectNoPixels(ExamineBytes("5000 scans", ManyScanJpeg(image, 5000)), "5000 scans");
}

// Only the first frame of a GIF is decoded, however many follow it.
TEST(DamagedFiles, GifWithManyFramesGivesItsFirstFrame) {
  for (int frames : {1, 2, 20000}) {
    const QString what = QStringLiteral("GIF with %1 frames").arg(frames);
    const Outcome o = ExamineBytes(what, ManyFrameGif(frames));
    ExpectDecoded(o, what);
    if (o.picture.IsNull()) continue;
    EXPECT_EQ(o.size, QSize(16, 16)) << qPrintable(what);
    EXPECT_EQ(o.picture.Pixels().pixel(0, 0) | 0xff000000u, 0xffffffffu) << qPrintable(what);
  }
}

// A GIF's frame may reach beyond its logical screen or lie outside it. The picture is the screen,
// with the frame clipped to it: the measured size and the decode agree, so a job's arithmetic
// (a 50 % thumbnail, a crop) fits the pixels. A screen of 0 takes the frame's extent.
TEST(DamagedFiles, GifFrameIsClippedToItsScreen) {
  struct Case {
    const char* name;
    QSize screen;
    QRect frame;
    QSize size;
    QRect white;  // where the frame shows
  };
  const Case cases[] = {
      {"inside", {8, 6}, {2, 1, 4, 3}, {8, 6}, {2, 1, 4, 3}},
      {"over the bottom right", {8, 6}, {5, 4, 6, 5}, {8, 6}, {5, 4, 3, 2}},
      {"larger than the screen", {4, 4}, {0, 0, 9, 7}, {4, 4}, {0, 0, 4, 4}},
      {"wholly outside", {8, 6}, {20, 30, 3, 3}, {8, 6}, {}},
      // Qt measures this one by the frame alone (a screen over ten times the frame).
      {"small frame on a large screen", {2500, 30}, {2490, 20, 4, 2}, {2500, 30}, {2490, 20, 4, 2}},
      {"no screen", {0, 0}, {3, 2, 4, 3}, {7, 5}, {3, 2, 4, 3}},
  };
  for (const Case& c : cases) {
    const Outcome o = ExamineBytes(c.name, OneFrameGif(c.screen, c.frame));
    EXPECT_EQ(o.size, c.size) << c.name;
    ExpectDecoded(o, c.name);
    if (o.picture.IsNull() || o.picture.Pixels().size() != c.size) continue;
    int wrong = 0;
    for (int y = 0; y < c.size.height(); ++y)
      for (int x = 0; x < c.size.width(); ++x) {
        const QRgb want = c.white.contains(x, y) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        wrong += (o.picture.Pixels().pixel(x, y) | 0xff000000u) != want;
      }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}
