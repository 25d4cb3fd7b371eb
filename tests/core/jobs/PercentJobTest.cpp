// The percent job through the whole frame: its checks, the output folder steps, the overwrite
// protocol and the result lines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>

#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::PictureSize;
using testing::ReadBytes;
using testing::ScriptedUi;
using testing::WriteBytes;
using testing::WritePicture;

const QString kDone = QStringLiteral("处理完成！");
const QString kOk = QStringLiteral("创建缩略图成功！");
const QString kFailed = QStringLiteral("创建缩略图失败！");

class PercentJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    for (const char* name : {"a.png", "b.png", "c.png"}) {
      ASSERT_TRUE(WritePicture(src_ + QLatin1Char('/') + QLatin1String(name), QSize(40, 20)));
    }
    values_.width = values_.height = QStringLiteral("50");
    values_.output.folder = out_;
  }
  SourceList List() const { return ReadSourceList(src_, TypeFilter(), false); }
  JobOutcome Run(int threads = 1) { return RunPercentJob(List(), values_, ui_, RunOptions{threads}); }
  QString Src(const char* name) const { return src_ + QLatin1Char('/') + QLatin1String(name); }
  QString Out(const char* name) const { return out_ + QLatin1Char('/') + QLatin1String(name); }

  QTemporaryDir dir_;
  QString src_;
  QString out_;
  PercentValues values_;
  ScriptedUi ui_;
};

TEST_F(PercentJobTest, ChecksStopTheJobWithTheirMessageAndFocus) {
  struct Case {
    const char* width;
    const char* height;
    const char* output;
    const char* message;
    FieldRef focus;
  };
  const char* rule = "请正确设置缩略图创建规则！";
  const Case cases[] = {
      {"", "50", "out", rule, PercentValues::Field::Width},
      {"000", "50", "out", rule, PercentValues::Field::Width},
      {"50", " ", "out", rule, PercentValues::Field::Height},
      {"50", "0", "out", rule, PercentValues::Field::Height},
      {"4x", "50", "out", rule, PercentValues::Field::Width},
      {"50", "50", " \t", "请输入缩略图存放目录？", PercentValues::Field::OutputFolder},
      {"50", "50", "no/such/out", "不能新建目录，请检查输入是否正确！", PercentValues::Field::OutputFolder},
  };
  for (const Case& c : cases) {
    ScriptedUi ui;
    PercentValues values;
    values.width = QString::fromUtf8(c.width);
    values.height = QString::fromUtf8(c.height);
    values.output.folder = QString::fromUtf8(c.output) == QLatin1String(" \t") ? QString::fromUtf8(c.output)
                                                                               : dir_.filePath(c.output);
    EXPECT_EQ(RunPercentJob(List(), values, ui), JobOutcome::CheckFailed) << c.message;
    ASSERT_EQ(ui.messages.size(), 1u) << c.message;
    EXPECT_EQ(ui.messages[0].text.toStdString(), c.message);
    EXPECT_EQ(ui.messages[0].focus, c.focus) << c.message;
    EXPECT_EQ(ui.begun, 0) << c.message;
    EXPECT_FALSE(QFile::exists(out_)) << c.message;
  }
}

TEST_F(PercentJobTest, AnEmptyListIsRefusedFirst) {
  values_.width.clear();
  EXPECT_EQ(RunPercentJob(SourceList(), values_, ui_), JobOutcome::CheckFailed);
  EXPECT_EQ(ui_.MessageTexts(), QStringList{QStringLiteral("没有需要创建缩略图的文件！")});
}

TEST_F(PercentJobTest, AMissingOutputFolderIsOfferedAndMade) {
  ui_.yesNo = {false};
  EXPECT_EQ(Run(), JobOutcome::Declined);
  EXPECT_EQ(ui_.questions, QStringList{QStringLiteral("缩略图输出路径不存在，是否创建？")});
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_FALSE(QFile::exists(out_));

  ui_.yesNo = {true};
  EXPECT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(values_.output.folder, out_ + QLatin1Char('/'));  // the edit gets its separator
  EXPECT_EQ(ui_.outputFolder, out_ + QLatin1Char('/'));
  EXPECT_TRUE(ui_.cleared);
  EXPECT_EQ(ui_.lines, (QStringList{Src("a.png") + kOk, Src("b.png") + kOk, Src("c.png") + kOk}));
  EXPECT_EQ(ui_.MessageTexts(), QStringList{kDone});
  EXPECT_EQ(PictureSize(Out("a_s.png")), QSize(20, 10));
}

TEST_F(PercentJobTest, OverwriteProtocol) {
  struct Case {
    const char* what;
    std::deque<std::pair<bool, bool>> answers;  // (replace, "不再提示")
    int prompts;
    bool replaced[3];  // a, b, c
  };
  const Case cases[] = {
      {"否 without the tick skips one file",
       {{false, false}, {true, false}, {false, false}},
       3,
       {false, true, false}},
      {"否 with the tick keeps them all", {{false, true}}, 1, {false, false, false}},
      {"是 with the tick replaces them all", {{true, true}}, 1, {true, true, true}},
  };
  for (int threads : {1, 4}) {
    for (const Case& c : cases) {
      ScriptedUi ui;
      ui.overwrite = c.answers;
      QDir().mkpath(out_);
      for (const char* name : {"a_s.png", "b_s.png", "c_s.png"}) ASSERT_TRUE(WriteBytes(Out(name), "old"));
      // The read-only one is replaced all the same once allowed.
      QFile::setPermissions(Out("b_s.png"), QFile::ReadOwner);
      EXPECT_EQ(RunPercentJob(List(), values_, ui, RunOptions{threads}), JobOutcome::Finished);
      EXPECT_EQ(ui.prompts.size(), c.prompts) << c.what;
      QStringList expectedLines;
      const char* names[] = {"a", "b", "c"};
      for (int i = 0; i < 3; ++i) {
        const QString output = Out(names[i]) + QStringLiteral("_s.png");
        EXPECT_EQ(ReadBytes(output) != "old", c.replaced[i]) << c.what << " " << names[i];
        if (c.replaced[i]) {
          EXPECT_EQ(PictureSize(output), QSize(20, 10));
        }
        expectedLines.push_back(Src(names[i]) + QStringLiteral(".png") + (c.replaced[i] ? kOk : kFailed));
      }
      EXPECT_EQ(ui.lines, expectedLines) << c.what << " threads " << threads;
    }
  }
}

TEST_F(PercentJobTest, UnreadableSourcesAndBadNamesFailTheirLineOnly) {
  ASSERT_TRUE(WriteBytes(Src("b.png"), "not a picture"));
  values_.output.affix = QStringLiteral("x/");
  QDir().mkpath(out_);
  EXPECT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(ui_.lines, (QStringList{Src("a.png") + kFailed, Src("b.png") + kFailed, Src("c.png") + kFailed}));
  EXPECT_TRUE(QDir(out_).isEmpty());

  ScriptedUi ui;
  values_.output.affix = QStringLiteral("_s");
  EXPECT_EQ(RunPercentJob(List(), values_, ui), JobOutcome::Finished);
  EXPECT_EQ(ui.lines, (QStringList{Src("a.png") + kOk, Src("b.png") + kFailed, Src("c.png") + kOk}));
  EXPECT_EQ(PictureSize(Out("c_s.png")), QSize(20, 10));
}

TEST_F(PercentJobTest, InPlaceWithoutAffixAsksAndReplacesTheSource) {
  values_.output = OutputValues{src_, QString(), AffixPosition::Suffix};
  ui_.overwrite = {{true, true}};
  EXPECT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(ui_.prompts, QStringList{Src("a.png")});
  EXPECT_EQ(PictureSize(Src("a.png")), QSize(20, 10));
  EXPECT_EQ(PictureSize(Src("c.png")), QSize(20, 10));
}

TEST_F(PercentJobTest, AnOutputThatIsAnotherItemFailsBeforeThePrompt) {
  // In place, a_s.png is an item of its own and also the output that a.png would write: a.png
  // fails, without a question, and a_s.png is read as it was, on one thread or many.
  values_.output.folder = src_;
  for (int threads : {1, 8}) {
    ASSERT_TRUE(WritePicture(Src("a_s.png"), QSize(400, 200)));
    const QByteArray before = ReadBytes(Src("a_s.png"));
    for (const char* made : {"a_s_s.png", "b_s.png", "c_s.png"}) QFile::remove(Src(made));
    ScriptedUi ui;
    ui.overwrite = {{true, true}};
    const SourceList list = List();  // a.png, a_s.png, b.png, c.png
    EXPECT_EQ(RunPercentJob(list, values_, ui, RunOptions{threads}), JobOutcome::Finished);
    EXPECT_TRUE(ui.prompts.isEmpty()) << "threads " << threads;
    EXPECT_EQ(ReadBytes(Src("a_s.png")), before);
    EXPECT_EQ(PictureSize(Src("a_s_s.png")), QSize(200, 100)) << "threads " << threads;
    EXPECT_EQ(ui.lines, (QStringList{Src("a.png") + kFailed, Src("a_s.png") + kOk, Src("b.png") + kOk,
                                     Src("c.png") + kOk}));
  }
}

// Records the progress and can stop the job after its first result line.
class ProgressUi : public ScriptedUi {
 public:
  void Progress(int done, int total) override { progress.push_back({done, total}); }
  void AddResultLine(const QString& line) override {
    ScriptedUi::AddResultLine(line);
    if (stopAfterFirstLine) stop = true;
  }
  bool StopRequested() override { return stop; }  // also asked by the render workers
  void JobFinished(const QString& message, bool wasStopped) override {
    finished = message;
    stopped = wasStopped;
  }
  std::vector<std::pair<int, int>> progress;
  bool stopAfterFirstLine = false;
  std::atomic<bool> stop{false};
  QString finished;
  bool stopped = false;
};

// The total is known before the first file, walked folders included: it never moves.
TEST_F(PercentJobTest, ProgressCountsAgainstTheWholeJobFromTheStart) {
  ASSERT_TRUE(WritePicture(Src("sub/d.png"), QSize(8, 8)));
  ASSERT_TRUE(WritePicture(Src("sub/deeper/e.png"), QSize(8, 8)));
  ASSERT_TRUE(WriteBytes(Src("sub/notes.txt"), "x"));
  for (int threads : {1, 4}) {
    ProgressUi ui;
    QDir(out_).removeRecursively();
    QDir().mkpath(out_);
    ASSERT_EQ(RunPercentJob(ReadSourceList(src_, TypeFilter(), true), values_, ui, RunOptions{threads}),
              JobOutcome::Finished);
    ASSERT_EQ(ui.lines.size(), 5);
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.front(), std::make_pair(0, 5)) << threads;
    for (const auto& [done, total] : ui.progress) EXPECT_EQ(total, 5) << threads;
    EXPECT_EQ(ui.progress.back(), std::make_pair(5, 5)) << threads;
    EXPECT_FALSE(ui.stopped);
    EXPECT_EQ(ui.finished, kDone);
    EXPECT_FALSE(QFileInfo::exists(Out("sub/notes.txt")));  // the count wrote nothing of its own
  }
}

// After the stop no picture starts: the ones in hand finish with their lines, the others leave
// neither a line nor a file, and the job ends with its final message, marked as stopped.
TEST_F(PercentJobTest, AStopStartsNoFurtherPicture) {
  for (int i = 0; i < 40; ++i)
    ASSERT_TRUE(WritePicture(Src(qPrintable(QStringLiteral("p%1.png").arg(i))), QSize(64, 48)));
  for (int threads : {1, 4}) {
    ProgressUi ui;
    ui.stopAfterFirstLine = true;
    QDir(out_).removeRecursively();
    QDir().mkpath(out_);
    ASSERT_EQ(RunPercentJob(List(), values_, ui, RunOptions{threads}), JobOutcome::Finished);
    EXPECT_TRUE(ui.stopped);
    EXPECT_EQ(ui.finished, kDone);
    ASSERT_FALSE(ui.lines.isEmpty());
    EXPECT_LT(ui.lines.size(), 43) << threads;
    // Every line says made or abandoned; only the made ones have their file, and nothing else is
    // left (no temporary of an abandoned picture).
    const qsizetype made = ui.lines.filter(kOk).size();
    EXPECT_EQ(made + ui.lines.filter(kFailed).size(), ui.lines.size()) << threads;
    EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden).size(), made) << threads;
    ASSERT_FALSE(ui.progress.empty());
    EXPECT_EQ(ui.progress.front().second, 43);
    // The abandoned pictures are not counted as done: they are among those left undone.
    EXPECT_EQ(ui.progress.back().first, made) << threads;
    if (threads == 1) EXPECT_EQ(made, 1);
    if (threads == 1) EXPECT_EQ(ui.lines.size(), 1);
  }
}

}  // namespace
}  // namespace vorlanta::jobs
