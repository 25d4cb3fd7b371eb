// The folder walk, driven through the percent job so that the written files can be checked.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "jobs/FolderWalk.h"
#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::PictureSize;
using testing::ScriptedUi;
using testing::WriteBytes;
using testing::WritePicture;

// A successful picture's result line is its source path followed directly by this text.
const QString kOk = QStringLiteral("创建缩略图成功！");

// Each test lays out a tree below pics/, calls Walk once and compares the returned result lines,
// which come in walking order, with the files written. All paths are relative to the temporary
// folder.
class FolderWalkTest : public ::testing::Test {
 protected:
  QString P(const QString& relative) const { return dir_.filePath(relative); }
  // At 20x20, the 50 % run must give 10x10, which is how the tests tell a written thumbnail from
  // its source.
  void Picture(const QString& relative) { ASSERT_TRUE(WritePicture(P(relative), QSize(20, 20))); }

  // Runs the percent job at 50 % on the list of pics/ with sub-folders included.
  QStringList Walk(const QString& output, TypeFilter types = TypeFilter()) {
    QDir().mkpath(P(QStringLiteral("pics")));
    PercentValues values;
    values.width = values.height = QStringLiteral("50");
    values.output.folder = output;
    // EXPECT rather than ASSERT, because gtest's fatal checks return without a value and cannot
    // stand in a function that returns one.
    EXPECT_EQ(
        RunPercentJob(ReadSourceList(P(QStringLiteral("pics")), types, true), values, ui_, RunOptions{1}),
        JobOutcome::Finished);
    return ui_.lines;
  }
  QString Line(const QString& relative) const { return P(relative) + kOk; }

  QTemporaryDir dir_;
  ScriptedUi ui_;
};

// The output path repeats the part of the source path below pics/: pics/trip/day1/b.jpg becomes
// out/trip/day1/b_s.jpg.
TEST_F(FolderWalkTest, MirrorsTheTreeBelowTheOutputFolder) {
  Picture(QStringLiteral("pics/trip/a.jpg"));
  Picture(QStringLiteral("pics/trip/day1/b.jpg"));
  QDir().mkpath(P(QStringLiteral("out")));
  EXPECT_EQ(Walk(P(QStringLiteral("out"))), (QStringList{Line(QStringLiteral("pics/trip/a.jpg")),
                                                         Line(QStringLiteral("pics/trip/day1/b.jpg"))}));
  EXPECT_EQ(PictureSize(P(QStringLiteral("out/trip/a_s.jpg"))), QSize(10, 10));
  EXPECT_EQ(PictureSize(P(QStringLiteral("out/trip/day1/b_s.jpg"))), QSize(10, 10));
}

TEST_F(FolderWalkTest, OwnFilesFirstThenSubFoldersDepthFirst) {
  for (const char* name :
       {"pics/trip/z.png", "pics/trip/m.png", "pics/trip/b/x.png", "pics/trip/b/deep/w.png",
        "pics/trip/c/y.png", "pics/trip/.h/h.png", "pics/trip/a/only.gif"}) {
    Picture(QString::fromLatin1(name));
  }
  QDir().mkpath(P(QStringLiteral("out")));
  TypeFilter noGif;
  // Unticks GIF, so pics/trip/a holds no passing picture and 6 of the 7 files are left.
  noGif.ticked[3] = false;
  const QStringList lines = Walk(P(QStringLiteral("out")), noGif);
  ASSERT_EQ(lines.size(), 6);
  // A folder's own files come first and in name order, although z.png was created before m.png.
  EXPECT_EQ(lines.mid(0, 2),
            (QStringList{Line(QStringLiteral("pics/trip/m.png")), Line(QStringLiteral("pics/trip/z.png"))}));
  // The place of .h among its sister folders is left open, so the order is checked relative to
  // b/x.png: b/deep must be finished before c begins. value() gives an empty string past the end,
  // so a short list fails the comparison instead of asserting inside Qt.
  const qsizetype b = lines.indexOf(Line(QStringLiteral("pics/trip/b/x.png")));
  EXPECT_EQ(lines.value(b + 1), Line(QStringLiteral("pics/trip/b/deep/w.png")));
  EXPECT_EQ(lines.value(b + 2), Line(QStringLiteral("pics/trip/c/y.png")));
  EXPECT_TRUE(lines.contains(Line(QStringLiteral("pics/trip/.h/h.png"))));  // hidden folders are walked
  EXPECT_EQ(PictureSize(P(QStringLiteral("out/trip/.h/h_s.png"))), QSize(10, 10));
  // A folder without passing pictures gets no folder in the output tree.
  EXPECT_FALSE(QFile::exists(P(QStringLiteral("out/trip/a"))));
}

// With the output inside the tree being walked, old.png must not be taken as a source, or results
// of earlier runs would be shrunk again. The output still mirrors from pics/ down, hence
// small/trip/a_s.jpg.
TEST_F(FolderWalkTest, NeverEntersTheOutputFolder) {
  Picture(QStringLiteral("pics/trip/a.jpg"));
  Picture(QStringLiteral("pics/trip/small/old.png"));
  EXPECT_EQ(Walk(P(QStringLiteral("pics/trip/small"))), QStringList{Line(QStringLiteral("pics/trip/a.jpg"))});
  EXPECT_EQ(PictureSize(P(QStringLiteral("pics/trip/small/trip/a_s.jpg"))), QSize(10, 10));
  EXPECT_FALSE(QFile::exists(P(QStringLiteral("pics/trip/small/trip/small"))));
}

// Here the output folder is a direct child of pics/, so it is an entry of the source list itself
// and not something met further down; it has to be skipped there too.
TEST_F(FolderWalkTest, AListItemThatIsTheOutputFolderIsPassedOver) {
  Picture(QStringLiteral("pics/out/earlier_s.png"));
  Picture(QStringLiteral("pics/trip/a.png"));
  EXPECT_EQ(Walk(P(QStringLiteral("pics/out"))), QStringList{Line(QStringLiteral("pics/trip/a.png"))});
}

// The rule that skips the output folder must not shut out the whole tree when that folder is pics/
// itself. The one result line also shows that a_s.png, written into the folder being walked, is
// not picked up as a source.
TEST_F(FolderWalkTest, OutputEqualToTheSourceRootPutsOutputsBesideTheirSources) {
  Picture(QStringLiteral("pics/trip/a.png"));
  EXPECT_EQ(Walk(P(QStringLiteral("pics"))), QStringList{Line(QStringLiteral("pics/trip/a.png"))});
  EXPECT_EQ(PictureSize(P(QStringLiteral("pics/trip/a_s.png"))), QSize(10, 10));
}

// Lying below the output folder is no reason to skip a source: just the output folder itself is
// left out. The mirrored path starts below pics/, so the result is trip/a_s.png, without pics.
TEST_F(FolderWalkTest, AnOutputFolderAboveTheSourceRootStillWalksEverySubFolder) {
  Picture(QStringLiteral("pics/trip/a.png"));
  EXPECT_EQ(Walk(dir_.path()), QStringList{Line(QStringLiteral("pics/trip/a.png"))});
  EXPECT_EQ(PictureSize(P(QStringLiteral("trip/a_s.png"))), QSize(10, 10));
}

// The loop link points to its own parent and would make the walk endless; alias offers the same
// folder as a second list item. Just the count is checked, since either trip or alias may be the
// path that is reported.
TEST_F(FolderWalkTest, AFolderReachedAgainThroughALinkIsWalkedOnce) {
  Picture(QStringLiteral("pics/trip/a.png"));
  ASSERT_TRUE(QFile::link(P(QStringLiteral("pics/trip")), P(QStringLiteral("pics/trip/loop"))));
  ASSERT_TRUE(QFile::link(P(QStringLiteral("pics/trip")), P(QStringLiteral("pics/alias"))));
  QDir().mkpath(P(QStringLiteral("out")));
  const QStringList lines = Walk(P(QStringLiteral("out")));
  EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
}

TEST_F(FolderWalkTest, AnOutputFolderThatCannotBeMadeIsReportedPerPicture) {
  Picture(QStringLiteral("pics/trip/a.png"));
  Picture(QStringLiteral("pics/trip/b.png"));
  // A plain file named trip blocks the folder of that name.
  ASSERT_TRUE(WriteBytes(P(QStringLiteral("out/trip")), "a file where the folder should go"));
  const QStringList lines = Walk(P(QStringLiteral("out")));
  const QString notMade = QStringLiteral("不能新建目录:") + P(QStringLiteral("out/trip/"));
  // The folder message comes once for each picture, not once for the folder, and the run goes on
  // to its closing message with both pictures marked as failed.
  EXPECT_EQ(ui_.MessageTexts(), (QStringList{notMade, notMade, QStringLiteral("处理完成！")}));
  EXPECT_EQ(lines, (QStringList{P(QStringLiteral("pics/trip/a.png")) + QStringLiteral("创建缩略图失败！"),
                                P(QStringLiteral("pics/trip/b.png")) + QStringLiteral("创建缩略图失败！")}));
}

TEST(EntryKind, Classifies) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  WriteBytes(dir.filePath(QStringLiteral("f")), "x");
  EXPECT_EQ(ClassifyEntry(QFileInfo(dir.filePath(QStringLiteral("sub")))), EntryKind::Folder);
  EXPECT_EQ(ClassifyEntry(QFileInfo(dir.filePath(QStringLiteral("f")))), EntryKind::File);
}

}  // namespace
}  // namespace vorlanta::jobs
