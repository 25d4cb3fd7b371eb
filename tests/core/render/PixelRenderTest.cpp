/*
 * Checks three ways of making a thumbnail of a given size: stretching, fitting the whole picture
 * between fill bands, and cropping to cover the target. The rectangle arithmetic is tested alone
 * first, with exact numbers. The fast and quality routines then run on pictures made of plain
 * coloured regions, and single pixels of the output show which part of the source landed where.
 * Each test has its own temporary folder through the fixture, and outputs reuse names inside it,
 * so most calls pass true to allow overwriting.
 */
#include <gtest/gtest.h>

#include <QImageReader>
#include <QTemporaryDir>

#include "support/Regions.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// The cover rectangle is not a placed one: its x and y say where the target-sized window starts
// inside the scaled picture. {25, 0, 150, 100} is a 150 x 100 thumbnail of which columns 25 to 124
// are kept for a target 100 wide.
struct GeometryCase {
  QSize source;
  QSize target;
  QRect fit;    // placed picture on the fill canvas
  QRect cover;  // covering thumbnail size, with the window's offset
  QRect crop;   // source part of the high-quality crop
};

TEST(PixelGeometry, FittedRectanglesFollowTheRoundingRules) {
  const GeometryCase cases[] = {
      // rW = 3 > rH = 2: h = Round(66.67) = 67, y = 16; covering 150 x 100 from x = 25.
      {{300, 200}, {100, 100}, {0, 16, 100, 67}, {25, 0, 150, 100}, {50, 0, 200, 200}},
      // h = Round(24.5) goes to the even 24.
      {{400, 98}, {100, 100}, {0, 38, 100, 24}, {154, 0, 408, 100}, {151, 0, 98, 98}},
      // excess 201, y = 100 (truncated).
      {{100, 301}, {100, 100}, {33, 0, 33, 100}, {0, 100, 100, 301}, {0, 100, 100, 101}},
      // Equal ratios take the second branch: the whole picture, offset 0.
      {{600, 400}, {150, 100}, {0, 0, 150, 100}, {0, 0, 150, 100}, {0, 0, 600, 400}},
      // h = Round(0.04) would leave the picture out of its frame: a pixel thin, in the middle.
      {{1000, 1}, {40, 30}, {0, 14, 40, 1}, {14980, 0, 30000, 30}, {499, 0, 2, 1}},
      {{1, 1000}, {30, 40}, {14, 0, 1, 40}, {0, 14980, 30, 30000}, {0, 499, 1, 2}},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source.width() << "x" << c.source.height());
    // In the 400 x 98 case the height is 98 * 100 / 400 = 24.5, and the top is (100 - 24) / 2 =
    // 38. For 1000 x 1 the height is raised from 0 to 1, and (30 - 1) / 2 truncates to 14.
    EXPECT_EQ(steps::FitRect(c.source, c.target), c.fit);
    // The offset is half the excess, truncated: 400 x 98 scales to 408 x 100, and (408 - 100) / 2
    // is 154.
    EXPECT_EQ(steps::CoverRect(c.source, c.target), c.cover);
    // The kept length equals the source length less twice the truncated offset, so an odd excess
    // leaves one more pixel in the crop: 301 - 2 * 100 is 101 rows, and 1000 - 2 * 499 is 2
    // columns.
    EXPECT_EQ(steps::CropSourceRect(c.source, c.target), c.crop);
  }
  // An empty source has no aspect ratio to work from, so the result tests false and holds no
  // rectangle.
  EXPECT_FALSE(steps::FitRect({0, 0}, {100, 100}));
  EXPECT_FALSE(steps::CoverRect({0, 0}, {100, 100}));
  EXPECT_FALSE(steps::CropSourceRect({0, 0}, {100, 100}));
}

// GoogleTest builds a new fixture object for each test, so file names can repeat between tests
// without clashing.
class PixelRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

using Routine = imaging::Outcome (*)(const imaging::RunContext&, const QString&, const QString&, int, int,
                                     bool);
using FillRoutine = imaging::Outcome (*)(const imaging::RunContext&, const QString&, const QString&, int, int,
                                         QRgb, bool);

TEST_F(PixelRenderTest, StrictStretchesToTheExactSize) {
  // Left half red, right half blue: stretched, the halves stay halves.
  const QString src = Write(Regions({300, 200}, kBlue, {{{0, 0, 150, 200}, kRed}}), Path("s.png"));
  for (Routine routine : {&ThumbNoScaleFast, &ThumbNoScaleQuality}) {
    ASSERT_TRUE(routine({}, src, Path("out.png"), 100, 100, true));
    const QImage out(Path("out.png"));
    EXPECT_EQ(out.size(), QSize(100, 100));
    // The colour border falls at column 50 of 100. Columns 10 and 90 are far enough from it to be
    // free of blending.
    EXPECT_TRUE(PixelNear(out, {10, 50}, kRed));
    EXPECT_TRUE(PixelNear(out, {90, 50}, kBlue));
    EXPECT_EQ(QImageReader(Path("out.png")).format(), "png");
  }
}

TEST_F(PixelRenderTest, FillPlacesThePictureBetweenOpaqueBands) {
  struct Case {
    QSize source;
    int top;     // first row of the picture
    int height;  // rows of the picture
  };
  // The same placements as in the geometry test. For 300 x 200 the picture takes rows 16 to 82,
  // which leaves 16 fill rows above and 17 below.
  const Case cases[] = {{{300, 200}, 16, 67}, {{400, 98}, 38, 24}};
  for (const Case& c : cases) {
    const QString src = Write(Regions(c.source, kGreen), Path("f.png"));
    for (FillRoutine routine : {&ThumbScaleFast, &ThumbScaleQuality}) {
      SCOPED_TRACE(c.source.width());
      ASSERT_TRUE(routine({}, src, Path("out.png"), 100, 100, kRed, true));
      const QImage out(Path("out.png"));
      ASSERT_EQ(out.size(), QSize(100, 100));
      // Fill bands are exact: alpha 255, pure red.
      EXPECT_EQ(out.pixel(50, 0), kRed);
      // These two rows touch the picture, 15 and 83 in the first case, so a placement one row off
      // or a blended edge would show here.
      EXPECT_EQ(out.pixel(50, c.top - 1), kRed);
      EXPECT_EQ(out.pixel(50, c.top + c.height), kRed);
      EXPECT_EQ(out.pixel(50, 99), kRed);
      // Two rows inside the top edge, and the next check two inside the bottom one: rows 18 and 80
      // in the first case. Resampling may soften the edge rows themselves.
      EXPECT_TRUE(PixelNear(out, {50, c.top + 2}, kGreen));
      EXPECT_TRUE(PixelNear(out, {50, c.top + c.height - 3}, kGreen));
      // Column 0 already belongs to the picture, because a fit limited by width leaves no bands at
      // the sides.
      EXPECT_TRUE(PixelNear(out, {0, c.top + c.height / 2}, kGreen));
    }
  }
}

TEST_F(PixelRenderTest, CropKeepsTheCentreOfTheSource) {
  // 300 x 200: 50 red columns on each side are cut off, the green centre fills the target.
  const QString wide = Write(
      Regions({300, 200}, kGreen, {{{0, 0, 50, 200}, kRed}, {{250, 0, 50, 200}, kBlue}}), Path("w.png"));
  // 100 x 301: rows 0-99 red and 201-300 blue are cut off, the 101 green rows remain.
  const QString tall = Write(
      Regions({100, 301}, kGreen, {{{0, 0, 100, 100}, kRed}, {{0, 201, 100, 100}, kBlue}}), Path("t.png"));
  for (const QString& src : {wide, tall}) {
    for (Routine routine : {&ThumbScaleCutFast, &ThumbScaleCutQuality}) {
      SCOPED_TRACE(src.toStdString());
      ASSERT_TRUE(routine({}, src, Path("out.png"), 100, 100, true));
      const QImage out(Path("out.png"));
      ASSERT_EQ(out.size(), QSize(100, 100));
      for (QPoint p : {QPoint(2, 2), QPoint(97, 2), QPoint(50, 50), QPoint(2, 97), QPoint(97, 97)}) {
        // The tolerance is wider because the corner points lie close to the cut. In the tall
        // picture, output row 2 comes from about source row 102, and red ends at row 99.
        EXPECT_TRUE(PixelNear(out, p, kGreen, 40));
      }
    }
  }
}

TEST_F(PixelRenderTest, SameAspectGivesTheWholePictureInBothFittedModes) {
  const QString src = Write(
      Regions({600, 400}, kGreen, {{{0, 0, 300, 200}, kRed}, {{300, 200, 300, 200}, kBlue}}), Path("q.png"));
  // At a quarter of the size each quadrant is 75 x 50. Red, green and blue corners tell a whole,
  // upright picture from a mirrored or cropped one, and a black band would match none of them.
  ASSERT_TRUE(ThumbScaleQuality({}, src, Path("fill.png"), 150, 100, kBlack, true));
  ASSERT_TRUE(ThumbScaleCutQuality({}, src, Path("crop.png"), 150, 100, true));
  for (const char* name : {"fill.png", "crop.png"}) {
    const QImage out(Path(name));
    ASSERT_EQ(out.size(), QSize(150, 100));
    EXPECT_TRUE(PixelNear(out, {1, 1}, kRed));
    EXPECT_TRUE(PixelNear(out, {148, 98}, kBlue));
    EXPECT_TRUE(PixelNear(out, {148, 1}, kGreen));
  }
}

TEST_F(PixelRenderTest, FittedOutputsTakeTheEncoderOfTheirExtension) {
  const QString src = Write(Regions({300, 200}, kGreen), Path("e.png"));
  struct Case {
    const char* name;
    QByteArray format;
  };
  for (const Case& c : {Case{"o.png", "png"}, Case{"o.jpg", "jpeg"}, Case{"o.bmp", "bmp"}}) {
    ASSERT_TRUE(ThumbScaleFast({}, src, Path(c.name), 100, 100, kRed, true));
    EXPECT_EQ(QImageReader(Path(c.name)).format(), c.format) << c.name;
  }
  // An extension that names no known type makes the routine fail; no default encoder steps in.
  EXPECT_FALSE(ThumbScaleCutFast({}, src, Path("o.xyz"), 100, 100, true));
}

TEST_F(PixelRenderTest, UnreadableSourceOrRefusedOutputWritesNothing) {
  ASSERT_TRUE(WriteBytes(Path("bad.jpg"), "not a picture"));
  for (Routine routine :
       {&ThumbNoScaleFast, &ThumbNoScaleQuality, &ThumbScaleCutFast, &ThumbScaleCutQuality}) {
    EXPECT_FALSE(routine({}, Path("bad.jpg"), Path("none.png"), 100, 100, true));
  }
  for (FillRoutine routine : {&ThumbScaleFast, &ThumbScaleQuality}) {
    EXPECT_FALSE(routine({}, Path("bad.jpg"), Path("none.png"), 100, 100, kRed, true));
  }
  // One check after the loops covers all six routines, since they share this output path.
  EXPECT_FALSE(QFile::exists(Path("none.png")));

  const QString src = Write(Regions({30, 20}, kGreen), Path("g.png"));
  const QString kept = Write(Regions({5, 5}, kBlue), Path("kept.png"));
  // The last argument refuses to replace an existing file. A written thumbnail would be 10 x 10,
  // so the 5 x 5 size below shows that the old picture is still there.
  EXPECT_FALSE(ThumbScaleQuality({}, src, kept, 10, 10, kRed, false));
  EXPECT_EQ(QImage(kept).size(), QSize(5, 5));
}

}  // namespace
}  // namespace vorlanta::render
