/*
 * Tests resizing to one given side, where the other side follows from the picture's proportions.
 * The size calculation is checked alone first, then the fast and the quality routine run on files
 * in a temporary folder. Success means that the thumbnail was made or that the side already had
 * the wanted length. A smaller picture that is skipped and a source that cannot be decoded are
 * copied to the output, yet the outcome is false.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <climits>

#include "support/Regions.h"
#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

// The other side is its old length times the new size, divided by the old length of the given
// side: 333 * 100 / 1000 = 33.3 gives 33, and 1024 * 100 / 768 = 133.3 gives 133. A result of 0 is
// passed on as it is. In the last case 1000 * 2000000000 does not fit an int and is held at
// INT_MAX.
TEST(WOrHGeometry, TheOtherSideIsRoundedDown) {
  struct Case {
    QSize source;
    Side side;
    int size;
    QSize expected;
  };
  const Case cases[] = {
      {{1024, 768}, Side::Width, 100, {100, 75}},
      {{1000, 333}, Side::Width, 100, {100, 33}},
      {{333, 1000}, Side::Width, 100, {100, 300}},
      {{80, 60}, Side::Width, 100, {100, 75}},
      {{1024, 768}, Side::Height, 100, {133, 100}},
      {{300, 1}, Side::Width, 100, {100, 0}},
      {{1, 1000}, Side::Width, 2000000000, {2000000000, INT_MAX}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(steps::WOrHSize(c.source, c.side, c.size), c.expected) << c.source.width();
}

// Each test gets its own folder, which QTemporaryDir removes with the fixture.
class WOrHRenderTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

using Routine = imaging::Outcome (*)(const imaging::RunContext&, const QString&, const QString&, Side, int,
                                     bool, bool);

TEST_F(WOrHRenderTest, ScalesToTheSideAndKeepsTheRegions) {
  const QString src = Write(Regions({1024, 768}, kRed, {{{512, 0, 512, 768}, kBlue}}), Path("a.png"));
  for (Routine routine : {&ThumbWOrHFast, &ThumbWOrHQuality}) {
    ASSERT_TRUE(routine({}, src, Path("a_s.png"), Side::Width, 100, true, false));
    const QImage out(Path("a_s.png"));
    EXPECT_EQ(out.size(), QSize(100, 75));
    // The colours meet at x = 512 of 1024, which lands at 50 of 100. The probes at 10 and 90 stay
    // clear of the blended edge.
    EXPECT_TRUE(PixelNear(out, {10, 40}, kRed));
    EXPECT_TRUE(PixelNear(out, {90, 40}, kBlue));
  }
}

TEST_F(WOrHRenderTest, EqualSideIsCopiedByteForByte) {
  const QString src = Write(Regions({800, 600}, kGreen), Path("b.jpg"));
  for (Routine routine : {&ThumbWOrHFast, &ThumbWOrHQuality}) {
    // Even a ".png" output gets the JPEG bytes: nothing is re-encoded.
    ASSERT_TRUE(routine({}, src, Path("b_s.png"), Side::Height, 600, true, false));
    EXPECT_EQ(ReadBytes(Path("b_s.png")), ReadBytes(src));
  }
  // In place nothing is copied, and the result is still success.
  EXPECT_TRUE(ThumbWOrHQuality({}, src, src, Side::Height, 600, true, false));
  EXPECT_EQ(QImage(src).size(), QSize(800, 600));
}

TEST_F(WOrHRenderTest, SmallerPictureIsCopiedWhenSkippedAndEnlargedOtherwise) {
  const QString src = Write(Regions({80, 60}, kBlue), Path("c.png"));
  for (Routine routine : {&ThumbWOrHFast, &ThumbWOrHQuality}) {
    // Without this the second routine would find the first one's output, and the byte comparison
    // would not prove that this run made the copy.
    QFile::remove(Path("c_s.png"));
    // The last argument asks to skip smaller pictures: 80 is below 100, so the bytes are copied
    // and the outcome is false.
    EXPECT_FALSE(routine({}, src, Path("c_s.png"), Side::Width, 100, true, true));
    EXPECT_EQ(ReadBytes(Path("c_s.png")), ReadBytes(src));
    // Without skipping, the copy is overwritten by an enlarged picture, 60 * 100 / 80 = 75 high.
    EXPECT_TRUE(routine({}, src, Path("c_s.png"), Side::Width, 100, true, false));
    EXPECT_EQ(QImage(Path("c_s.png")).size(), QSize(100, 75));
  }
}

TEST_F(WOrHRenderTest, UnreadableSourceIsCopiedAndReportedAsNotMade) {
  ASSERT_TRUE(WriteBytes(Path("d.jpg"), "damaged"));
  EXPECT_FALSE(ThumbWOrHFast({}, Path("d.jpg"), Path("d_s.jpg"), Side::Width, 100, true, false));
  EXPECT_EQ(ReadBytes(Path("d_s.jpg")), QByteArray("damaged"));
  // Where the run strips metadata, a file of no known type cannot be edited: it fails, uncopied.
  imaging::PhotoPolicy strip;
  strip.keepMetadata = false;
  EXPECT_EQ(
      ThumbWOrHFast(imaging::RunContext(strip), Path("d.jpg"), Path("d_t.jpg"), Side::Width, 100, true, false)
          .Cause(),
      imaging::Failure::NotAPicture);
  EXPECT_FALSE(QFileInfo::exists(Path("d_t.jpg")));
}

TEST_F(WOrHRenderTest, FailedCopyIsReportedAndRefusedOutputIsKept) {
  const QString src = Write(Regions({100, 50}, kBlue), Path("e.png"));
  // The source is already 100 wide, so copying is the whole job, and it fails because the target
  // folder does not exist.
  EXPECT_FALSE(ThumbWOrHFast({}, src, Path("missing/e_s.png"), Side::Width, 100, true, false));
  const QString kept = Write(Regions({5, 5}, kRed), Path("kept.png"));
  // The argument after the size allows overwriting. With false the 5x5 picture has to survive,
  // although the source could be copied.
  EXPECT_FALSE(ThumbWOrHQuality({}, src, kept, Side::Width, 100, false, false));
  EXPECT_EQ(QImage(kept).size(), QSize(5, 5));
}

}  // namespace
}  // namespace vorlanta::render
