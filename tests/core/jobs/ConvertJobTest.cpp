// The conversion job: its naming, its own order of checks, the pass-over and the overwrite answer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "jobs/ConvertJob.h"
#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using TargetType = imaging::Format;
using testing::ReadBytes;
using testing::ScriptedUi;
using testing::Signature;
using testing::WriteBytes;
using testing::WritePicture;

// Only the part behind the last dot is the extension: a.b.png with the suffix _c becomes
// a.b_c.jpg. The new extension is the target's own, so b.tiff turns into b.tif even though the
// type stays.
TEST(ConvertNaming, AffixFirstThenTheExtensionReplaced) {
  struct Case {
    const char* name;
    const char* affix;
    AffixPosition position;
    TargetType target;
    const char* expected;
  };
  const Case cases[] = {
      {"a.PNG", "_c", AffixPosition::Suffix, TargetType::Jpeg, "/o/a_c.jpg"},
      {"a.b.png", "_c", AffixPosition::Suffix, TargetType::Jpeg, "/o/a.b_c.jpg"},
      {"a.png", "_c", AffixPosition::Suffix, TargetType::Gif, "/o/a_c.gif"},
      {"a.png", "_c", AffixPosition::Prefix, TargetType::Gif, "/o/_ca.gif"},
      {"plain", "", AffixPosition::Suffix, TargetType::Jpeg, "/o/plain.jpg"},
      {"b.tiff", "", AffixPosition::Suffix, TargetType::Tiff, "/o/b.tif"},
  };
  for (const Case& c : cases) {
    const OutputValues output{QStringLiteral("/o/"), QLatin1String(c.affix), c.position};
    EXPECT_EQ(ConvertOutputPath(QStringLiteral("/o/"), QLatin1String(c.name), output, c.target),
              QLatin1String(c.expected));
  }
  const OutputValues escaping{QStringLiteral("/o/"), QStringLiteral("../x"), AffixPosition::Prefix};
  // An affix that would lead out of the output folder gives no path at all.
  EXPECT_FALSE(ConvertOutputPath(QStringLiteral("/o/"), QStringLiteral("a.png"), escaping, TargetType::Png));
}

class ConvertJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    ASSERT_TRUE(WritePicture(Src("a.png"), {40, 30}));
    ASSERT_TRUE(WritePicture(Src("b.jpg"), {40, 30}));
  }
  // Reads the folder anew on each call, so pictures a test adds after SetUp are included.
  SourceList List(TypeFilter types = TypeFilter()) const { return ReadSourceList(src_, types, false); }
  QString Src(const char* name) const { return src_ + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir dir_;
  QString src_;
};

// The first case lacks both folder and type, and the folder's message wins. In the second the
// folder does not exist, yet no question is asked, as the missing type is reported first. The
// third gets as far as the question, and creating the folder then fails.
TEST_F(ConvertJobTest, OutputEditIsCheckedBeforeTheTypeAndTheFolderAfter) {
  struct Case {
    const char* folder;
    imaging::Format target;
    const char* message;
    FieldRef focus;
    int questions;
  };
  const Case cases[] = {
      {"", imaging::Format::Unknown, "请输入新文件存放目录？", ConvertValues::Field::OutputFolder, 0},
      {"new", imaging::Format::Unknown, "请选择新文件类型？", {}, 0},
      {"no/such", imaging::Format::Jpeg, "不能新建目录，请检查输入是否正确！",
       ConvertValues::Field::OutputFolder, 1},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    ConvertValues values;
    values.target = c.target;
    values.output.folder = *c.folder ? dir_.filePath(QLatin1String(c.folder)) : QString();
    EXPECT_EQ(RunConvertJob(List(), values, ui), JobOutcome::CheckFailed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.toStdString(), c.message);
    EXPECT_EQ(ui.messages[0].focus, c.focus);
    EXPECT_EQ(ui.questions.size(), c.questions);
  }
  ScriptedUi ui;
  ConvertValues values;
  values.output.folder = dir_.filePath(QStringLiteral("new"));
  // A no to creating the folder ends the job as declined, which is not a failed check: the
  // question is the only thing shown.
  ui.yesNo = {false};
  EXPECT_EQ(RunConvertJob(List(), values, ui), JobOutcome::Declined);
  EXPECT_EQ(ui.questions, QStringList{QStringLiteral("新文件输出路径不存在，是否创建？")});
}

// The output folder is the source folder, so b.jpg would be written over itself. It is reported as
// converted, but its bytes must not change, since encoding again would lose quality. a.png gets a
// JPEG beside it and stays.
TEST_F(ConvertJobTest, SourceOfTheTargetTypeInPlaceIsPassedOver) {
  const QByteArray before = ReadBytes(Src("b.jpg"));
  ScriptedUi ui;
  ConvertValues values;
  values.output.folder = src_;
  ASSERT_EQ(RunConvertJob(List(), values, ui), JobOutcome::Finished);
  EXPECT_EQ(ui.lines, (QStringList{Src("a.png") + QStringLiteral("类型转换成功！"),
                                   Src("b.jpg") + QStringLiteral("类型转换成功！")}));
  EXPECT_TRUE(ui.prompts.isEmpty());  // nothing is asked for the passed-over file
  EXPECT_EQ(ReadBytes(Src("b.jpg")), before);
  EXPECT_EQ(Signature(Src("a.jpg")), QStringLiteral("jpeg"));
  EXPECT_EQ(Signature(Src("a.png")), QStringLiteral("png"));
}

// A UI whose stop comes at its n-th asking: with one thread, somewhere in the first picture's work.
class StopAtUi : public ScriptedUi {
 public:
  explicit StopAtUi(int n) : n_(n) {}
  // Once reached, the stop stays: with n = 4 three askings answer no and every later one yes. The
  // counter is atomic because askings may come from a worker thread as well as from the job's own.
  bool StopRequested() override { return ++asked_ >= n_; }
  void JobFinished(const QString&, bool wasStopped) override { stopped = wasStopped; }
  bool stopped = false;

 private:
  const int n_;
  std::atomic<int> asked_{0};
};

// Wherever the stop finds the picture in hand (the decoder, the scaling, the encoder, between
// them), it is made whole or abandoned with nothing of it left, and its line says which.
TEST(ConvertStop, APictureInHandIsMadeWholeOrLeavesNothing) {
  QTemporaryDir dir;
  const QString src = dir.filePath(QStringLiteral("src")), out = dir.filePath(QStringLiteral("out"));
  ASSERT_TRUE(WritePicture(src + QStringLiteral("/a.jpg"), {300, 200}));
  for (const TargetType target : {TargetType::Png, TargetType::Gif, TargetType::Bmp, TargetType::Tiff,
                                  TargetType::Webp, TargetType::Avif}) {
    int abandoned = 0;
    // The counts lie close together at first and then spread out, so that the stop falls into
    // different stages whatever the encoder's pace; with a large count the picture may be finished
    // first.
    for (const int n : {4, 5, 6, 8, 12, 20, 40, 80, 150, 300, 600, 1200}) {
      SCOPED_TRACE(std::to_string(int(target)) + " at " + std::to_string(n));
      // Emptied before each run, so whatever is found afterwards was left by this stop.
      QDir(out).removeRecursively();
      QDir().mkpath(out);
      StopAtUi ui(n);
      ConvertValues values;
      values.target = target;
      values.output.folder = out;
      // A stopped job still ends as finished; whether it was stopped is told through JobFinished.
      ASSERT_EQ(RunConvertJob(ReadSourceList(src, TypeFilter(), false), values, ui), JobOutcome::Finished);
      // Hidden files are listed too, so that a temporary file with a leading dot would not go
      // unnoticed.
      const QStringList left = QDir(out).entryList(QDir::Files | QDir::Hidden);
      ASSERT_LE(ui.lines.size(), 1);
      if (ui.lines.isEmpty()) {  // the stop came before the picture
        EXPECT_TRUE(ui.stopped);
        EXPECT_EQ(left, QStringList());
      } else if (ui.lines[0].endsWith(QStringLiteral("类型转换成功！"))) {
        ASSERT_EQ(left.size(), 1);
        // Loading the file proves it whole; its mere presence would also fit a half-written one.
        EXPECT_EQ(imaging::Load(out + QLatin1Char('/') + left[0]).Size(), QSize(300, 200));
      } else {
        ++abandoned;
        EXPECT_TRUE(ui.stopped);
        EXPECT_EQ(ui.lines[0], src + QStringLiteral("/a.jpg没有进行类型转换！"));
        EXPECT_EQ(left, QStringList());
      }
    }
    // At least 3 of the 12 stops must have hit the picture in work. Otherwise the askings have
    // become too rare, and the checks for an abandoned picture would pass without having been run.
    EXPECT_GE(abandoned, 3) << int(target);
  }
}

TEST_F(ConvertJobTest, RefusedExistingOutputIsKept) {
  const QString out = dir_.filePath(QStringLiteral("out"));
  ASSERT_TRUE(WriteBytes(out + QStringLiteral("/a.jpg"), "old"));
  ScriptedUi ui;
  ui.overwrite = {{false, false}};
  ConvertValues values;
  values.output.folder = out;
  ASSERT_EQ(RunConvertJob(List(), values, ui), JobOutcome::Finished);
  // Only a.jpg exists in the output folder, so there is exactly one question; b.jpg is free to be
  // written.
  EXPECT_EQ(ui.prompts, QStringList{out + QStringLiteral("/a.jpg")});
  EXPECT_EQ(ui.lines[0], Src("a.png") + QStringLiteral("没有进行类型转换！"));
  EXPECT_EQ(ReadBytes(out + QStringLiteral("/a.jpg")), QByteArray("old"));
  // A source that already has the target type is copied byte for byte to another folder, not
  // encoded again.
  EXPECT_EQ(ReadBytes(out + QStringLiteral("/b.jpg")), ReadBytes(Src("b.jpg")));
}

TEST_F(ConvertJobTest, WalkConvertsOnlyTickedTypes) {
  ASSERT_TRUE(WritePicture(Src("sub/c.png"), {20, 10}));
  ASSERT_TRUE(WritePicture(Src("sub/d.jpg"), {20, 10}));
  TypeFilter types;
  // With JPEG unticked, b.jpg and sub/d.jpg never enter the list, so they get neither a line nor
  // an output.
  types.ticked[0] = false;  // JPEG
  SourceList list = ReadSourceList(src_, types, true);
  ScriptedUi ui;
  ConvertValues values;
  values.target = TargetType::Bmp;
  values.output.folder = dir_.filePath(QStringLiteral("out"));
  // Created beforehand so that the job has no reason to ask about a missing folder.
  QDir().mkpath(values.output.folder);
  ASSERT_EQ(RunConvertJob(list, values, ui), JobOutcome::Finished);
  // Taken after the run on purpose: the job leaves the folder in the values with a slash at its
  // end, and the paths below are joined without one.
  const QString out = values.output.folder;
  // The subfolder's picture comes before those of the folder itself, and its place under sub is
  // kept in the output.
  EXPECT_EQ(ui.lines, (QStringList{src_ + QStringLiteral("/sub/c.png类型转换成功！"),
                                   Src("a.png") + QStringLiteral("类型转换成功！")}));
  EXPECT_EQ(Signature(out + QStringLiteral("sub/c.bmp")), QStringLiteral("bmp"));
  EXPECT_FALSE(QFile::exists(out + QStringLiteral("sub/d.bmp")));
}

}  // namespace
}  // namespace vorlanta::jobs
