// Pictures for the render and job tests: solid regions of distinct colours, written by Qt's own writers,
// and colour checks with a tolerance for resampling and JPEG.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <initializer_list>

namespace vorlanta::testing {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr QRgb kGreen = 0xFF00FF00u;
constexpr QRgb kBlue = 0xFF0000FFu;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

struct Region {
  QRect rect;
  QRgb color;
};

inline QImage Regions(QSize size, QRgb background, std::initializer_list<Region> regions = {}) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(background);
  QPainter painter(&image);
  for (const Region& r : regions) painter.fillRect(r.rect, QColor::fromRgba(r.color));
  return image;
}

// Writes the picture in the type its extension names; fails the test when it cannot.
inline QString Write(const QImage& image, const QString& path) {
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return path;
}

inline ::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance = 24) {
  const int d[] = {qRed(actual) - qRed(expected), qGreen(actual) - qGreen(expected),
                   qBlue(actual) - qBlue(expected), qAlpha(actual) - qAlpha(expected)};
  for (int v : d) {
    if (std::abs(v) > tolerance) {
      return ::testing::AssertionFailure() << "colour " << std::hex << actual << " is not near " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

// The pixel of a written picture; a failure names the point.
inline ::testing::AssertionResult PixelNear(const QImage& image, QPoint at, QRgb expected,
                                            int tolerance = 24) {
  if (!image.valid(at)) return ::testing::AssertionFailure() << "no pixel at " << at.x() << "," << at.y();
  return Near(image.pixel(at), expected, tolerance) << " at " << at.x() << "," << at.y();
}

}  // namespace vorlanta::testing
