// Pictures read as rows while they decode: the same pixels as a whole decode, scaled the same,
// and a damaged file fails as it does decoded whole.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "TestPictures.h"
#include "formats/jpeg/JpegCodec.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/MemoryBudget.h"
#include "picture/Resampler.h"
#include "picture/Rows.h"
#include "support/TestProfiles.h"

namespace vorlanta::imaging {
namespace {

// Sides that are no multiple of a JPEG block, with fine noise over the ramp.
QByteArray NoisyJpeg(QSize size) {
  QImage image = test::Ramp(size.width(), size.height());
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 2) image.setPixel(x, y, random.generate() | 0xff000000u);
  return EncodeJpeg(image, 90);
}

QImage Gathered(RowReader& rows) {
  QImage out(rows.Size(), QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    const uchar* line = rows.Row(y);
    if (!line) return {};
    std::memcpy(out.scanLine(y), line, size_t(out.width()) * 4);
  }
  return rows.Finish() ? out : QImage();
}

TEST(Rows, JpegRowsAreTheWholeDecodeAtEveryScaleAndRegion) {
  const QByteArray jpeg = NoisyJpeg({301, 203});
  for (int eighths : {1, 2, 3, 5, 8}) {
    const QImage whole = DecodeJpeg(jpeg, eighths);
    ASSERT_FALSE(whole.isNull());
    std::unique_ptr<RowReader> rows = JpegRowReader(jpeg, eighths);
    ASSERT_TRUE(rows);
    EXPECT_EQ(Gathered(*rows), whole) << eighths;
  }
  // Regions that start and end inside blocks, at their edges and at the picture's: the chroma at a
  // region's edges is upsampled from its true neighbours.
  const QImage full = DecodeJpeg(jpeg);
  for (const QRect& region :
       {QRect(0, 0, 301, 203), QRect(10, 20, 261, 143), QRect(37, 5, 1, 1), QRect(32, 5, 1, 2),
        QRect(48, 7, 1, 3), QRect(16, 16, 16, 16), QRect(290, 190, 11, 13)}) {
    std::unique_ptr<RowReader> rows = JpegRowReader(jpeg, 8, region);
    ASSERT_TRUE(rows);
    EXPECT_EQ(Gathered(*rows), full.copy(region)) << region.x() << "," << region.y();
    EXPECT_EQ(DecodeJpegRegion(jpeg, region), full.copy(region));
  }
  EXPECT_FALSE(JpegRowReader(jpeg, 8, QRect(250, 0, 52, 10)));  // reaches past the right edge
}

TEST(Rows, ScaledFromRowsIsScaledFromThePicture) {
  const QByteArray jpeg = NoisyJpeg({640, 427});
  const QImage whole = DecodeJpeg(jpeg);
  struct Case {
    QRectF part;
    QSize size;
  };
  // Mild and strong reductions (a box average first), a part, and an enlargement.
  const Case cases[] = {{QRectF(0, 0, 640, 427), {437, 291}},
                        {QRectF(0, 0, 640, 427), {64, 43}},
                        {QRectF(0, 0, 640, 427), {9, 7}},
                        {QRectF(101.5, 33.25, 300, 200.5), {120, 80}},
                        {QRectF(600, 400, 40, 27), {100, 70}}};
  for (Interpolation mode : {Interpolation::Default, Interpolation::HighQualityBicubic}) {
    for (const Case& c : cases) {
      std::unique_ptr<RowReader> rows = JpegRowReader(jpeg, 8);
      ASSERT_TRUE(rows);
      EXPECT_EQ(Resample(*rows, c.part, c.size, mode), Resample(whole, c.part, c.size, mode))
          << c.size.width() << "x" << c.size.height();
    }
  }
}

TEST(Rows, JpegCutShortFailsThroughItsRows) {
  const QByteArray jpeg = NoisyJpeg({320, 480});
  const QByteArray cut = jpeg.left(jpeg.size() * 2 / 3);
  ASSERT_TRUE(DecodeJpeg(cut).isNull());
  // A thumbnail reads few of the rows near the end, a crop of the top none: the rest of the file
  // is still read, so a file cut short fails.
  std::unique_ptr<RowReader> rows = JpegRowReader(cut, 2);
  ASSERT_TRUE(rows);
  EXPECT_TRUE(Resample(*rows, QRectF(0, 0, 80, 120), {20, 30}, Interpolation::HighQualityBicubic).isNull());
  std::unique_ptr<RowReader> top = JpegRowReader(cut, 8, QRect(0, 0, 320, 16));
  ASSERT_TRUE(top);
  EXPECT_TRUE(Gathered(*top).isNull());
  const Source source = Source::FromMemory(cut);
  EXPECT_TRUE(Thumbnail(source, {32, 48}).isNull());
}

TEST(Rows, BandIsPaintedAndTheOtherRowsPassUnchanged) {
  const QImage picture = test::Ramp(50, 40);
  ImageRows rows(picture);
  int paintedAt = -1;
  BandRows band(rows, 10, 15, [&](QImage& pixels, int top) {
    paintedAt = top;
    EXPECT_EQ(pixels.size(), QSize(50, 5));
    pixels.fill(Qt::red);
  });
  QImage expected = picture.copy();
  for (int y = 10; y < 15; ++y)
    for (int x = 0; x < 50; ++x) expected.setPixel(x, y, qRgb(255, 0, 0));
  EXPECT_EQ(Gathered(band), expected);
  EXPECT_EQ(paintedAt, 10);
}

// Encoders that take rows write the bytes they write for the whole picture.
TEST(Rows, EncodersFromRowsWriteWhatTheyWriteFromThePicture) {
  const QImage picture = DecodeJpeg(NoisyJpeg({157, 93}));
  for (const char* mime : {"image/jpeg", "image/png", "image/bmp"}) {
    ASSERT_TRUE(EncodesRows(QString::fromLatin1(mime), QImage::Format_RGB32)) << mime;
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    ImageRows rows(picture);
    ASSERT_EQ(SaveRows(rows, path, QString::fromLatin1(mime)), SaveStatus::Ok) << mime;
    EXPECT_EQ(testing::ReadBytes(path), test::Encoded(picture, mime)) << mime;
  }
  // Rows with an alpha channel are saved whole, where transparency can be looked for first.
  EXPECT_FALSE(EncodesRows(QStringLiteral("image/png"), QImage::Format_ARGB32_Premultiplied));
}

// Calls side by side hold no more than the shared part of the budget; one that needs more runs
// alone, and one beyond the whole budget is refused.
namespace {

// An 8-bit TIFF of samples colours a pixel (1 grey, 3 RGB, 4 CMYK), with the profile when given.
QByteArray TiffOf(const QString& path, int samples, const QByteArray& icc) {
  TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 30);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 20);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
               samples == 1   ? PHOTOMETRIC_MINISBLACK
               : samples == 3 ? PHOTOMETRIC_RGB
                              : PHOTOMETRIC_SEPARATED);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
  if (!icc.isEmpty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, quint32(icc.size()), icc.constData());
  std::vector<uchar> row(size_t(30 * samples));
  for (quint32 y = 0; y < 20; ++y) {
    for (size_t i = 0; i < row.size(); ++i) row[i] = uchar(i * 5 + y * 9);
    TIFFWriteScanline(tiff, row.data(), y);
  }
  TIFFClose(tiff);
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// A source that says it reads in rows gives them for every output and photo choice: what is
// reserved for rows is what is read. A profile that is applied to the whole picture only (a grey
// or CMYK one) leaves the file whole from the start.
TEST(Rows, ASourceThatReadsInRowsGivesThemForEveryOutput) {
  QTemporaryDir dir;
  const struct {
    const char* what;
    int samples;
    QByteArray icc;
    bool rows;
  } cases[] = {{"RGB", 3, {}, true},
               {"RGB with a Display P3 profile", 3, testing::DisplayP3Profile(), true},
               {"grey with a grey profile", 1, testing::Gamma18GreyProfile(), false},
               {"CMYK with its profile", 4, testing::TestCmykProfile(), false},
               {"CMYK", 4, {}, true}};
  for (const auto& c : cases) {
    const QByteArray bytes = TiffOf(dir.filePath("a.tif"), c.samples, c.icc);
    for (const bool keep : {true, false})
      for (const char* output : {"out.jpg", "out.bmp"}) {
        PhotoPolicy policy;
        policy.keepMetadata = keep;
        Source source = Source::FromMemory(bytes, RunContext(policy));
        source.DecodeFor(TypeOfName(QString::fromLatin1(output)));
        EXPECT_EQ(source.ReadsInRows(), c.rows) << c.what;
        if (source.ReadsInRows()) EXPECT_FALSE(source.Rows(QSize()).IsNull()) << c.what << " into " << output;
      }
  }
}

TEST(MemoryBudget, CallsShareItsPartAndALargeOneRunsAlone) {
  MemoryBudget budget(1000, 600);
  EXPECT_FALSE(budget.Acquire(1001));
  ASSERT_TRUE(budget.Acquire(400));
  std::atomic<int> stage{0};
  std::thread second([&] {
    EXPECT_TRUE(budget.Acquire(300));  // 700 together: waits for the first
    stage = 1;
    budget.Release(300);
    EXPECT_TRUE(budget.Acquire(900));  // alone
    stage = 2;
    budget.Release(900);
  });
  QThread::msleep(50);
  EXPECT_EQ(stage.load(), 0);
  budget.Release(400);
  second.join();
  EXPECT_EQ(stage.load(), 2);
}

}  // namespace
}  // namespace vorlanta::imaging
