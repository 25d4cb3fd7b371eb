// The fixed-size and width-or-height jobs through the frame: their checks, routine choice and lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "jobs/PixelJob.h"
#include "jobs/WOrHJob.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::PictureSize;
using testing::ReadBytes;
using testing::ScriptedUi;
using testing::Signature;
using testing::WritePicture;

const QString kRule = QStringLiteral("请正确设置缩略图创建规则！");

// The two predicates take the mode or direction, the person's fast choice and the source path. A
// TIFF overrides a fast choice in just two of the five combinations tried here; without the fast
// choice the answer is false even for a JPEG.
TEST(RoutineChoice, TiffIsForcedToHighQualityOnlyInCropModeAndWhenScaledToAWidth) {
  for (const char* source : {"/p/a.tif", "/p/a.TIFF", "/p/a.jpg"}) {
    // Matching "tif" without regard to case covers both .tif and .TIFF, so one set of expectations
    // serves all three paths.
    const bool tiff = QString(source).contains("tif", Qt::CaseInsensitive);
    SCOPED_TRACE(source);
    EXPECT_TRUE(PixelUsesFastRoutine(PixelMode::Strict, true, source));
    EXPECT_TRUE(PixelUsesFastRoutine(PixelMode::Fill, true, source));
    EXPECT_EQ(PixelUsesFastRoutine(PixelMode::Crop, true, source), !tiff);
    EXPECT_EQ(WOrHUsesFastRoutine(Direction::Width, true, source), !tiff);
    EXPECT_TRUE(WOrHUsesFastRoutine(Direction::Height, true, source));
    EXPECT_FALSE(PixelUsesFastRoutine(PixelMode::Strict, false, source));
    EXPECT_FALSE(WOrHUsesFastRoutine(Direction::Height, false, source));
  }
}

class ThumbnailJobsTest : public ::testing::Test {
 protected:
  // Only the output folder is made here; the source folder comes into being with the first picture
  // a test writes. A failed assertion in SetUp keeps the test body from running.
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out_));
  }
  // Reads the folder anew at each call, so a test has to write its pictures before calling this.
  SourceList List() const { return ReadSourceList(src_, TypeFilter(), false); }
  QString Src(const char* name) const { return src_ + QLatin1Char('/') + QLatin1String(name); }
  QString Out(const char* name) const { return out_ + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir dir_;
  QString src_;
  QString out_;
};

// One edit is wrong in each case and the other holds a valid 10, so the focus can only come from
// the wrong one. Blank text and zero, also written "000", get the same message.
TEST_F(ThumbnailJobsTest, PixelChecksNameTheOffendingEdit) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {30, 20}));
  struct Case {
    const char* width;
    const char* height;
    PixelValues::Field focus;
  };
  using Field = PixelValues::Field;
  for (const Case& c : {Case{"", "10", Field::Width}, Case{"000", "10", Field::Width},
                        Case{"10", " ", Field::Height}, Case{"10", "0", Field::Height}}) {
    // A fresh recorder per case, so that the count of one message below belongs to this case
    // alone.
    ScriptedUi ui;
    PixelValues values;
    values.width = QLatin1String(c.width);
    values.height = QLatin1String(c.height);
    values.output.folder = out_;
    EXPECT_EQ(RunPixelJob(List(), values, ui), JobOutcome::CheckFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, kRule);
    EXPECT_EQ(ui.messages[0].focus, FieldRef(c.focus));
    // The check stops the job before the result list is opened.
    EXPECT_EQ(ui.begun, 0);
  }
}

// The source is 3:2 and the target 2:1, so no mode can reach 100 x 50 by plain proportional
// scaling; each must still deliver exactly that size.
TEST_F(ThumbnailJobsTest, PixelModesWriteTheirSizeUnderTheAffixedName) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {300, 200}));
  for (PixelMode mode : {PixelMode::Strict, PixelMode::Fill, PixelMode::Crop}) {
    for (bool fast : {false, true}) {
      ScriptedUi ui;
      // All six rounds write the same a_s.png, so from the second round on the output already
      // exists and the overwrite needs a yes.
      ui.overwrite = {{true, true}};
      PixelValues values;
      values.width = QStringLiteral("100");
      values.height = QStringLiteral("50");
      values.mode = mode;
      values.fast = fast;
      values.output.folder = out_;
      ASSERT_EQ(RunPixelJob(List(), values, ui), JobOutcome::Finished);
      EXPECT_EQ(ui.lines, QStringList{Src("a.png") + QStringLiteral("创建缩略图成功！")});
      EXPECT_EQ(PictureSize(Out("a_s.png")), QSize(100, 50));
      EXPECT_EQ(Signature(Out("a_s.png")), QStringLiteral("png"));
    }
  }
}

// A missing direction is reported first, even with both edits valid. After that a blank edit and a
// zero share one message but differ in focus: blank names no field, zero names its own. The pixel
// job, in contrast, names the field for a blank too.
TEST_F(ThumbnailJobsTest, WOrHChecksInTheirOrder) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {30, 20}));
  struct Case {
    Direction direction;
    const char* width;
    const char* height;
    const char* message;
    FieldRef focus;
  };
  const char* rule = "请正确设置缩略图创建规则！";
  const Case cases[] = {
      {Direction::None, "100", "100", "请选择创建缩略图的方式！", {}},
      {Direction::Width, " ", "100", rule, {}},
      {Direction::Height, "100", "", rule, {}},
      {Direction::Width, "0", "100", rule, WOrHValues::Field::Width},
      {Direction::Height, "100", "00", rule, WOrHValues::Field::Height},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    WOrHValues values;
    values.direction = c.direction;
    values.width = QLatin1String(c.width);
    values.height = QLatin1String(c.height);
    values.output.folder = out_;
    EXPECT_EQ(RunWOrHJob(List(), values, ui), JobOutcome::CheckFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    // Compared as UTF-8 bytes, since the table keeps its messages as plain char literals.
    EXPECT_EQ(ui.messages[0].text.toStdString(), c.message);
    EXPECT_EQ(ui.messages[0].focus, c.focus);
  }
}

// Height 600 with skipSmaller meets three cases: a.png is exactly 600 high, b.png is lower at 60,
// and c.png is higher at 768. The lines come in list order and end in "。", where the pixel job's
// end in "！".
TEST_F(ThumbnailJobsTest, WOrHLinesEndInAFullStop) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {800, 600}));
  ASSERT_TRUE(WritePicture(Src("b.png"), {80, 60}));
  ASSERT_TRUE(WritePicture(Src("c.png"), {1024, 768}));
  ScriptedUi ui;
  WOrHValues values;
  values.direction = Direction::Height;
  values.height = QStringLiteral("600");
  values.skipSmaller = true;
  values.output.folder = out_;
  ASSERT_EQ(RunWOrHJob(List(), values, ui, RunOptions{2}), JobOutcome::Finished);
  EXPECT_EQ(ui.lines, (QStringList{Src("a.png") + QStringLiteral("创建缩略图成功。"),
                                   Src("b.png") + QStringLiteral("没有创建缩略图。"),
                                   Src("c.png") + QStringLiteral("创建缩略图成功。")}));
  // Equal bytes show that a.png was copied, not scaled and encoded again, though its line reports
  // success. The smaller b.png is copied as well, while its line says no thumbnail was made.
  EXPECT_EQ(ReadBytes(Out("a_s.png")), ReadBytes(Src("a.png")));
  EXPECT_EQ(ReadBytes(Out("b_s.png")), ReadBytes(Src("b.png")));
  // The width follows the height in proportion: 1024 * 600 / 768 = 800.
  EXPECT_EQ(PictureSize(Out("c_s.png")), QSize(800, 600));
}

}  // namespace
}  // namespace vorlanta::jobs
