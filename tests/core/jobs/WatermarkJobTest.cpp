// The watermark job: its checks in their order, the derived values and the closing message.
#include <gtest/gtest.h>

#include <QDir>
#include <QPalette>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "jobs/UiColor.h"
#include "jobs/WatermarkJob.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::PictureSize;
using testing::ScriptedUi;
using testing::WritePicture;

// Runs the watermark job on a temporary folder holding one 120x80 PNG and judges it by what a
// scripted front end recorded and what lies on disk. The fixture prepares values that pass the
// checks; each test spoils or changes some of them and then starts the job. The job takes the
// values by reference and writes corrections back, so tests read them again after the run. The
// first test needs no job and checks the alpha and colour arithmetic alone.
TEST(WatermarkValuesTest, AlphaAndColourFromOpacityAndFontColour) {
  // 50 % of 255 is 127.5 and gives 128, while 30 % is 76.5 and gives 76, so adding a half and
  // cutting off would fail here.
  for (auto [opacity, alpha] : {std::pair{100, 255}, {50, 128}, {30, 76}, {1, 3}}) {
    EXPECT_EQ(TextAlpha(opacity), alpha) << opacity;
  }
  EXPECT_EQ(TextColor(RgbToUiColor(qRgb(255, 255, 255)), 50), 0x80FFFFFFu);
  EXPECT_EQ(TextColor(0x00332211, 100), 0xFF112233u);  // red in the lowest byte
  // System colours are the front end's to resolve before the job.
  EXPECT_TRUE(IsSystemColor(kWindowTextColor));
  EXPECT_FALSE(IsSystemColor(RgbToUiColor(qRgb(255, 255, 255))));
}

class WatermarkJobTest : public ::testing::Test {
 protected:
  // The output folder is only named, not created: the tests below rely on its absence to see when
  // the job makes it.
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/a.png"), {120, 80}));
    values_.x = values_.y = QStringLiteral("5");
    values_.text = QStringLiteral("WM");
    values_.output.folder = dir_.filePath(QStringLiteral("out"));
  }
  JobOutcome Run() { return RunWatermarkJob(ReadSourceList(src_, TypeFilter(), false), values_, ui_); }

  QTemporaryDir dir_;
  QString src_;
  WatermarkValues values_;
  ScriptedUi ui_;
};

TEST_F(WatermarkJobTest, ChecksInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(WatermarkValues&)> change;
    const char* message;
    FieldRef focus;
    const char* opacityAfter;
  };
  const Case cases[] = {
      {"output",
       [](WatermarkValues& v) {
         // Two faults at once: the folder's message comes and the opacity stays "0", so the folder
         // is checked before the opacity is touched.
         v.output.folder = " ";
         v.opacity = "0";
       },
       "请输入新文件存放目录？", WatermarkValues::Field::OutputFolder, "0"},
      {"opacity text", [](WatermarkValues& v) { v.opacity = "5a"; },
       "请正确输入水印标签不透明度(100%为完全不透明)？", WatermarkValues::Field::Opacity, "5a"},
      {"opacity range", [](WatermarkValues& v) { v.opacity = "0"; },
       "请输入水印标签不透明度(100%为完全不透明)？", WatermarkValues::Field::Opacity, "100"},
      {"opacity range", [](WatermarkValues& v) { v.opacity = "101"; },
       "请输入水印标签不透明度(100%为完全不透明)？", WatermarkValues::Field::Opacity, "100"},
      {"x", [](WatermarkValues& v) { v.x.clear(); }, "请输入水印标签位置！", WatermarkValues::Field::X,
       "100"},
      {"y", [](WatermarkValues& v) { v.y.clear(); }, "请输入水印标签位置！", WatermarkValues::Field::Y,
       "100"},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    WatermarkValues values = values_;
    c.change(values);
    EXPECT_EQ(RunWatermarkJob(ReadSourceList(src_, TypeFilter(), false), values, ui),
              JobOutcome::CheckFailed);
    // Exactly one message, because the job stops at the first check that fails.
    ASSERT_EQ(ui.messages.size(), 1u) << c.what;
    EXPECT_EQ(ui.messages[0].text.toStdString(), c.message) << c.what;
    EXPECT_EQ(ui.messages[0].focus, c.focus) << c.what;
    // Text that is no number stays as typed, but a number outside 1 to 100 is replaced by "100".
    EXPECT_EQ(values.opacity.toStdString(), c.opacityAfter) << c.what;
    EXPECT_TRUE(ui.questions.isEmpty()) << c.what;
    // These checks come before the folder is asked about or created.
    EXPECT_FALSE(QDir(values_.output.folder).exists()) << c.what;
  }
}

TEST_F(WatermarkJobTest, FolderIsCreatedBeforeTheTextAndPictureChecks) {
  values_.text.clear();
  EXPECT_EQ(Run(), JobOutcome::CheckFailed);
  EXPECT_EQ(ui_.questions, QStringList{QStringLiteral("新文件输出路径不存在，是否创建？")});
  EXPECT_EQ(ui_.MessageTexts(), QStringList{QStringLiteral("请输入水印标签？")});
  EXPECT_EQ(ui_.messages[0].focus, FieldRef(WatermarkValues::Field::Text));
  EXPECT_TRUE(QDir(values_.output.folder).exists());

  ScriptedUi ui;
  // The text is still empty from the first run, yet only the picture is complained of: each mode
  // checks its own input.
  values_.textMode = false;
  values_.picture = dir_.filePath(QStringLiteral("gone.png"));
  EXPECT_EQ(RunWatermarkJob(ReadSourceList(src_, TypeFilter(), false), values_, ui), JobOutcome::CheckFailed);
  EXPECT_EQ(ui.MessageTexts(), QStringList{QStringLiteral("请输入水印标签图片文件？")});
  EXPECT_TRUE(ui.messages[0].focus.IsNone());
}

TEST_F(WatermarkJobTest, EmptyOpacityMeansFullAndTheJobEndsWithItsOwnMessage) {
  values_.opacity = QStringLiteral(" ");
  values_.minWidth.clear();
  ASSERT_EQ(Run(), JobOutcome::Finished);
  // A blank opacity is filled in, unlike "0", which is refused.
  EXPECT_EQ(values_.opacity, QStringLiteral("100"));
  EXPECT_EQ(ui_.lines, QStringList{src_ + QStringLiteral("/a.png增加水印标签完成！")});
  EXPECT_EQ(ui_.MessageTexts(), QStringList{QStringLiteral("水印添加完成！")});
  // The name is appended without a slash, so the job must have left the folder in the values
  // ending in one.
  EXPECT_EQ(PictureSize(values_.output.folder + QStringLiteral("a_w.png")), QSize(120, 80));
}

TEST_F(WatermarkJobTest, MinimumWidthLeavesNarrowPicturesUnmarked) {
  // One more than the picture's width of 120.
  values_.minWidth = QStringLiteral("121");
  values_.textMode = false;
  values_.picture = src_ + QStringLiteral("/a.png");
  // A picture that fails does not fail the run; its line and the missing file tell of it.
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(ui_.lines, QStringList{src_ + QStringLiteral("/a.png增加水印标签失败！")});
  EXPECT_FALSE(QFile::exists(values_.output.folder + QStringLiteral("a_w.png")));
}

}  // namespace
}  // namespace vorlanta::jobs
