// Drawing: fills, source rectangles in stored coordinates, the colour matrix, text.
#include <gtest/gtest.h>

#include <QFont>

#include "TestPictures.h"
#include "picture/Canvas.h"
#include "picture/Picture.h"

namespace vorlanta::imaging {
namespace {

QImage White(QSize size) {
  QImage image = NewBitmap(size);
  image.fill(Qt::white);
  return image;
}

TEST(Canvas, FillCoversExactlyTheRectangleAndBlendsItsAlpha) {
  QImage image = White({20, 10});
  {
    Canvas canvas(image);
    ASSERT_TRUE(canvas.IsValid());
    canvas.FillRect({2, 3, 5, 4}, 0xff0000ff);
    canvas.FillRect({10, 0, 4, 4}, 0x80000000);  // half-transparent black over white
  }
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool blue = x >= 2 && x < 7 && y >= 3 && y < 7;
      const bool grey = x >= 10 && x < 14 && y < 4;
      const QRgb p = image.pixel(x, y);
      if (blue)
        EXPECT_EQ(p, qRgb(0, 0, 255));
      else if (grey)
        EXPECT_NEAR(qRed(p), 127, 1);
      else
        EXPECT_EQ(p, qRgb(255, 255, 255));
    }
  }
}

TEST(Canvas, SourceRectangleIsInStoredCoordinatesOfAReducedPicture) {
  // Pixels at half the stored size: left half red, right half blue.
  QImage pixels(50, 20, QImage::Format_RGB32);
  pixels.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 20; ++y)
    for (int x = 25; x < 50; ++x) pixels.setPixel(x, y, qRgb(0, 0, 255));
  const Picture picture(pixels, {100, 40});
  QImage target = White({30, 10});
  {
    Canvas canvas(target);
    canvas.SetInterpolation(Interpolation::HighQualityBicubic);
    canvas.DrawImage(picture, QRectF(60, 0, 40, 40), QRectF(0, 0, 10, 10));  // inside the right half
    canvas.DrawImage(picture, QRectF(0, 0, 40, 40), QRectF(20, 0, 10, 10));  // inside the left half
  }
  EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(target.pixel(25, 5), qRgb(255, 0, 0));
  EXPECT_EQ(target.pixel(15, 5), qRgb(255, 255, 255));  // between them nothing was drawn
}

TEST(Canvas, DestinationOutsideTheCanvasIsCutOff) {
  QImage target = White({10, 10});
  QImage mark(40, 40, QImage::Format_RGB32);
  mark.fill(qRgb(0, 128, 0));
  {
    Canvas canvas(target);
    canvas.DrawImage(Picture(mark, mark.size()), QRectF(0, 0, 40, 40), QRectF(-35, -35, 40, 40));
  }
  EXPECT_EQ(target.pixel(2, 2), qRgb(0, 128, 0));
  EXPECT_EQ(target.pixel(6, 6), qRgb(255, 255, 255));
}

// Unpremultiplied colour of a pixel, whatever the layout.
QRgb At(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgba(); }

TEST(Canvas, ColourMatrixScalesAlphaExactly) {
  QImage mark(3, 1, QImage::Format_ARGB32);
  mark.setPixel(0, 0, qRgba(200, 100, 50, 255));
  mark.setPixel(1, 0, qRgba(200, 100, 50, 200));
  mark.setPixel(2, 0, qRgba(200, 100, 50, 0));
  ColorMatrix half = ColorMatrix::Identity();
  half.m[3][3] = 0.5f;

  QImage onClear = NewBitmap({3, 1});
  QImage onWhite = White({3, 1});
  for (QImage* target : {&onClear, &onWhite}) {
    Canvas canvas(*target);
    canvas.DrawImage(Picture(mark, mark.size()), QRectF(0, 0, 3, 1), QRectF(0, 0, 3, 1), &half);
  }
  EXPECT_EQ(qAlpha(At(onClear, 0, 0)), 128);
  EXPECT_EQ(qAlpha(At(onClear, 1, 0)), 100);
  EXPECT_EQ(At(onClear, 2, 0) & 0xff000000u, 0u);  // transparent stays transparent
  EXPECT_NEAR(qRed(At(onClear, 0, 0)), 200, 1);
  EXPECT_NEAR(qGreen(At(onClear, 1, 0)), 100, 2);
  // Half of the colour over white.
  EXPECT_NEAR(qRed(At(onWhite, 0, 0)), (200 + 255) / 2, 1);
  EXPECT_NEAR(qBlue(At(onWhite, 0, 0)), (50 + 255) / 2, 1);
  EXPECT_EQ(At(onWhite, 2, 0), qRgb(255, 255, 255));
}

TEST(Canvas, GeneralColourMatrixUsesTheRowVectorConvention) {
  QImage mark(1, 1, QImage::Format_RGB32);
  mark.fill(qRgb(255, 0, 0));
  ColorMatrix swap{};
  swap.m[0][2] = 1.0f;  // red goes to blue
  swap.m[3][3] = 1.0f;
  swap.m[4][1] = 0.5f;  // green lifted by half
  QImage target = NewBitmap({1, 1});
  {
    Canvas canvas(target);
    canvas.DrawImage(Picture(mark, mark.size()), QRectF(0, 0, 1, 1), QRectF(0, 0, 1, 1), &swap);
  }
  EXPECT_EQ(target.pixel(0, 0), qRgb(0, 128, 255));
}

TEST(Canvas, FontPointsAreAt96DotsPerInch) {
  QImage image = White({200, 100});
  image.setDotsPerMeterX(11811);  // a 300 dpi file must not change the text size
  image.setDotsPerMeterY(11811);
  Canvas canvas(image);
  QFont points(QStringLiteral("DejaVu Sans"));
  points.setPointSizeF(24);  // 32 pixels at 96 dpi
  QFont pixels(QStringLiteral("DejaVu Sans"));
  pixels.setPixelSize(32);
  const QSizeF a = canvas.MeasureText("Vorlanta", points), b = canvas.MeasureText("Vorlanta", pixels);
  EXPECT_NEAR(a.width(), b.width(), 1.0);
  EXPECT_NEAR(a.height(), b.height(), 1.0);
  EXPECT_GT(a.height(), 32 * 0.9);
}

TEST(Canvas, TextIsDrawnInsideItsMeasuredBoxOnly) {
  for (bool antialias : {true, false}) {
    QImage image = White({160, 60});
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(14);
    const QPointF at(30, 12);
    QSizeF box;
    {
      Canvas canvas(image);
      canvas.SetAntialias(antialias);
      box = canvas.MeasureText("Hello", font);
      canvas.DrawText("Hello", at, font, 0xff000000);
    }
    ASSERT_GT(box.width(), 20);
    const QRectF inside(at, box);
    int changed = 0, outside = 0, midtones = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        if (grey == 255) continue;
        ++changed;
        if (grey > 30 && grey < 225) ++midtones;
        if (!inside.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) ++outside;
      }
    }
    EXPECT_GT(changed, 50) << antialias;
    EXPECT_EQ(outside, 0) << antialias;
    if (antialias)
      EXPECT_GT(midtones, 10);
    else
      EXPECT_EQ(midtones, 0);
  }
}

// A line break starts a new line below the former one at the font's line spacing; the measured
// box (which the watermark's anchor uses) holds the whole block: its widest line, all its lines.
TEST(Canvas, LineBreaksDrawLinesBelowEachOther) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(14);
  for (const char* text : {"Hi\nthere", "Hi\r\nthere", "Hi\rthere", "Hi\n\nthere"}) {
    const int lines = QString(text).contains("\n\n") ? 3 : 2;
    QImage image = White({200, 140});
    const QPointF at(20, 10);
    QSizeF box, line;
    {
      Canvas canvas(image);
      line = canvas.MeasureText("there", font);
      box = canvas.MeasureText(text, font);
      canvas.DrawText(text, at, font, 0xff000000);
    }
    EXPECT_NEAR(box.width(), line.width(), 0.01) << text;
    EXPECT_GE(box.height(), lines * line.height() - 0.01) << text;
    EXPECT_LT(box.height(), lines * line.height() * 1.2) << text;
    // Rows with ink fall into two bands, one per written line, the second one starting in the
    // last line of the box; nothing is drawn outside the box.
    int bands = 0, secondTop = -1, outside = 0;
    bool inBand = false;
    const QRectF inside = QRectF(at, box).adjusted(-1, -1, 1, 1);
    for (int y = 0; y < image.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) == 255) continue;
        ink = true;
        outside += !inside.contains(QPointF(x + 0.5, y + 0.5));
      }
      if (ink && !inBand && ++bands == 2) secondTop = y;
      inBand = ink;
    }
    EXPECT_EQ(bands, 2) << text;
    EXPECT_GE(secondTop, at.y() + box.height() - line.height()) << text;
    EXPECT_EQ(outside, 0) << text;
  }
}

TEST(Canvas, TextColourCarriesItsOpacity) {
  QImage image = White({80, 40});
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(28);
  {
    Canvas canvas(image);
    canvas.DrawText(QStringLiteral("█"), {5, 0}, font, 0x80000000);  // a full block, half opaque
  }
  int darkest = 255;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_NEAR(darkest, 127, 3);
}

}  // namespace
}  // namespace vorlanta::imaging
