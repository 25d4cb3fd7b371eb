/*
 * Checks thumbnails scaled by percentages: first the size arithmetic and the choice between the
 * two routines, then the routines themselves on real picture files. The file tests work in a
 * temporary folder, where they write a source, call a routine through a shared function pointer
 * type and read the output back for its size, type or bytes. Both routines are held to the same
 * results, mostly by looping over one table. Where an old output has to survive a failure, known
 * bytes are put at its path first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/TestPictures.h"
#include "support/Thumbnails.h"

namespace vorlanta::render {
namespace {

using namespace vorlanta::testing;

using testing::PictureSize;
using testing::ReadBytes;
using testing::Signature;
using testing::WriteBytes;
using testing::WritePicture;

using Routine = imaging::Outcome (*)(const imaging::RunContext&, const QString&, const QString&, int, int,
                                     bool);
// The name goes into output file names as well as failure messages, so it has to be unique and fit
// for a path.
const std::pair<const char*, Routine> kRoutines[] = {{"fast", ThumbPercentFast},
                                                     {"quality", ThumbPercentQuality}};

TEST(PercentSize, TruncatesInSixtyFourBits) {
  // 1024 * 33 / 100 is 337.92 and 768 * 33 / 100 is 253.44. Both lose their fraction, where
  // rounding would make the width 338.
  EXPECT_EQ(steps::PercentSize(QSize(1024, 768), 33, 33), QSize(337, 253));
  EXPECT_EQ(steps::PercentSize(QSize(1024, 768), 50, 50), QSize(512, 384));
  EXPECT_EQ(steps::PercentSize(QSize(200, 100), 150, 150), QSize(300, 150));
  EXPECT_EQ(steps::PercentSize(QSize(200, 100), 100, 50), QSize(200, 50));
  // Half a pixel becomes 0 and is not raised to 1.
  EXPECT_EQ(steps::PercentSize(QSize(1, 1), 50, 50), QSize(0, 0));
  // 2,000,000,000 * 999 / 100 is 19,980,000,000, above the int limit of 2,147,483,647. The default
  // QSize is -1 x -1, so this result differs from the 0 x 0 above.
  EXPECT_EQ(steps::PercentSize(QSize(2'000'000'000, 10), 999, 100), QSize());  // would not fit an int
}

TEST(PercentUsesFastRoutine, TiffAlwaysGetsHighQuality) {
  EXPECT_TRUE(jobs::PercentUsesFastRoutine(true, QStringLiteral("/p/photo.jpg")));
  // The upper-case suffix has to count as TIFF too.
  EXPECT_FALSE(jobs::PercentUsesFastRoutine(true, QStringLiteral("/p/photo.TIF")));
  EXPECT_FALSE(jobs::PercentUsesFastRoutine(true, QStringLiteral("/p/photo.tiff")));
  EXPECT_FALSE(jobs::PercentUsesFastRoutine(false, QStringLiteral("/p/photo.jpg")));
}

TEST(PercentThumbnail, WritesEveryFormatAtTheComputedSize) {
  QTemporaryDir dir;
  for (const char* ext : {"jpg", "png", "bmp", "gif", "tif"}) {
    const QString source = dir.filePath(QStringLiteral("src.") + ext);
    ASSERT_TRUE(WritePicture(source, QSize(200, 100))) << ext;
    for (const auto& [name, routine] : kRoutines) {
      const QString output = dir.filePath(QStringLiteral("%1_s.%2").arg(name, ext));
      ASSERT_TRUE(routine({}, source, output, 150, 150, true)) << name << " " << ext;
      EXPECT_EQ(PictureSize(output), QSize(300, 150)) << name << " " << ext;
      // Two types are named differently from their extensions, jpeg for jpg and tiff for tif; the
      // rest compare as they stand.
      EXPECT_EQ(Signature(output), ext == QLatin1String("jpg")   ? QStringLiteral("jpeg")
                                   : ext == QLatin1String("tif") ? QStringLiteral("tiff")
                                                                 : QString::fromLatin1(ext))
          << name << " " << ext;
    }
  }
}

TEST(PercentThumbnail, ShrinksAPhotoSizedPicture) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(WritePicture(source, QSize(1024, 768)));
  for (const auto& [name, routine] : kRoutines) {
    const QString output = dir.filePath(QStringLiteral("%1.jpg").arg(name));
    ASSERT_TRUE(routine({}, source, output, 33, 33, true)) << name;
    EXPECT_EQ(PictureSize(output), QSize(337, 253)) << name;
    // The gradient survives: the left edge is dark in red, the right edge bright.
    const QImage result(output);
    // Columns run from 0 to 336, so 2 and 334 lie equally far from their edges. The limits leave
    // room for blending and JPEG loss.
    EXPECT_LT(qRed(result.pixel(2, 120)), 40) << name;
    EXPECT_GT(qRed(result.pixel(334, 120)), 215) << name;
  }
}

TEST(PercentThumbnail, FailuresLeaveTheOldOutputAlone) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.png"));
  const QString broken = dir.filePath(QStringLiteral("broken.png"));
  const QString output = dir.filePath(QStringLiteral("out.png"));
  ASSERT_TRUE(WritePicture(good, QSize(10, 10)));
  // Starts with the first four bytes of a PNG signature, but plain text follows where the header
  // should be.
  ASSERT_TRUE(WriteBytes(broken, QByteArray("\x89PNG not really", 15)));
  const QByteArray old("old output");
  struct Case {
    const char* what;
    QString source;
    int percent;
    bool allow;
  };
  // 5 percent of 10 pixels is 0.5, which truncates to 0. 50 percent gives a valid 5 x 5, so the
  // last case has only the refused overwrite to fail on.
  const Case cases[] = {
      {"unreadable source", broken, 50, true},
      {"zero size", good, 5, true},
      {"overwrite refused", good, 50, false},
  };
  for (const Case& c : cases) {
    for (const auto& [name, routine] : kRoutines) {
      // Written anew before each run, so what one routine did to the file cannot affect the check
      // of the next.
      ASSERT_TRUE(WriteBytes(output, old));
      EXPECT_FALSE(routine({}, c.source, output, c.percent, c.percent, c.allow)) << c.what << " " << name;
      EXPECT_EQ(ReadBytes(output), old) << c.what << " " << name;
    }
  }
  EXPECT_FALSE(
      ThumbPercentQuality({}, good, dir.filePath(QStringLiteral("x.jpe")), 50, 50, true));  // no encoder
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.jpe"))));
}

TEST(PercentThumbnail, ReplacesAReadOnlyOutputAndTheSourceItself) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.png"));
  const QString output = dir.filePath(QStringLiteral("a_s.png"));
  ASSERT_TRUE(WritePicture(source, QSize(40, 20)));
  ASSERT_TRUE(WriteBytes(output, "old"));
  // Only the file loses its write permission. On Unix, putting a new file in its place depends on
  // the folder's permissions, which stay as they were.
  QFile::setPermissions(output, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  EXPECT_TRUE(ThumbPercentQuality({}, source, output, 50, 50, true));
  EXPECT_EQ(PictureSize(output), QSize(20, 10));
  // Source and output are one path here, so the picture has to be read before it is replaced. This
  // comes last because it shrinks the 40 x 20 source.
  EXPECT_TRUE(ThumbPercentFast({}, source, source, 50, 50, true));
  EXPECT_EQ(PictureSize(source), QSize(20, 10));
}

// A folder that refuses new entries: without write permission, or (for root, whom permissions do
// not stop) immutable. Skips when neither can be had.
class LockedFolder {
 public:
  explicit LockedFolder(const QString& path) : path_(path) {
    if (geteuid() != 0) {
      // Read and execute stay, so files inside can still be opened and compared while the folder
      // takes no new, renamed or removed entries.
      locked_ = QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    } else {
      // QProcess::execute gives a negative number when the program cannot start or crashes, so a
      // system without chattr also counts as not locked.
      locked_ = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    }
  }
  // Undoes the lock so that the temporary folder around it can be deleted. The object therefore
  // has to be declared after its QTemporaryDir, to be destroyed before it.
  ~LockedFolder() {
    if (geteuid() != 0) {
      QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
      QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
    }
  }
  bool locked() const { return locked_; }

 private:
  QString path_;
  bool locked_ = false;
};

TEST(PercentThumbnail, AnOutputThatCannotBeWrittenKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("a.png"));
  ASSERT_TRUE(WritePicture(source, QSize(40, 20)));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out")));
  const QString output = dir.filePath(QStringLiteral("out/a_s.png"));
  // The old file has to exist before the lock, which would stop its creation.
  ASSERT_TRUE(WriteBytes(output, "old"));
  LockedFolder lock(dir.filePath(QStringLiteral("out")));
  if (!lock.locked()) GTEST_SKIP() << "cannot lock a folder here";
  for (const auto& [name, routine] : kRoutines) {
    // The lock leaves the old file itself writable, so this failure also shows that the routine
    // does not simply write into it.
    EXPECT_FALSE(routine({}, source, output, 50, 50, true)) << name;
    EXPECT_EQ(ReadBytes(output), QByteArray("old")) << name;
  }
}

}  // namespace
}  // namespace vorlanta::render
