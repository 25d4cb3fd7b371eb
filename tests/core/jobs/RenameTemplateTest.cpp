// A renaming by a name template in a sort order, and its undo.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "jobs/RenameUndo.h"
#include "support/PhotoMetadata.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::ScriptedUi;
using testing::WriteBytes;
using testing::WritePicture;

class RenameTemplate : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Writes the picture first and sets its time afterwards, because writing would replace the
  // modification time.
  void Make(const char* name, const QDateTime& time, QSize size = {8, 6}) {
    ASSERT_TRUE(WritePicture(Path(QLatin1String(name)), size));
    QFile file(Path(QLatin1String(name)));
    // QFile sets times only on an open file, and ReadWrite opens it without truncating the picture
    // as WriteOnly would.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
  }
  QStringList Names(const QString& folder = QString()) const {
    return QDir(Path(folder)).entryList(QDir::Files, QDir::Name);
  }
  JobOutcome Run(bool subfolders = false) {
    return RunRenameJob(ReadSourceList(dir_.path(), TypeFilter(), subfolders), values_, ui_);
  }
  // Noon leaves hours of room on both sides, so a small shift in time zone handling does not
  // change the day that a date tag prints.
  static QDateTime Day(int day) { return QDateTime(QDate(2024, 3, day), QTime(12, 0)); }

  QTemporaryDir dir_;
  RenameValues values_;
  ScriptedUi ui_;
};

TEST_F(RenameTemplate, NumbersFollowTheSortOrderWithinEachFolder) {
  const struct {
    NameSort order;
    qint64 start;
    const char* text;
    QStringList top, sub;
  } cases[] = {
      {NameSort::Name, 1, "{n:02}_{name}", {"01_a.jpg", "02_b.png", "03_C.PNG"}, {"01_y.png", "02_z.png"}},
      {NameSort::FileTime,
       0,
       "{folder}-{n}",
       {"top-0.png", "top-1.PNG", "top-2.jpg"},
       {"sub-0.png", "sub-1.png"}},
      {NameSort::FileTime,
       7,
       "{n:03}_{w}x{h}_{date:%d}",
       {"007_8x6_01.png", "008_5x7_02.PNG", "009_8x6_03.jpg"},
       {"007_8x6_08.png", "008_8x6_09.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each pass gets its own folder, top0 to top2, so files renamed by an earlier case are not in
    // the list. The index is the distance of c from the start of the array, which needs c to be a
    // reference.
    const QString top = QStringLiteral("top") + QString::number(&c - cases);
    ASSERT_TRUE(QDir(dir_.path()).mkpath(top));
    // Name order and time order differ on purpose: by name, ignoring case, it is a, b, C; by time
    // it is b (day 1), C (day 2), a (day 3). The sub folder counts again from the start value.
    Make(qPrintable(top + "/b.png"), Day(1));
    Make(qPrintable(top + "/a.jpg"), Day(3));
    Make(qPrintable(top + "/C.PNG"), Day(2), {5, 7});
    Make(qPrintable(top + "/sub/z.png"), Day(9));
    Make(qPrintable(top + "/sub/y.png"), Day(8));
    // The values outlive a pass, so template, order and start are all set anew each time.
    values_.nameTemplate = QLatin1String(c.text);
    values_.order = c.order;
    values_.start = c.start;
    ASSERT_EQ(RunRenameJob(ReadSourceList(Path(top), TypeFilter(), true), values_, ui_),
              JobOutcome::Finished);
    QStringList expected = c.top;
    // The folder tag prints the real folder name, so an expected top-0.png becomes top1-0.png in
    // the second case. The other cases do not contain this text and stay as they are.
    expected.replaceInStrings(QStringLiteral("top-"), top + "-");
    EXPECT_EQ(Names(top), expected);
    EXPECT_EQ(Names(top + "/sub"), c.sub);
  }
}

TEST_F(RenameTemplate, DateTakenOrderReadsTheExif) {
  Make("a.jpg", Day(1));
  Make("b.jpg", Day(2));
  ASSERT_TRUE(testing::WriteCameraMetadata(Path("b.jpg")));  // taken 2024:05:06 07:08:09
  QFile file(Path("b.jpg"));
  // Writing the metadata changed the file time, so it is set back to 2 March. The name 20240506
  // can then come only from the EXIF date, while a.jpg and c.jpg show their file times.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(Day(2), QFileDevice::FileModificationTime));
  file.close();
  Make("c.jpg", QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
  values_.nameTemplate = QStringLiteral("{date:%Y%m%d}_{n}");
  values_.order = NameSort::DateTaken;
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(Names(), (QStringList{"20240301_1.jpg", "20240506_2.jpg", "20300101_3.jpg"}));
}

TEST_F(RenameTemplate, ABadTemplateIsRefusedNamingItsFieldAndNothingIsRenamed) {
  Make("a.jpg", Day(1));
  // The name tag is known and the size tag is not, and one unknown tag is enough to refuse the
  // whole run before a file is touched.
  values_.nameTemplate = QStringLiteral("{name}_{size}");
  EXPECT_EQ(Run(), JobOutcome::CheckFailed);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("{size}")));
  EXPECT_EQ(ui_.messages[0].focus, FieldRef(RenameValues::Field::Template));
  EXPECT_EQ(Names(), QStringList{"a.jpg"});
}

TEST_F(RenameTemplate, ANameTakenOrMadeTwiceFailsThatFileOnly) {
  Make("a.jpg", Day(1));
  Make("b.jpg", Day(1));
  // Without a tag both files ask for same.jpg. The first in order gets it, and the second fails
  // and keeps its old name.
  values_.nameTemplate = QStringLiteral("same");
  ASSERT_EQ(Run(), JobOutcome::Finished);
  EXPECT_EQ(Names(), (QStringList{"b.jpg", "same.jpg"}));
  EXPECT_EQ(ui_.lines, (QStringList{Path("a.jpg") + "重命名成功！", Path("b.jpg") + "重命名失败！"}));
}

// Builds the record of a renaming from the file now at the new name, which must exist. Device and
// inode identify the file, and lstat reads those of a link itself, not of its target.
LoggedRename Log(const QString& before, const QString& after) {
  struct stat info {};
  EXPECT_EQ(::lstat(QFile::encodeName(after).constData(), &info), 0) << after.toStdString();
  return {before, after, quint64(info.st_dev), quint64(info.st_ino)};
}

// No rename job runs here; the file is created under its new name and the record made by hand.
// Each refusal must leave the disk as it was, since the next step builds on it.
TEST(UndoRename, GivesBackTheNameOnlyToTheSameFileWhenTheOldNameIsFree) {
  QTemporaryDir dir;
  const auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
  ASSERT_TRUE(WriteBytes(path("new.jpg"), "renamed"));
  const LoggedRename renamed = Log(path("old.jpg"), path("new.jpg"));

  // The old name taken meanwhile: refused, nothing moves.
  ASSERT_TRUE(WriteBytes(path("old.jpg"), "someone else"));
  EXPECT_EQ(UndoRename(renamed).refusal, UndoRefusal::Taken);
  ASSERT_TRUE(QFile::remove(path("old.jpg")));
  // Renamed once more since, or gone: the new name no longer is that file.
  ASSERT_TRUE(QFile::rename(path("new.jpg"), path("moved.jpg")));
  EXPECT_EQ(UndoRename(renamed).refusal, UndoRefusal::Gone);
  // The original still exists as moved.jpg and keeps its inode in use, so this new file is sure to
  // have another one.
  ASSERT_TRUE(WriteBytes(path("new.jpg"), "another file"));
  EXPECT_EQ(UndoRename(renamed).refusal, UndoRefusal::Changed);
  ASSERT_TRUE(QFile::remove(path("new.jpg")));
  // Following the link would lead to the original inode and a false match.
  ASSERT_TRUE(QFile::link(path("moved.jpg"), path("new.jpg")));  // a link to it is not it
  EXPECT_EQ(UndoRename(renamed).refusal, UndoRefusal::Changed);
  ASSERT_TRUE(QFile::remove(path("new.jpg")));
  ASSERT_TRUE(QFile::rename(path("moved.jpg"), path("new.jpg")));
  // A log that names another folder, or no plain name, moves nothing anywhere.
  ASSERT_TRUE(QDir().mkpath(path("sub")));
  // In turn: a name in another folder, a folder without a file name, a relative path, and the new
  // name itself. The rest of the record stays correct, so only the old name can cause the refusal.
  for (const QString& before :
       {path("sub/old.jpg"), dir.path() + "/", QStringLiteral("old.jpg"), path("new.jpg")}) {
    LoggedRename bad = renamed;
    bad.before = before;
    EXPECT_EQ(UndoRename(bad).refusal, UndoRefusal::NotARenaming) << before.toStdString();
  }
  EXPECT_EQ(testing::ReadBytes(path("new.jpg")), "renamed");

  // The same record works after all those refusals, now that the original is back at its new name
  // and the old name is free.
  EXPECT_TRUE(UndoRename(renamed));
  EXPECT_EQ(testing::ReadBytes(path("old.jpg")), "renamed");
  EXPECT_FALSE(QFileInfo::exists(path("new.jpg")));
  EXPECT_FALSE(UndoRefusalText({UndoRefusal::Changed}).isEmpty());
}

}  // namespace
}  // namespace vorlanta::jobs
