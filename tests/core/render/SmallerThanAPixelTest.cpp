// A sound picture whose result would hold no pixel fails as too small, not as a damaged picture;
// a picture fitted into a frame is drawn at least a pixel thin.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>

#include "jobs/CropJob.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

using imaging::Failure;

// Each route must fail with TooSmall and leave no output file. Sizes are rounded down: 50 % of 1
// is 0.5 and becomes 0, 10 % of 1 becomes 0, and 300x1 brought to width 100 has a height of 100 *
// 1 / 300, again 0.
TEST(SmallerThanAPixel, EveryRouteWhoseSizeReachesZero) {
  struct Case {
    const char* what;
    QSize picture;
    std::function<imaging::Outcome(const QString& source, const QString& output)> route;
  };
  const Case cases[] = {
      {"1x1 at 50 %, fast", {1, 1}, [](auto s, auto o) { return ThumbPercentFast({}, s, o, 50, 50, true); }},
      {"1x1 at 50 %, quality",
       {1, 1},
       [](auto s, auto o) { return ThumbPercentQuality({}, s, o, 50, 50, true); }},
      {"300x1 at 100 % by 10 %",
       {300, 1},
       [](auto s, auto o) { return ThumbPercentFast({}, s, o, 100, 10, true); }},
      {"300x1 to width 100, fast",
       {300, 1},
       [](auto s, auto o) { return ThumbWOrHFast({}, s, o, Side::Width, 100, true, false); }},
      {"300x1 to width 100, quality",
       {300, 1},
       [](auto s, auto o) { return ThumbWOrHQuality({}, s, o, Side::Width, 100, true, true); }},
      {"1x300 to height 100",
       {1, 300},
       [](auto s, auto o) { return ThumbWOrHQuality({}, s, o, Side::Height, 100, true, false); }},
      {"margins over the whole picture",
       {20, 10},
       [](auto s, auto o) {
         // The first and third margins add up to 20, the full width of the 20x10 picture, so no
         // column is left.
         return jobs::CropPicture({}, s, o, {5, 0, 15, 0}, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps the check for a missing output from seeing a file of the
    // case before.
    QTemporaryDir dir;
    const QString source = dir.filePath("in.png"), output = dir.filePath("out.png");
    ASSERT_TRUE(testing::WritePicture(source, c.picture));
    const imaging::Outcome outcome = c.route(source, output);
    EXPECT_EQ(outcome.Cause(), Failure::TooSmall);
    EXPECT_FALSE(QFileInfo::exists(output));
  }
}

TEST(SmallerThanAPixel, AFittedPictureIsDrawnAPixelThin) {
  QTemporaryDir dir;
  const QString source = dir.filePath("in.png"), output = dir.filePath("out.png");
  QImage strip(1000, 1, QImage::Format_RGB32);
  strip.fill(Qt::red);
  ASSERT_TRUE(strip.save(source));
  // Fitting 1000x1 into 40x30 scales by 0.04, which would make the strip 0.04 pixels high; here
  // the height is raised to one pixel instead of failing.
  for (auto routine : {&ThumbScaleFast, &ThumbScaleQuality}) {
    ASSERT_TRUE(routine({}, source, output, 40, 30, qRgb(0, 0, 255), true));
    const QImage out(output);
    ASSERT_EQ(out.size(), QSize(40, 30));
    // Centred, a strip one pixel high starts at (30 - 1) / 2 = 14.5, so row 14 may hold a blend of
    // red and the blue ground. The bound of 100 leaves room for that.
    EXPECT_GT(qRed(out.pixel(20, 14)), 100);  // the strip, across the middle
    // Row 2 is far from the strip and must show the frame colour unchanged.
    EXPECT_EQ(out.pixel(20, 2), qRgb(0, 0, 255));
  }
}

}  // namespace
}  // namespace vorlanta::render
