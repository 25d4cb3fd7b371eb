// The cropping job: margins read once per job, the all-zero rule, the invalid-integer error.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::PictureSize;
using testing::ReadBytes;
using testing::ScriptedUi;
using testing::Signature;
using testing::WriteBytes;
using testing::WritePicture;

// Fixture for one 800x600 source, src/a.png, whose result is expected at out/a_c.png. SetUp fills
// in nothing but the output folder, so a test that leaves a margin alone runs with the default of
// CropValues.
class CropJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/a.png"), {800, 600}));
    ASSERT_TRUE(QDir().mkpath(out_));
    values_.output.folder = out_;
  }
  JobOutcome Run() { return RunCropJob(ReadSourceList(src_, TypeFilter(), false), values_, ui_); }
  QString Src() const { return src_ + QStringLiteral("/a.png"); }
  QString Out() const { return out_ + QStringLiteral("/a_c.png"); }

  QTemporaryDir dir_;
  QString src_;
  QString out_;
  CropValues values_;
  ScriptedUi ui_;
};

// The margins come off opposite sides: 800-10-30 by 600-20-40 gives 760x540. In the second case
// the empty right and bottom count as zero, giving 700x550.
TEST_F(CropJobTest, MarginsGiveTheInnerPicture) {
  struct Case {
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
    QSize expected;
  };
  const Case cases[] = {{"10", "20", "30", "40", {760, 540}}, {"100", "50", "", "", {700, 550}}};
  for (const Case& c : cases) {
    // A new ui for each case keeps its lines to a single result. The second case finds the a_c.png
    // of the first, so the overwrite answer is scripted.
    ScriptedUi ui;
    ui.overwrite = {{true, false}};
    values_.left = QLatin1String(c.left);
    values_.top = QLatin1String(c.top);
    values_.right = QLatin1String(c.right);
    values_.bottom = QLatin1String(c.bottom);
    ASSERT_EQ(RunCropJob(ReadSourceList(src_, TypeFilter(), false), values_, ui), JobOutcome::Finished);
    EXPECT_EQ(ui.lines, QStringList{Src() + QStringLiteral("剪裁完成！")});
    EXPECT_EQ(PictureSize(Out()), c.expected);
    EXPECT_EQ(Signature(Out()), QStringLiteral("png"));
  }
}

// A crop that removes nothing is the picture's failure, not the job's: the outcome is still
// Finished, and the file already at the output path keeps its bytes although overwriting was
// agreed to.
TEST_F(CropJobTest, AllZeroMarginsFailEveryPictureAndReplaceNothing) {
  ASSERT_TRUE(WriteBytes(Out(), "old"));
  ui_.overwrite = {{true, true}};
  values_.right = values_.bottom = QString();
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(ui_.lines, QStringList{Src() + QStringLiteral("剪裁失败！")});
  EXPECT_EQ(ReadBytes(Out()), QByteArray("old"));
}

// The margins are parsed after the run has begun, so a bad one gives CheckFailed with begun at 1
// and the old results already cleared. The message quotes the text and puts the focus on its
// field.
TEST_F(CropJobTest, PastedTextStopsTheJobAfterTheResultsWereCleared) {
  values_.left = QStringLiteral("abc");
  values_.top = QStringLiteral("5");
  EXPECT_EQ(Run(), JobOutcome::CheckFailed);
  EXPECT_EQ(ui_.begun, 1);
  EXPECT_TRUE(ui_.cleared);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("abc")));
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(ui_.messages[0].focus, FieldRef(CropValues::Field::Left));
  EXPECT_TRUE(ui_.lines.isEmpty());
  EXPECT_FALSE(QFile::exists(Out()));
}

// A folder name of blanks counts as missing.
TEST_F(CropJobTest, OutputFolderStepsComeFirst) {
  values_.output.folder = QStringLiteral("  ");
  EXPECT_EQ(Run(), JobOutcome::CheckFailed);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, QStringLiteral("请输入新文件存放目录？"));
  EXPECT_EQ(ui_.messages[0].focus, FieldRef(CropValues::Field::OutputFolder));
  // The blank folder is still set here, yet the message is about the empty list: that check comes
  // before the folder's. Messages pile up in ui_, hence back().
  EXPECT_EQ(RunCropJob(SourceList(), values_, ui_), JobOutcome::CheckFailed);
  EXPECT_EQ(ui_.messages.back().text, QStringLiteral("没有需要进行剪裁的文件！"));
}

}  // namespace
}  // namespace vorlanta::jobs
