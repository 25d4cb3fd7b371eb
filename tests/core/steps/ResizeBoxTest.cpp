// The resize by a box or a side: the sizes each mode makes, and the pictures drawn at them, as the
// first read of a chain and after another step.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "formats/PictureTypes.h"
#include "steps/Crop.h"
#include "steps/Resize.h"
#include "steps/Runner.h"
#include "support/Regions.h"

namespace vorlanta::steps {
namespace {

using namespace vorlanta::testing;

ResizeBox Boxed(BoxMode mode, QSize box, bool enlarge = false) {
  ResizeBox b;
  b.mode = mode;
  b.box = box;
  b.enlarge = enlarge;
  return b;
}

ResizeBox Edge(BoxMode mode, int edge, bool enlarge = false) {
  ResizeBox b;
  b.mode = mode;
  b.edge = edge;
  b.enlarge = enlarge;
  return b;
}

ResizeBox Percent(double percent, double heightPercent = -1) {
  ResizeBox b;
  b.mode = BoxMode::Percent;
  b.widthPercent = percent;
  b.heightPercent = heightPercent < 0 ? percent : heightPercent;
  return b;
}

TEST(ResizeBox, SizesOfEveryMode) {
  const QSize landscape(4000, 3000), portrait(3000, 4000);
  struct Case {
    QSize source;
    ResizeBox box;
    QSize expected;
  };
  const Case cases[] = {
      {landscape, Boxed(BoxMode::Fit, {2048, 2048}), {2048, 1536}},
      {portrait, Boxed(BoxMode::Fit, {2048, 2048}), {1536, 2048}},
      {landscape, Boxed(BoxMode::Fit, {1000, 100}), {133, 100}},           // 133.33 rounded
      {QSize(1000, 750), Boxed(BoxMode::Fit, {2048, 2048}), {1000, 750}},  // never enlarged
      {QSize(1000, 750), Boxed(BoxMode::Fit, {2048, 2048}, true), {2048, 1536}},
      {QSize(1000, 750), Boxed(BoxMode::Fit, {1000, 2048}), {1000, 750}},  // already touching
      {QSize(10000, 1), Boxed(BoxMode::Fit, {100, 100}), {100, 1}},        // a thin strip keeps a pixel
      {landscape, Boxed(BoxMode::Cover, {500, 500}), {500, 500}},
      {QSize(100, 50), Boxed(BoxMode::Cover, {500, 500}), {500, 500}},
      {landscape, Boxed(BoxMode::Pad, {500, 500}), {500, 500}},
      {landscape, Boxed(BoxMode::Stretch, {1500, 200}), {1500, 200}},
      {landscape, Percent(50), {2000, 1500}},
      {landscape, Percent(33.3), {1332, 999}},
      {landscape, Percent(50, 10), {2000, 300}},
      {QSize(1, 1), Percent(10), {1, 1}},
      {landscape, Edge(BoxMode::LongEdge, 2048), {2048, 1536}},
      {portrait, Edge(BoxMode::LongEdge, 2048), {1536, 2048}},
      {portrait, Edge(BoxMode::ShortEdge, 1000), {1000, 1333}},
      {landscape, Edge(BoxMode::ShortEdge, 1000), {1333, 1000}},
      {landscape, Edge(BoxMode::Width, 1000), {1000, 750}},
      {landscape, Edge(BoxMode::Height, 1000), {1333, 1000}},
      {landscape, Edge(BoxMode::Width, 5000), {4000, 3000}},
      {landscape, Edge(BoxMode::Width, 5000, true), {5000, 3750}},
      // No limit of the fixed-size tabs: a large box is what it says.
      {landscape, Boxed(BoxMode::Stretch, {12000, 9000}), {12000, 9000}},
      // Values that hold no pixel, and sizes past what a picture holds.
      {landscape, Boxed(BoxMode::Fit, {0, 100}), {0, 0}},
      {landscape, Edge(BoxMode::LongEdge, 0), {0, 0}},
      {landscape, Percent(0), {0, 0}},
      {landscape, Percent(-5), {0, 0}},
      {landscape, Percent(50, 0), {0, 0}},
      {QSize(0, 0), Boxed(BoxMode::Fit, {100, 100}), {0, 0}},
      {landscape, Boxed(BoxMode::Stretch, {100000, 100000}), QSize()},
      {landscape, Percent(1e12), QSize()},
      {QSize(1, 100000), Edge(BoxMode::Width, 1000000, true), QSize()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BoxTarget(c.source, c.box), c.expected)
        << int(c.box.mode) << " " << c.source.width() << "x" << c.source.height();
  }
}

class ResizeBoxRun : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Renders the source through the chain into out.png and reads what was written.
  QImage Render(const QString& source, std::unique_ptr<Read> read, std::unique_ptr<Step> step = nullptr) {
    const QString out = Path("out.png");
    QFile::remove(out);
    Chain chain(std::move(read), Encode(out, imaging::TypeOfName(out)));
    if (step) chain.Then(std::move(step));
    outcome_ = RunChain(run_, OpenFor(run_, source, out), chain);
    return QImage(out);
  }
  QTemporaryDir dir_;
  const imaging::RunContext run_;
  imaging::Outcome outcome_ = imaging::Outcome::Written();
};

// A landscape of red beside blue with a green band across its middle.
TEST_F(ResizeBoxRun, DrawsEachModeAtItsSize) {
  const QString source = Write(
      Regions({400, 200}, kRed, {{{200, 0, 200, 200}, kBlue}, {{0, 90, 400, 20}, kGreen}}), Path("a.png"));
  {
    ResizeBox pad = Boxed(BoxMode::Pad, {100, 100});
    pad.color = kWhite;
    const QImage made = Render(source, Resize::Box(pad));
    ASSERT_EQ(made.size(), QSize(100, 100));
    EXPECT_TRUE(PixelNear(made, {50, 5}, kWhite));  // the canvas above the fitted picture
    EXPECT_TRUE(PixelNear(made, {10, 30}, kRed));
    EXPECT_TRUE(PixelNear(made, {90, 70}, kBlue));
    EXPECT_TRUE(PixelNear(made, {50, 94}, kWhite));
  }
  {
    // The centre kept: a quarter of the width each side of the middle.
    const QImage made = Render(source, Resize::Box(Boxed(BoxMode::Cover, {100, 100})));
    ASSERT_EQ(made.size(), QSize(100, 100));
    EXPECT_TRUE(PixelNear(made, {5, 10}, kRed));
    EXPECT_TRUE(PixelNear(made, {95, 90}, kBlue));
    EXPECT_TRUE(PixelNear(made, {50, 50}, kGreen));
  }
  {
    const QImage made = Render(source, Resize::Box(Edge(BoxMode::LongEdge, 100)));
    ASSERT_EQ(made.size(), QSize(100, 50));
    EXPECT_TRUE(PixelNear(made, {10, 5}, kRed));
    EXPECT_TRUE(PixelNear(made, {90, 45}, kBlue));
  }
  {
    // Enlarged past the fixed-size tabs' limit.
    const QImage made = Render(source, Resize::Box(Edge(BoxMode::Width, 1200, true)));
    ASSERT_EQ(made.size(), QSize(1200, 600));
    EXPECT_TRUE(PixelNear(made, {1100, 10}, kBlue));
  }
}

// After a crop, the box resizes what the crop left; a size past what a picture holds fails the
// file as too large, and nothing is written.
TEST_F(ResizeBoxRun, ResizesWhatAnEarlierStepMade) {
  const QString source = Write(Regions({400, 200}, kRed, {{{200, 0, 200, 200}, kBlue}}), Path("a.png"));
  const QImage made = Render(source, std::make_unique<Crop>(Margins{200, 0, 0, 0}),
                             std::make_unique<Rescale>(Edge(BoxMode::Width, 50)));
  ASSERT_TRUE(outcome_);
  ASSERT_EQ(made.size(), QSize(50, 50));
  EXPECT_TRUE(PixelNear(made, {25, 25}, kBlue));
  ResizeBox pad = Boxed(BoxMode::Pad, {80, 40});
  pad.color = kGreen;
  const QImage padded =
      Render(source, std::make_unique<Crop>(Margins{200, 0, 0, 0}), std::make_unique<Rescale>(pad));
  ASSERT_EQ(padded.size(), QSize(80, 40));
  EXPECT_TRUE(PixelNear(padded, {5, 20}, kGreen));
  EXPECT_TRUE(PixelNear(padded, {40, 20}, kBlue));

  const QImage huge = Render(source, std::make_unique<Crop>(Margins{}),
                             std::make_unique<Rescale>(Boxed(BoxMode::Stretch, {100000, 100000})));
  EXPECT_TRUE(huge.isNull());
  EXPECT_EQ(outcome_.Cause(), imaging::Failure::TooLarge);
  const QImage none = Render(source, Resize::Box(Boxed(BoxMode::Stretch, {100000, 100000})));
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(outcome_.Cause(), imaging::Failure::TooLarge);
}

}  // namespace
}  // namespace vorlanta::steps
