// vorlanta-batch run RECIPE.json: a recipe run from the command line, and bad recipes refused
// before anything is written.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "support/Batch.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::Batch;
using testing::PictureSize;
using testing::WriteBytes;
using testing::WritePicture;

class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    recipe_ = dir_.filePath(QStringLiteral("recipes/web.json"));
    ASSERT_TRUE(WritePicture(src_ + "/b.jpg", {200, 100}));
    ASSERT_TRUE(WritePicture(src_ + "/a.png", {60, 90}));
    ASSERT_TRUE(WritePicture(dir_.filePath(QStringLiteral("recipes/logo.png")), {8, 6}));
  }
  testing::BatchResult Run(const QByteArray& json, const QStringList& more = {}) {
    EXPECT_TRUE(WriteBytes(recipe_, json));
    return Batch(QStringList{"run", recipe_, "--out", out_, "--create-output"} + more + QStringList{src_});
  }

  QTemporaryDir dir_;
  QString src_, out_, recipe_;
};

TEST_F(RunCommandTest, RunsEveryStepInOnePassNamedByTheTemplate) {
  // Cropped, then marked with a picture found beside the recipe, numbered in name order from 7.
  const testing::BatchResult r = Run(R"({"steps": [{"crop": {"left": 10, "right": 10}},
                        {"watermark": {"picture": "logo.png", "origin": "top-left", "x": 1, "y": 1}}],
              "output": {"type": "png", "name": "web_{n:03}_{name}", "start": 7}})",
                                     {"--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList({"web_007_a.png", "web_008_b.png"}));
  const QImage b(out_ + "/web_008_b.png");
  EXPECT_EQ(b.size(), QSize(180, 100));
  // The mark's corner holds the logo's gradient start, the rest the cropped picture.
  EXPECT_EQ(qRed(b.pixel(1, 1)), 0);
  EXPECT_EQ(QImage(out_ + "/web_007_a.png").size(), QSize(40, 90));
  EXPECT_TRUE(r.out.contains("web_008_b.png")) << r.out.toStdString();
}

// Shares of a recipe's run number their pictures as the whole run does, and together write its files.
TEST_F(RunCommandTest, SharesAndListsNameAsTheWholeRun) {
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/p%1.png").arg(i), {20 + i, 10}));
  const QByteArray recipe = R"({"steps": [{"resize": {"width": 10}}], "output": {"name": "{n:02}-{name}"}})";
  ASSERT_EQ(Run(recipe).exitCode, 0);
  const QStringList whole = QDir(out_).entryList(QDir::Files);
  ASSERT_EQ(whole.size(), 8);
  EXPECT_EQ(whole.first(), "01-a.png");
  EXPECT_EQ(whole.last(), "08-p5.png");
  ASSERT_TRUE(QDir(out_).removeRecursively());
  for (const char* share : {"1/2", "2/2"}) ASSERT_EQ(Run(recipe, {"--shard", share}).exitCode, 0);
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), whole);
  // A list's pictures are numbered in the recipe's order (by name), not the list's.
  ASSERT_TRUE(QDir(out_).removeRecursively());
  ASSERT_TRUE(WriteBytes(dir_.filePath("list"), (src_ + "/p3.png\n" + src_ + "/b.jpg\n").toUtf8()));
  ASSERT_TRUE(WriteBytes(recipe_, recipe));
  const testing::BatchResult listed =
      Batch({"run", recipe_, "--out", out_, "--create-output", "--files-from", dir_.filePath("list")});
  EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList({"01-b.jpg", "02-p3.png"}));
}

// A rerun that skips what exists writes nothing and succeeds; a dry run names what it would write.
TEST_F(RunCommandTest, RerunsAndDryRuns) {
  const QByteArray recipe =
      R"({"steps": [{"resize": {"long-edge": 50}}], "output": {"type": "png", "name": "{name}_t"}})";
  const testing::BatchResult dry = Run(recipe, {"--dry-run", "--json"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
  EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(dry.out.count("\"status\":\"planned\""), 2) << dry.out.toStdString();
  EXPECT_TRUE(dry.out.contains("b_t.png")) << dry.out.toStdString();
  ASSERT_EQ(Run(recipe).exitCode, 0);
  EXPECT_EQ(PictureSize(out_ + "/b_t.png"), QSize(50, 25));
  EXPECT_EQ(PictureSize(out_ + "/a_t.png"), QSize(33, 50));
  const QDateTime written = QFileInfo(out_ + "/b_t.png").lastModified();
  const testing::BatchResult again = Run(recipe, {"--skip-existing", "--json"});
  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(again.out.count("\"status\":\"exists\""), 2) << again.out.toStdString();
  EXPECT_EQ(QFileInfo(out_ + "/b_t.png").lastModified(), written);
  EXPECT_EQ(Run(recipe).exitCode, 1);  // without it, as every job: the outputs exist
}

TEST_F(RunCommandTest, BadRecipesExitTwoNamingKeyAndValueAndWriteNothing) {
  struct Case {
    QByteArray json;
    QStringList named;
  };
  const std::vector<Case> cases = {
      {R"({"steps": [{"blur": {"radius": 2}}]})", {"steps[0]", "\"blur\""}},
      {R"({"steps": [{"resize": {"fit": "0x100"}}]})", {"steps[0].resize.fit", "\"0x100\""}},
      {R"({"output": {"type": "jpeg", "quality": 101}})", {"output.quality", "101"}},
      {R"({"output": {"name": "{name}_{colour}"}})", {"output.name", "{colour}"}},
      {R"({"steps": [)", {"JSON"}},
      {R"({"steps": [{"watermark": {"picture": "missing.png"}}]})", {"missing.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.toStdString());
    const testing::BatchResult r = Run(c.json);
    EXPECT_EQ(r.exitCode, 2);
    for (const QString& named : c.named) EXPECT_TRUE(r.err.contains(named)) << r.err.toStdString();
    EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
  }
  // No recipe, one that cannot be read, and one the size of no recipe.
  EXPECT_EQ(Batch({"run", src_}).exitCode, 2);
  EXPECT_EQ(Batch({"run", dir_.filePath("none.json"), "--out", out_, src_}).exitCode, 2);
  ASSERT_TRUE(WriteBytes(recipe_, "{\"steps\": [" + QByteArray(2 << 20, ' ') + "]}"));
  const testing::BatchResult huge = Batch({"run", recipe_, "--out", out_, src_});
  EXPECT_EQ(huge.exitCode, 2);
  EXPECT_FALSE(huge.err.isEmpty());
  // The name is the recipe's: an affix would be ignored, so it is no option of run.
  EXPECT_EQ(Run("{}", {"--affix", "_x"}).exitCode, 2);
  EXPECT_EQ(Run("{}", {"--prefix"}).exitCode, 2);
  const testing::BatchResult help = Batch({"run", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.contains("--out")) << help.out.toStdString();
  EXPECT_FALSE(help.out.contains("--affix") || help.out.contains("--prefix")) << help.out.toStdString();
  EXPECT_TRUE(QDir(out_).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace vorlanta
