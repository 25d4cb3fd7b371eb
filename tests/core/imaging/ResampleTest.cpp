// Scaling: exact sizes, flat colours kept exactly, and antialiasing measured.
#include <gtest/gtest.h>

#include <cmath>

#include "TestPictures.h"
#include "formats/jpeg/JpegCodec.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"
#include "picture/Resampler.h"

namespace vorlanta::imaging {
namespace {

QImage Scaled(const QImage& source, QSize size, Interpolation mode) {
  QImage target = NewBitmap(size);
  Canvas canvas(target);
  canvas.SetInterpolation(mode);
  canvas.DrawImage(source, QRect(QPoint(0, 0), size));
  return target;
}

// Mean distance of the grey level from the checker's mean grey: 0 is perfect antialiasing.
double MeanDeviationFromGrey(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += std::abs(qGray(image.pixel(x, y)) - 127.5);
  return sum / (image.width() * image.height());
}

TEST(Resample, FineCheckerShrinksToFlatGreyWithoutAliasing) {
  QImage checker(730, 730, QImage::Format_RGB32);
  for (int y = 0; y < 730; ++y)
    for (int x = 0; x < 730; ++x) checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  const QSize small(100, 100);  // 7.3 times smaller
  const double nearest =
      MeanDeviationFromGrey(checker.scaled(small, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  const double bicubic = MeanDeviationFromGrey(Scaled(checker, small, Interpolation::HighQualityBicubic));
  const double bilinear = MeanDeviationFromGrey(Scaled(checker, small, Interpolation::HighQualityBilinear));
  EXPECT_GT(nearest, 100.0);  // nearest neighbour picks whole black or white pixels
  EXPECT_LT(bicubic, 3.0);
  EXPECT_LT(bilinear, 3.0);
  EXPECT_LT(bicubic * 30, nearest);
}

// Centre of brightness along x of an opaque picture, in pixel coordinates (pixel i spans i..i+1).
double CentroidX(const QImage& image) {
  double sum = 0, weight = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const double v = qGray(image.pixel(x, y));
      sum += v * (x + 0.5);
      weight += v;
    }
  }
  return sum / weight;
}

TEST(Resample, NothingShiftsAtAnyFactor) {
  // A bright bar on black; scaled by s, its centre must land at s times where it was.
  const struct {
    int from, to;
  } cases[] = {{200, 100}, {400, 100}, {730, 100}, {1000, 100}, {2003, 100}, {50, 100}, {60, 210}};
  for (Interpolation mode : {Interpolation::HighQualityBilinear, Interpolation::HighQualityBicubic}) {
    for (const auto& c : cases) {
      QImage bar(c.from, 8, QImage::Format_RGB32);
      bar.fill(Qt::black);
      const int left = c.from * 3 / 10, width = std::max(2, c.from / 10);
      for (int y = 0; y < 8; ++y)
        for (int x = left; x < left + width; ++x) bar.setPixel(x, y, qRgb(255, 255, 255));
      const double expected = CentroidX(bar) * c.to / c.from;
      EXPECT_NEAR(CentroidX(Scaled(bar, {c.to, 4}, mode)), expected, 0.05) << c.from << " -> " << c.to;
    }
  }
}

TEST(Resample, FlatColourStaysExactAtEverySize) {
  const struct {
    QSize from, to;
  } cases[] = {{{1, 1}, {5, 3}},     {{300, 7}, {3, 1}},   {{97, 89}, {10, 11}}, {{40, 40}, {40, 40}},
               {{13, 17}, {26, 51}}, {{500, 400}, {7, 6}}, {{2, 900}, {2, 1}}};
  for (Interpolation mode :
       {Interpolation::Default, Interpolation::HighQualityBilinear, Interpolation::HighQualityBicubic}) {
    for (const auto& c : cases) {
      QImage flat(c.from, QImage::Format_RGB32);
      flat.fill(qRgb(10, 200, 30));
      const QImage out = Scaled(flat, c.to, mode);
      ASSERT_EQ(out.size(), c.to);
      QImage expected(c.to, QImage::Format_RGB32);
      expected.fill(qRgb(10, 200, 30));
      EXPECT_EQ(test::MaxChannelDifference(out, expected), 0)
          << c.from.width() << "x" << c.from.height() << " -> " << c.to.width() << "x" << c.to.height();
    }
  }
}

TEST(Resample, TransparencyScalesAsPremultipliedColour) {
  // Left half opaque red, right half transparent: no dark fringe at the border, and the
  // transparent side stays transparent away from it.
  QImage half(80, 40, QImage::Format_ARGB32);
  half.fill(qRgba(0, 0, 0, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) half.setPixel(x, y, qRgba(255, 0, 0, 255));
  const QImage out = Scaled(half, {20, 10}, Interpolation::HighQualityBicubic);
  for (int x = 0; x < 20; ++x) {
    const QRgb p = out.pixelColor(x, 5).rgba();
    if (qAlpha(p) > 8) {
      EXPECT_GE(qRed(p), 250) << x;  // unpremultiplied colour stays red
    }
  }
  EXPECT_EQ(qAlpha(out.pixel(2, 5)), 255);
  EXPECT_EQ(qAlpha(out.pixel(17, 5)), 0);
}

TEST(Resample, OneToOneDrawCopiesPixelsExactly) {
  const QImage ramp = test::Ramp(33, 21);
  for (Interpolation mode : {Interpolation::HighQualityBilinear, Interpolation::HighQualityBicubic}) {
    EXPECT_EQ(test::MaxChannelDifference(Scaled(ramp, ramp.size(), mode), ramp), 0);
  }
}

TEST(Resample, ThumbnailHasTheExactSizeAndFollowsThePicture) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ramp.jpg");
  ASSERT_EQ(Save(test::Ramp(640, 480), path, "image/jpeg"), SaveStatus::Ok);
  for (QSize size : {QSize(64, 48), QSize(1, 1), QSize(100, 10), QSize(700, 500)}) {
    const QImage thumb = Thumbnail(Source::FromFile(path), size);
    ASSERT_EQ(thumb.size(), size);
    const QImage reference =
        test::Ramp(640, 480).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(test::RmsDifference(thumb, reference), 12.0) << size.width() << "x" << size.height();
  }
}

// Standard deviation of the grey level: 0 is flat.
double GreyDeviation(const QImage& image) {
  double sum = 0, squares = 0;
  const int n = image.width() * image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const double v = qGray(image.pixel(x, y));
      sum += v;
      squares += v * v;
    }
  return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

QImage Checker(int width, int height) {
  QImage checker(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return checker;
}

TEST(FastThumbnail, FineCheckerAtMildReductionsComesOutFlat) {
  // What is left after a reduced decode is a factor below two: sampling it gives full-contrast
  // moire, averaging gives grey. A PNG goes straight to that step; a JPEG first through its DCT.
  const QImage checker = Checker(601, 409);
  const Source png = Source::FromMemory(test::Encoded(checker, "image/png"));
  const Source jpeg = Source::FromMemory(EncodeJpeg(checker, 100));
  for (int percent : {73, 66, 60, 45, 30}) {
    const QSize size(601 * percent / 100, 409 * percent / 100);
    EXPECT_LT(GreyDeviation(Thumbnail(png, size)), 8.0) << "png " << percent << " %";
    EXPECT_LT(GreyDeviation(Thumbnail(jpeg, size)), 8.0) << "jpeg " << percent << " %";
  }
}

// Centre of brightness of the columns [from, to) over the rows [top, bottom) (pixel i spans i..i+1).
double ColumnCentroid(const QImage& image, int from, int to, int top, int bottom) {
  double sum = 0, weight = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = std::max(0, from); x < std::min(to, image.width()); ++x) {
      const double v = qGray(image.pixel(x, y));
      sum += v * (x + 0.5);
      weight += v;
    }
  return sum / weight;
}

TEST(FastThumbnail, LinesNearTheFarEdgesLandAtTheirExactScaledPlace) {
  // A reduced decode of a side that is no multiple of 8 ends in a partial block: the thumbnail
  // must map the true extent, not the decoded size, onto its own.
  for (QSize from : {QSize(1001, 777), QSize(803, 611), QSize(1234, 999), QSize(517, 1029)}) {
    // A vertical bar 12 px from the right edge and a horizontal one 12 px from the bottom.
    QImage lines(from, QImage::Format_RGB32);
    lines.fill(Qt::black);
    const int barX = from.width() - 16, barY = from.height() - 16;
    for (int y = 0; y < from.height() * 3 / 4; ++y)
      for (int x = barX; x < barX + 8; ++x) lines.setPixel(x, y, qRgb(255, 255, 255));
    for (int y = barY; y < barY + 8; ++y)
      for (int x = 0; x < from.width() * 3 / 4; ++x) lines.setPixel(x, y, qRgb(255, 255, 255));
    const Source jpeg = Source::FromMemory(EncodeJpeg(lines, 95));
    for (int percent : {9, 12, 20, 33, 48, 70}) {
      const QSize size(from.width() * percent / 100, from.height() * percent / 100);
      const QImage thumb = Thumbnail(jpeg, size);
      ASSERT_EQ(thumb.size(), size);
      const double sx = double(size.width()) / from.width(), sy = double(size.height()) / from.height();
      const double expectX = (barX + 4) * sx, expectY = (barY + 4) * sy;
      const int reachX = int(std::ceil(8 * sx)) + 3, reachY = int(std::ceil(8 * sy)) + 3;
      const double x = ColumnCentroid(thumb, int(expectX) - reachX, int(expectX) + reachX + 1, 0,
                                      int(size.height() * 0.6));
      EXPECT_NEAR(x, expectX, 0.2) << from.width() << "x" << from.height() << " at " << percent << " %";
      const double y = ColumnCentroid(thumb.transformed(QTransform(0, 1, 1, 0, 0, 0)), int(expectY) - reachY,
                                      int(expectY) + reachY + 1, 0, int(size.width() * 0.6));
      EXPECT_NEAR(y, expectY, 0.2) << from.width() << "x" << from.height() << " at " << percent << " %";
    }
  }
}

QImage Noise(QSize size, quint32 seed) {
  QImage noise(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      seed = seed * 1664525u + 1013904223u;
      line[x] = 0xff000000u | (seed >> 8);
    }
  }
  return noise;
}

TEST(Resample, WidestAndBaselinePassesGiveTheSamePixels) {
  // Noise puts every tap's weight in the sums; widths around the passes' group sizes, the edges
  // (whose taps fold), part rectangles and enlargements.
  const struct {
    QSize from;
    QRectF part;
    QSize to;
  } cases[] = {{{1, 1}, {0, 0, 1, 1}, {3, 2}},
               {{5, 3}, {0, 0, 5, 3}, {2, 1}},
               {{37, 29}, {0, 0, 37, 29}, {17, 13}},
               {{64, 40}, {0, 0, 64, 40}, {33, 31}},
               {{250, 97}, {0.5, 3.25, 240.5, 90}, {119, 48}},
               {{611, 409}, {0, 0, 611, 409}, {223, 150}},
               {{1001, 300}, {0, 0, 1001, 300}, {512, 77}},
               {{300, 200}, {0, 0, 300, 200}, {701, 433}},
               {{96, 96}, {10, 10, 50, 50}, {70, 9}}};
  for (Interpolation mode : {Interpolation::HighQualityBilinear, Interpolation::HighQualityBicubic}) {
    for (const auto& c : cases) {
      const QImage noise = Noise(c.from, quint32(c.from.width() * 31 + c.to.height()));
      UseResamplerPasses(ResamplerPasses::Baseline);
      const QImage baseline = Resample(noise, c.part, c.to, mode);
      UseResamplerPasses(ResamplerPasses::Widest);
      const QImage widest = Resample(noise, c.part, c.to, mode);
      ASSERT_EQ(baseline.size(), c.to);
      EXPECT_TRUE(widest == baseline)
          << c.from.width() << "x" << c.from.height() << " -> " << c.to.width() << "x" << c.to.height();
    }
  }
}

}  // namespace
}  // namespace vorlanta::imaging
