/*
 * Checks how margins become a crop rectangle, then runs jobs::CropPicture on real files. The
 * framed picture is painted so that its red border is just what the margins 10, 20, 30 and 40
 * remove, which lets a few pixel probes show a wrong offset or size. Refused crops have to leave
 * the pixels of an existing output alone.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include "jobs/CropJob.h"
#include "support/Regions.h"
#include "support/TestPictures.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

TEST(CropGeometry, MarginsLeaveTheInnerRectangle) {
  struct Case {
    QSize picture;
    steps::Margins margins;
    std::optional<QRect> expected;
  };
  // Margins are left, top, right, bottom: 800 - 10 - 30 = 760 wide and 600 - 20 - 40 = 540 high.
  // In the fourth case the height would be 100 - 70 - 40 = -10.
  const Case cases[] = {
      {{800, 600}, {10, 20, 30, 40}, QRect(10, 20, 760, 540)},
      {{800, 600}, {100, 50, 0, 0}, QRect(100, 50, 700, 550)},
      {{100, 100}, {60, 0, 40, 0}, std::nullopt},  // the margins meet: w = 0
      {{100, 100}, {0, 70, 0, 40}, std::nullopt},
      {{0, 0}, {1, 1, 1, 1}, std::nullopt},  // not decoded
  };
  for (const Case& c : cases) EXPECT_EQ(steps::CropRect(c.picture, c.margins), c.expected);
}

class CropRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // 800 x 600 green, red where the margins 10/20/30/40 cut, a blue mark just inside the corner.
  QString Framed(const QString& name) const {
    return Write(Regions({800, 600}, kRed, {{{10, 20, 760, 540}, kGreen}, {{10, 20, 10, 10}, kBlue}}),
                 Path(name));
  }
  QTemporaryDir dir_;
};

TEST_F(CropRenderTest, CutsTheMarginsAndKeepsTheType) {
  const QString src = Framed("a.png");
  ASSERT_TRUE(jobs::CropPicture({}, src, Path("a_c.png"), {10, 20, 30, 40}, true));
  EXPECT_EQ(QImageReader(Path("a_c.png")).format(), "png");
  const QImage out(Path("a_c.png"));
  ASSERT_EQ(out.size(), QSize(760, 540));
  // This is source pixel (13, 23), inside the mark; a crop begun at (0, 0) would show red here.
  EXPECT_TRUE(PixelNear(out, {3, 3}, kBlue));
  // The probe (757, 537) is source pixel (767, 557), close to the red that begins at x = 770 and y
  // = 560.
  for (QPoint p : {QPoint(15, 2), QPoint(757, 2), QPoint(2, 537), QPoint(757, 537), QPoint(380, 270)}) {
    EXPECT_TRUE(PixelNear(out, p, kGreen));
  }
}

TEST_F(CropRenderTest, NothingIsWrittenWhenNothingWouldBeCutOrLeft) {
  const QString src = Write(Regions({100, 100}, kGreen), Path("b.png"));
  const QString kept = Write(Regions({5, 5}, kBlue), Path("b_c.png"));
  EXPECT_FALSE(jobs::CropPicture({}, src, kept, {0, 0, 0, 0}, true));
  EXPECT_FALSE(jobs::CropPicture({}, src, kept, {60, 0, 40, 0}, true));
  EXPECT_EQ(QImage(kept).size(), QSize(5, 5));
  // All-zero margins still make an output that may be replaced writable, though nothing is written.
  ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner));
  EXPECT_FALSE(jobs::CropPicture({}, src, kept, {0, 0, 0, 0}, false));
  EXPECT_FALSE(QFileInfo(kept).permission(QFile::WriteOwner));
  EXPECT_FALSE(jobs::CropPicture({}, src, kept, {0, 0, 0, 0}, true));
  EXPECT_TRUE(QFileInfo(kept).permission(QFile::WriteOwner));
  EXPECT_EQ(QImage(kept).size(), QSize(5, 5));
  // The source's extension chooses the encoder: ".jpe" passes the type filter but has none.
  ASSERT_TRUE(QFile::copy(src, Path("b.jpe")));
  EXPECT_FALSE(jobs::CropPicture({}, Path("b.jpe"), Path("b_c.jpe"), {1, 0, 0, 0}, true));
  EXPECT_FALSE(QFile::exists(Path("b_c.jpe")));
  EXPECT_FALSE(jobs::CropPicture({}, Path("missing.png"), Path("m_c.png"), {1, 0, 0, 0}, true));
  EXPECT_FALSE(QFile::exists(Path("m_c.png")));
}

TEST_F(CropRenderTest, OutputMayReplaceItsOwnSource) {
  const QString src = Framed("c.jpg");
  // The source has to be read completely before the file is replaced, as both are the same path.
  ASSERT_TRUE(jobs::CropPicture({}, src, src, {10, 20, 30, 40}, true));
  const QImage out(src);
  EXPECT_EQ(out.size(), QSize(760, 540));
  // JPEG doesn't give back exact colours, hence the tolerance of 40.
  EXPECT_TRUE(PixelNear(out, {380, 270}, kGreen, 40));
}

}  // namespace
}  // namespace vorlanta::render
