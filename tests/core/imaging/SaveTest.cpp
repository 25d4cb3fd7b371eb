// Saving and copying replace files atomically: a failure leaves the old file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>

#include "TestPictures.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "io/AtomicFile.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

// Keeps the permission bits with setuid, setgid and sticky, and drops the file type. A failed stat
// gives 0, which matches none of the modes expected below.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// QDir skips dot names unless Hidden is given, so a hidden temporary file would go unnoticed
// without it. The filter matches ".tmp" anywhere in the name.
QStringList Leftovers(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp"));
}

TEST(Save, ReadOnlyFolderFailsAndKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  QTemporaryDir dir;
  const QString path = dir.filePath("old.png");
  testing::WriteBytes(path, "old content");
  ::chmod(QFile::encodeName(dir.path()).constData(), 0555);
  // Mode 0555 still lets the folder be entered and read, but no entry can be made or renamed in
  // it. These checks don't abort the test, so the mode is restored and the folder can be removed.
  EXPECT_EQ(Save(test::Ramp(8, 8), path, "image/png"), SaveStatus::WriteFailed);
  EXPECT_FALSE(CopyFile(path, dir.filePath("copy.png")));
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  EXPECT_EQ(testing::ReadBytes(path), QByteArray("old content"));
}

TEST(Save, WriteFailingHalfwayKeepsTheOldFileAndLeavesNoTemporaryFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("old.bmp");
  testing::WriteBytes(path, "old content");
  // A file size limit makes the write fail part way, for root as for anyone.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process; ignored, it lets the write return EFBIG instead.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, so a process without privileges may raise it again. Even at one
  // byte a pixel the 100x100 bitmap needs 10,000 bytes, ten times the limit.
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for every file this process writes, a redirected test log included, so results
  // are stored now and checked once it is lifted.
  const SaveStatus status = Save(test::Ramp(100, 100), path, "image/bmp");
  const bool copied = CopyFile(path, dir.filePath("never.bmp")).Succeeded();
  // A file written as its rows arrive: the failed write is the write's, not the picture's.
  const QImage ramp = test::Ramp(300, 300);
  ImageRows rows(ramp);
  int error = 0;
  const SaveStatus streamed = SaveRows(RunContext(), rows, path, TypeOf(Format::Jpeg), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(streamed, SaveStatus::WriteFailed);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(status, SaveStatus::WriteFailed);
  EXPECT_TRUE(copied);  // 11 bytes fit
  EXPECT_EQ(testing::ReadBytes(path), QByteArray("old content"));
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty()) << Leftovers(dir.path()).join(' ').toStdString();
}

// Rows of noise that, when the last is asked for, measure how much of the file being made is in the
// temporary file already (the descriptor that this process holds into folder).
class WatchedRows : public RowReader {
 public:
  WatchedRows(QSize size, QString folder) : size_(size), folder_(std::move(folder)), row_(size.width()) {}
  QSize Size() const override { return size_; }
  QImage::Format Format() const override { return QImage::Format_RGB32; }
  // All rows share one buffer, so a returned pointer holds its row only until the next call. The
  // size is taken before the last row is filled, when the encoder cannot have seen that row yet.
  const uchar* Row(int y) override {
    if (y == size_.height() - 1) onDiskAtLastRow = OnDisk();
    for (int x = 0; x < size_.width(); ++x)
      row_[x] = qRgb((x * 7919 + y * 104729) % 251, (x * y) % 253, y % 256);
    return reinterpret_cast<const uchar*>(row_.data());
  }
  // Stays -1 if the last row is never asked for, which fails the comparison with half the file
  // size.
  qint64 onDiskAtLastRow = -1;

 private:
  // Each entry in /proc/self/fd is a link to an open file. An unlinked or nameless file looks like
  // a broken link, which QDir lists only with System, yet stat through the entry still reaches it.
  // The largest match counts; no match gives 0.
  qint64 OnDisk() const {
    qint64 most = 0;
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
      struct stat info {};
      if (fd.symLinkTarget().startsWith(folder_) &&
          ::stat(QFile::encodeName(fd.absoluteFilePath()).constData(), &info) == 0)
        most = qMax<qint64>(most, info.st_size);
    }
    return most;
  }
  const QSize size_;
  const QString folder_;
  std::vector<QRgb> row_;
};

// An output encoded from rows goes to its temporary file as it is made, not into memory first.
TEST(SaveRows, AFileIsOnDiskBeforeItsLastRowIsRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rows.jpg");
  // The links in /proc carry resolved paths, so the prefix test needs the canonical folder: a
  // temporary directory reached through a symlink would never match.
  WatchedRows rows(QSize(2400, 2400), QDir(dir.path()).canonicalPath());
  RunContext run;
  run.output = Sink::Into(Folder::Open(dir.path()));
  ASSERT_EQ(SaveRows(run, rows, path, TypeOf(Format::Jpeg)), SaveStatus::Ok);
  const qint64 size = QFileInfo(path).size();
  // 2 << 20 is 2,097,152 bytes, about 0.36 a pixel here. The noise keeps the JPEG this large, so
  // that half of it is far more than a small write buffer.
  EXPECT_GT(size, 2 << 20);
  EXPECT_GT(rows.onDiskAtLastRow, size / 2);
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

// Every encoder that takes rows writes, through the held temporary file, the file it writes from
// the whole picture: a picture of several bands of rows.
TEST(SaveRows, EveryRowEncoderWritesTheWholePicturesFile) {
  QTemporaryDir dir;
  // QImage equality also compares formats, so both this picture and the one read back are brought
  // to RGB32.
  const QImage picture = test::Ramp(700, 900).convertToFormat(QImage::Format_RGB32);
  RunContext run;
  run.output = Sink::Into(Folder::Open(dir.path()));
  for (const PictureType& type : PictureTypes()) {
    if (!type.encodeRows || !Writes(type)) continue;
    SCOPED_TRACE(type.name);
    const QString whole = dir.filePath(QStringLiteral("whole") + OutputExtension(type));
    const QString rowsPath = dir.filePath(QStringLiteral("rows") + OutputExtension(type));
    ImageRows rows(picture);
    ASSERT_EQ(Save(run, picture, whole, &type), SaveStatus::Ok);
    ASSERT_EQ(SaveRows(run, rows, rowsPath, &type), SaveStatus::Ok);
    EXPECT_EQ(testing::ReadBytes(rowsPath), testing::ReadBytes(whole));
    const QImage back = Load(rowsPath).Pixels().convertToFormat(QImage::Format_RGB32);
    // Equal bytes alone would not show a row misplaced in the same way by both paths; decoding
    // does.
    if (type.format != Format::Jpeg) EXPECT_EQ(back, picture);  // lossless: every row in its place
  }
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

TEST(Save, ReplacedFileKeepsItsPermissionsAndNewOnesFollowTheUmask) {
  QTemporaryDir dir;
  const QString kept = dir.filePath("kept.png");
  testing::WriteBytes(kept, "x");
  ::chmod(QFile::encodeName(kept).constData(), 0640);
  ASSERT_EQ(Save(test::Ramp(4, 4), kept, "image/png"), SaveStatus::Ok);
  // Under the common umask 022 a new file would get 0644, so 0640 shows that the old mode was
  // carried over.
  EXPECT_EQ(ModeOf(kept), 0640u);
  EXPECT_EQ(Load(kept).Size(), QSize(4, 4));

  for (mode_t mask : {mode_t(022), mode_t(077)}) {
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test.
    const mode_t old = ::umask(mask);
    // The mask prints in decimal, giving fresh18.png and fresh63.png, so each round creates new
    // files.
    const QString fresh = dir.filePath(QString("fresh%1.png").arg(mask));
    const QString copy = dir.filePath(QString("copy%1.png").arg(mask));
    const bool saved = Save(test::Ramp(4, 4), fresh, "image/png") == SaveStatus::Ok;
    const bool copied = CopyFile(kept, copy).Succeeded();
    ::umask(old);
    ASSERT_TRUE(saved && copied);
    EXPECT_EQ(ModeOf(fresh), 0666u & ~mask);
    // 0666 becomes 0644 under 022 and 0600 under 077. The copy follows the umask too, not the 0640
    // of its source.
    EXPECT_EQ(ModeOf(copy), 0666u & ~mask);
  }
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

TEST(Save, NamesUpToTheSystemLimitCanBeSaved) {
  QTemporaryDir dir;
  // 255 bytes: 245 times 'a', two three-byte characters and ".jpg".
  const QString name = QString(245, QLatin1Char('a')) + QStringLiteral("图片.jpg");
  ASSERT_EQ(QFile::encodeName(name).size(), 255);
  // With the name already at 255 bytes, a temporary name made by adding a suffix to it would be
  // too long to create.
  EXPECT_EQ(Save(test::Ramp(4, 4), dir.filePath(name), "image/jpeg"), SaveStatus::Ok);
  EXPECT_EQ(Load(dir.filePath(name)).Size(), QSize(4, 4));
  EXPECT_TRUE(CopyFile(dir.filePath(name), dir.filePath(name)));
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

TEST(Save, TargetThatIsAFolderFails) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("sub");
  EXPECT_EQ(Save(test::Ramp(4, 4), dir.filePath("sub"), "image/png"), SaveStatus::WriteFailed);
  EXPECT_FALSE(CopyFile(dir.filePath("sub"), dir.filePath("x")));
  EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());
  EXPECT_TRUE(Leftovers(dir.path()).isEmpty());
}

TEST(CopyFile, CopiesBytesAndReplacesTheTarget) {
  QTemporaryDir dir;
  // The explicit length is needed because the content starts with a zero byte: 2 + 13 + 1 = 16
  // bytes.
  const QByteArray content("\x00\x01picture bytes\xff", 16);
  testing::WriteBytes(dir.filePath("from"), content);
  // 24 bytes against 16: overwriting in place without truncating would leave an 8-byte tail.
  testing::WriteBytes(dir.filePath("to"), "older and longer content");
  EXPECT_TRUE(CopyFile(dir.filePath("from"), dir.filePath("to")));
  EXPECT_EQ(testing::ReadBytes(dir.filePath("to")), content);
  EXPECT_TRUE(CopyFile(dir.filePath("from"), dir.filePath("from")));  // onto itself: intact
  EXPECT_EQ(testing::ReadBytes(dir.filePath("from")), content);
  EXPECT_FALSE(CopyFile(dir.filePath("missing"), dir.filePath("to")));
  // A missing source must fail before the target is replaced or emptied.
  EXPECT_EQ(testing::ReadBytes(dir.filePath("to")), content);
}

TEST(MakeWritable, GivesTheOwnerWritePermission) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ro");
  testing::WriteBytes(path, "x");
  ::chmod(QFile::encodeName(path).constData(), 0444);
  MakeWritable(path);
  // Only the owner's write bit is added: 0444 | 0200 = 0644.
  EXPECT_EQ(ModeOf(path), 0644u);
  MakeWritable(dir.filePath("missing"));  // nothing to do, nothing created
  EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

}  // namespace
}  // namespace vorlanta::imaging
