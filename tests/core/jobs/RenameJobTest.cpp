// The rename job: number tags by list index or per walked folder, random tags, nothing replaced.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "jobs/RenameJob.h"
#include "support/FuseMount.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::ScriptedUi;
using testing::WriteBytes;

const QString kOk = QStringLiteral("重命名成功！");
const QString kFailed = QStringLiteral("重命名失败！");

class RenameJobTest : public ::testing::Test {
 protected:
  void Touch(const QString& name) { ASSERT_TRUE(WriteBytes(Path(name), "x")); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QStringList Names(const QString& folder = QString()) const {
    return QDir(Path(folder)).entryList(QDir::Files, QDir::Name);
  }
  JobOutcome Run(bool subfolders = false, TypeFilter types = TypeFilter()) {
    return RunRenameJob(ReadSourceList(dir_.path(), types, subfolders), values_, ui_);
  }

  QTemporaryDir dir_;
  RenameValues values_;
  ScriptedUi ui_;
};

TEST_F(RenameJobTest, NumbersFollowTheListAndKeepTheExtensionCase) {
  for (const char* name : {"a.jpg", "b.png", "c.JPG"}) Touch(QLatin1String(name));
  values_.prefix = QStringLiteral("trip_");
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(Names(), (QStringList{"trip_0.jpg", "trip_1.png", "trip_2.JPG"}));
  EXPECT_EQ(ui_.lines, (QStringList{Path("a.jpg") + kOk, Path("b.png") + kOk, Path("c.JPG") + kOk}));
  EXPECT_FALSE(ui_.cleared);  // the result box keeps the lines of earlier rename jobs
  EXPECT_EQ(ui_.MessageTexts(), QStringList{QStringLiteral("处理完成！")});
}

TEST_F(RenameJobTest, WalkedFoldersCountFromZeroAndListIndexCountsFolders) {
  for (const char* name :
       {"sub1/x.jpg", "sub1/y.jpg", "sub1/z.gif", "sub2/w.jpg", "sub2/deep/v.jpg", "a.jpg", "b.jpg"}) {
    Touch(QLatin1String(name));
  }
  TypeFilter types;
  types.ticked[3] = false;  // GIF: keeps its name and uses up no number
  values_.prefix = QStringLiteral("trip_");
  ASSERT_EQ(Run(true, types), JobOutcome::Finished);
  EXPECT_EQ(Names(), (QStringList{"trip_2.jpg", "trip_3.jpg"}));
  EXPECT_EQ(Names("sub1"), (QStringList{"trip_0.jpg", "trip_1.jpg", "z.gif"}));
  EXPECT_EQ(Names("sub2"), QStringList{"trip_0.jpg"});
  EXPECT_EQ(Names("sub2/deep"), QStringList{"trip_0.jpg"});
  EXPECT_TRUE(QDir(Path("sub1")).exists());  // folders keep their names
  EXPECT_EQ(ui_.lines.size(), 6);
  EXPECT_EQ(ui_.lines[0], Path("sub1") + QStringLiteral("/x.jpg") + kOk);
}

TEST_F(RenameJobTest, AnExistingNameIsNeverReplaced) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "trip_1.jpg"}) Touch(QLatin1String(name));
  ASSERT_TRUE(WriteBytes(Path("trip_1.jpg"), "keep"));
  values_.prefix = QStringLiteral("trip_");
  ASSERT_EQ(Run(), JobOutcome::Finished);
  // b.jpg would be trip_1.jpg: it fails, and c.jpg still takes its own number 2. The old trip_1.jpg
  // is the list's fourth item and gets number 3.
  EXPECT_EQ(ui_.lines, (QStringList{Path("a.jpg") + kOk, Path("b.jpg") + kFailed, Path("c.jpg") + kOk,
                                    Path("trip_1.jpg") + kOk}));
  EXPECT_EQ(Names(), (QStringList{"b.jpg", "trip_0.jpg", "trip_2.jpg", "trip_3.jpg"}));
  EXPECT_EQ(testing::ReadBytes(Path("trip_3.jpg")), QByteArray("keep"));
}

TEST_F(RenameJobTest, RandomTagsAreThreeCharactersOfTheAlphabet) {
  for (const char* name : {"a.jpg", "b.JPG"}) Touch(QLatin1String(name));
  values_.prefix = QStringLiteral("x");
  values_.numberMode = false;
  ASSERT_EQ(Run(), JobOutcome::Finished);
  const QRegularExpression pattern(QStringLiteral("^x[0-9a-z]{3}\\.(jpg|JPG)$"));
  const QStringList names = Names();
  ASSERT_EQ(names.size(), 2);
  for (const QString& name : names) EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
  EXPECT_EQ(names.filter(QStringLiteral(".JPG")).size(), 1);

  // Every one of the 36 characters turns up, and nothing else.
  QSet<QChar> seen;
  for (int i = 0; i < 2000; ++i) {
    const QString tag = RandomChars();
    ASSERT_EQ(tag.size(), 3);
    for (QChar c : tag) seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 36);
  for (QChar c : seen) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'));
}

// A name that starts with "." is hidden from the list and from every later job: each file fails.
TEST_F(RenameJobTest, APrefixThatHidesTheNameFailsEachFile) {
  for (const char* name : {"a.jpg", "b.PNG"}) Touch(QLatin1String(name));
  for (const bool numbers : {true, false}) {
    for (const char* prefix : {".", "..", ".x", ".vorlanta-", "...trip"}) {
      ui_.lines.clear();
      values_.prefix = QLatin1String(prefix);
      values_.numberMode = numbers;
      ASSERT_EQ(Run(), JobOutcome::Finished);
      EXPECT_EQ(ui_.lines, (QStringList{Path("a.jpg") + kFailed, Path("b.PNG") + kFailed})) << prefix;
      EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                (QStringList{"a.jpg", "b.PNG"}))
          << prefix;
    }
  }
  // A dot further in hides nothing.
  values_.prefix = QStringLiteral(" .x");
  values_.numberMode = true;
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(Names(), (QStringList{" .x0.jpg", " .x1.PNG"}));
}

// On a FUSE file system (no no-replace rename there) the job renames as anywhere else, replaces
// nothing, leaves nothing of its own, and clears the placeholder that a killed run left.
TEST(RenameOnFuse, RenamesReplaceNothingAndClearWhatAKilledRunLeft) {
  const testing::FuseMount fuse;
  if (!fuse.Mounted()) GTEST_SKIP() << "FUSE is not available: " << fuse.Why().toStdString();
  const QString at = fuse.Path();
  for (const char* name : {"a.jpg", "b.png", "trip_1.png"}) ASSERT_TRUE(WriteBytes(at + '/' + name, name));
  // What a run killed between its placeholder and its rename left: the placeholder at the name.
  ASSERT_TRUE(WriteBytes(at + QStringLiteral("/trip_0.jpg"), "\nvorlanta temporary file abcdefghij\n"));
  ScriptedUi ui;
  RenameValues values{QStringLiteral("trip_"), true};
  ASSERT_EQ(RunRenameJob(ReadSourceList(at, TypeFilter(), false), values, ui), JobOutcome::Finished);
  // The placeholder was listed as a picture: its item fails, and the picture that took its name
  // meanwhile is not renamed a second time.
  EXPECT_EQ(ui.lines, (QStringList{at + QStringLiteral("/a.jpg") + kOk,
                                   at + QStringLiteral("/b.png") + kFailed,  // trip_1.png is taken
                                   at + QStringLiteral("/trip_0.jpg") + kFailed,
                                   at + QStringLiteral("/trip_1.png") + kOk}));
  EXPECT_EQ(QDir(at).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{"b.png", "trip_0.jpg", "trip_3.png"}));
  EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/trip_0.jpg")), QByteArray("a.jpg"));
  EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/b.png")), QByteArray("b.png"));
  EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/trip_3.png")), QByteArray("trip_1.png"));
}

TEST(RenameNaming, PrefixStaysInTheFolder) {
  EXPECT_EQ(RenamedPath(QStringLiteral("/p/a.b.Png"), QStringLiteral(" t "), QStringLiteral("7")),
            QStringLiteral("/p/ t 7.Png"));
  EXPECT_EQ(RenamedPath(QStringLiteral("/p/noext"), QString(), QStringLiteral("0")), QStringLiteral("/p/0"));
  EXPECT_FALSE(RenamedPath(QStringLiteral("/p/a.jpg"), QStringLiteral("../"), QStringLiteral("0")));
  EXPECT_FALSE(RenamedPath(QStringLiteral("/p/a.jpg"), QStringLiteral("."), QStringLiteral("abc")));
  EXPECT_EQ(RenamedPath(QStringLiteral("/p/.hidden.jpg"), QStringLiteral("t"), QStringLiteral("0")),
            QStringLiteral("/p/t0.jpg"));
}

}  // namespace
}  // namespace vorlanta::jobs
