// The steps that change a picture in place or turn it: sharpen, rotate and flip, on whole pictures
// and, where they take them, on rows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/PictureTypes.h"
#include "steps/Decode.h"
#include "steps/Runner.h"
#include "steps/Sharpen.h"
#include "steps/Turn.h"
#include "support/Regions.h"

namespace vorlanta::steps {
namespace {

using namespace vorlanta::testing;

// 3 x 2 pixels, each its own colour.
QImage Numbered() {
  QImage image(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image.setPixel(x, y, qRgb(10 + 40 * x, 10 + 100 * y, 0));
  return image;
}

TEST(TurnStep, TurnsAndMirrorsWholePictures) {
  const QImage in = Numbered();
  struct Case {
    std::unique_ptr<Turn> turn;
    QSize size;
    // Where the source's pixels (0, 0) and (2, 0) are in the result.
    QPoint topLeft, topRight;
  };
  Case cases[] = {
      {Turn::Rotate(90), {2, 3}, {1, 0}, {1, 2}},  {Turn::Rotate(180), {3, 2}, {2, 1}, {0, 1}},
      {Turn::Rotate(270), {2, 3}, {0, 2}, {0, 0}}, {Turn::Flip(true), {3, 2}, {2, 0}, {0, 0}},
      {Turn::Flip(false), {3, 2}, {0, 1}, {2, 1}},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.turn);
    EXPECT_EQ(c.turn->Makes(in.size()), c.size);
    Flow flow = Flow::Whole(in.copy());
    ASSERT_FALSE(c.turn->Run(flow));
    const QImage& out = flow.picture.Pixels();
    ASSERT_EQ(out.size(), c.size) << c.turn->Orientation();
    EXPECT_EQ(out.pixel(c.topLeft), in.pixel(0, 0)) << c.turn->Orientation();
    EXPECT_EQ(out.pixel(c.topRight), in.pixel(2, 0)) << c.turn->Orientation();
  }
  EXPECT_FALSE(Turn::Rotate(45));
  EXPECT_FALSE(Turn::Rotate(-90));
}

// A mirror left to right runs on a JPEG's rows from its decoder to its encoder.
TEST(TurnStep, MirrorsRowsAsTheyCome) {
  QTemporaryDir dir;
  const QString source = Write(Regions({64, 32}, kRed, {{{0, 0, 16, 32}, kBlue}}), dir.filePath("a.jpg"));
  const QString out = dir.filePath("out.jpg");
  const imaging::RunContext run;
  Chain chain(std::make_unique<Decode>(), Encode(out, imaging::TypeOfName(out)));
  chain.Then(Turn::Flip(true));
  const imaging::Source opened = OpenFor(run, source, out);
  ASSERT_TRUE(RunsInRows(chain, opened));
  ASSERT_TRUE(RunChain(run, opened, chain));
  const QImage made(out);
  ASSERT_EQ(made.size(), QSize(64, 32));
  EXPECT_TRUE(PixelNear(made, {60, 16}, kBlue));
  EXPECT_TRUE(PixelNear(made, {4, 16}, kRed));
  // A quarter turn needs the whole picture.
  Chain turned(std::make_unique<Decode>(), Encode(out, imaging::TypeOfName(out)));
  turned.Then(Turn::Rotate(90));
  EXPECT_FALSE(RunsInRows(turned, opened));
}

// Grey 100 left of grey 150, in the 8- and 16-bit working layouts, with an alpha to keep.
QImage Edge(QImage::Format format) {
  QImage image(20, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 20; ++x)
      image.setPixel(x, y, x < 10 ? qRgba(100, 100, 100, 200) : qRgba(150, 150, 150, 200));
  return image.convertToFormat(format);
}

TEST(SharpenStep, SteepensEdgesOnlyPastTheThreshold) {
  for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGBA64}) {
    const auto sharpened = [&](const Unsharp& values) {
      Flow flow = Flow::Whole(Edge(format));
      EXPECT_FALSE(Sharpen::Make(values)->Run(flow));
      return flow.picture.Pixels();
    };
    const QImage out = sharpened({1.0, 1.0, 0});
    ASSERT_EQ(out.format(), format);
    const int dark = qRed(out.pixel(9, 2)), bright = qRed(out.pixel(10, 2));
    EXPECT_LT(dark, 90) << format;
    EXPECT_GT(bright, 160) << format;
    EXPECT_EQ(qAlpha(out.pixel(9, 2)), 200) << format;
    EXPECT_EQ(qRed(out.pixel(0, 0)), 100) << format;  // flat parts unchanged
    EXPECT_EQ(qRed(out.pixel(19, 3)), 150) << format;
    // A threshold above the edge's whole difference, and an amount of 0, leave it alone.
    EXPECT_EQ(sharpened({1.0, 1.0, 60}), Edge(format)) << format;
    EXPECT_EQ(sharpened({0.0, 1.0, 0}), Edge(format)) << format;
    // More amount, more contrast.
    EXPECT_LT(qRed(sharpened({3.0, 1.0, 0}).pixel(9, 2)), dark) << format;
  }
}

// Values out of range are brought into it rather than running away (a radius of a million would
// blur for ever, a negative amount would blur).
TEST(SharpenStep, ValuesOutOfRangeAreBounded) {
  Flow flow = Flow::Whole(Edge(QImage::Format_RGB32));
  ASSERT_FALSE(Sharpen::Make({-4, 1e6, 9999})->Run(flow));
  EXPECT_EQ(flow.picture.Pixels(), Edge(QImage::Format_RGB32));
  Flow nan = Flow::Whole(Edge(QImage::Format_RGB32));
  ASSERT_FALSE(Sharpen::Make({std::nan(""), std::nan(""), 0})->Run(nan));
  EXPECT_EQ(nan.picture.Pixels(), Edge(QImage::Format_RGB32));
}

}  // namespace
}  // namespace vorlanta::steps
