// Faults during a job: the process killed at random moments, a full disk, a read-only output
// folder, an output folder removed in the middle of a walk, a source nobody may read, and the
// temporary files that an interrupted run leaves behind. Whatever happens, every picture is
// either its old self or a complete new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "HostileFiles.h"
#include "JobHarness.h"
#include "OutputChecks.h"
#include "imaging/Source.h"
#include "io/AtomicFile.h"
#include "jobs/TypeFilter.h"
#include "picture/Picture.h"
#include "support/Batch.h"
#include "support/Files.h"
#include "support/KillStates.h"
#include "support/ScriptedUi.h"

namespace imaging = vorlanta::imaging;
namespace jobs = vorlanta::jobs;
using namespace vorlanta::testing;
using namespace std::chrono_literals;

namespace {

const QString kMade = QStringLiteral("创建缩略图成功！");
const QString kNotMade = QStringLiteral("创建缩略图失败！");
// Result lines, as against the closing message that also goes to standard output.
const QString kResultLine = QStringLiteral("创建缩略图(成功|失败)！$");

// Noise does not compress, so its files have a predictable size.
QImage Noise(int width, int height, quint32 seed) {
  QRandomGenerator random(seed);
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
  return image;
}

// Pictures for the in-place runs: half PNG, half JPEG, big enough that a job takes a while.
QStringList MakePictures(const QString& dir, int count, QSize size) {
  QStringList names;
  for (int i = 0; i < count; ++i) {
    const QString name = QStringLiteral("p%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "jpg" : "png");
    QImage image = Pattern(size.width(), size.height());
    const QImage noise = Noise(size.width() / 4, size.height() / 4, quint32(i + 1));
    for (int y = 0; y < noise.height(); ++y)
      for (int x = 0; x < noise.width(); ++x) image.setPixel(x, y, noise.pixel(x, y));
    image.save(QDir(dir).filePath(name));
    names << name;
  }
  return names;
}

QStringList PercentInPlace(const QString& dir) {
  return {QStringLiteral("percent"),
          QStringLiteral("--width"),
          QStringLiteral("50"),
          QStringLiteral("--height"),
          QStringLiteral("50"),
          QStringLiteral("--affix="),
          QStringLiteral("--out"),
          dir,
          QStringLiteral("--overwrite"),
          QStringLiteral("yes"),
          dir};
}

void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
    QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
}

// A small file system of its own, for a disk that runs full. Needs the right to mount.
class SmallDisk {
 public:
  SmallDisk(const QString& at, int kilobytes) : path_(QFile::encodeName(at)) {
    QDir().mkpath(at);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", path_.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  QByteArray path_;
  bool mounted_ = false;
};

}  // namespace

namespace {

// Hidden files of a user and of other programs, shaped like temporary files.
const QStringList kHiddenUserFiles{".p00.png.abc123.tmp", ".notes.backup.tmp", ".vorlanta-abcdefghij.tmp"};

// The hidden files in dir other than kHiddenUserFiles.
QStringList HiddenOtherThanTheUsers(const QString& dir) {
  QStringList hidden =
      QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QRegularExpression("^\\."));
  for (const QString& name : kHiddenUserFiles) hidden.removeOne(name);
  return hidden;
}

}  // namespace

// SIGKILL at random moments of a job that replaces its sources ("是" for every existing output,
// empty affix): every source is either its old self or a complete half-size picture, every file
// left behind is hidden, passes no type test and is proved the program's own, the user's hidden
// files stay as they were, and the next job clears away what was left.
TEST(Faults, KilledInPlaceJobLosesNoPicture) {
  QTemporaryDir dir;
  const QString pristine = dir.filePath("pristine");
  QDir().mkpath(pristine);
  const QSize size(640, 480);
  const QStringList names = MakePictures(pristine, 12, size);
  QHash<QString, QByteArray> original;
  for (const QString& name : names) original.insert(name, ReadBytes(QDir(pristine).filePath(name)));
  for (const QString& name : kHiddenUserFiles)
    WriteBytes(QDir(pristine).filePath(name), "the user's " + name.toUtf8());

  // One undisturbed run tells how long the job takes.
  const QString timing = dir.filePath("timing");
  CopyFolder(pristine, timing);
  QElapsedTimer clock;
  clock.start();
  const BatchResult whole = Batch(PercentInPlace(timing), Limited(300));
  const qint64 duration = clock.elapsed();
  ASSERT_EQ(whole.exitCode, 0) << qPrintable(whole.out + whole.err);

  constexpr int kRounds = 25;
  const quint32 seed = QRandomGenerator::system()->generate();
  QRandomGenerator random(seed);
  const jobs::TypeFilter everyType;
  int leftTemporaries = 0, replaced = 0;
  for (int round = 0; round < kRounds; ++round) {
    const QString work = dir.filePath(QStringLiteral("round%1").arg(round));
    CopyFolder(pristine, work);
    const int delay = int(random.bounded(quint32(qMax<qint64>(duration, 1) * 11 / 10 + 1)));
    SCOPED_TRACE(QStringLiteral("seed %1, round %2, killed after %3 ms of about %4")
                     .arg(seed)
                     .arg(round)
                     .arg(delay)
                     .arg(duration)
                     .toStdString());
    QProcess process;
    process.start(QStringLiteral(VORLANTA_BATCH), PercentInPlace(work));
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(ulong(delay));
    process.kill();  // SIGKILL
    process.waitForFinished();

    for (const QString& name : names) {
      const QString path = QDir(work).filePath(name);
      const QByteArray now = ReadBytes(path);
      if (now == original.value(name)) continue;
      ++replaced;
      const imaging::Picture picture = imaging::Load(path);
      EXPECT_FALSE(picture.IsNull()) << qPrintable(name) << " is neither old nor a whole picture";
      EXPECT_EQ(picture.Size(), size / 2) << qPrintable(name);
    }
    EXPECT_EQ(QDir(work).entryList(QDir::Files).size(), names.size()) << "a visible file came or went";
    const QStringList temporaries = HiddenOtherThanTheUsers(work);
    leftTemporaries += temporaries.size();
    for (const QString& t : temporaries) {
      EXPECT_FALSE(everyType.Passes(t)) << qPrintable(t);
      EXPECT_TRUE(imaging::IsOurStaleTemporary(imaging::Folder::Open(work), t)) << qPrintable(t);
    }

    // The next job over the folder finishes the work and leaves no temporary file.
    const BatchResult next = Batch(PercentInPlace(work), Limited(300));
    EXPECT_EQ(next.exitCode, 0) << qPrintable(next.out + next.err);
    EXPECT_EQ(HiddenOtherThanTheUsers(work), QStringList());
    EXPECT_EQ(DamagedPicturesBelow(work), QStringList());
    for (const QString& name : kHiddenUserFiles)
      EXPECT_EQ(ReadBytes(QDir(work).filePath(name)), "the user's " + name.toUtf8()) << qPrintable(name);
  }
  std::printf("%d kills (seed %u): %d sources already replaced, %d temporary files left and cleared\n",
              kRounds, seed, replaced, leftTemporaries);
}

// Without "是" an in-place job touches no source: every line fails, every byte stays.
TEST(Faults, InPlaceJobWithoutOverwriteLeavesSourcesAlone) {
  QTemporaryDir dir;
  const QStringList names = MakePictures(dir.path(), 4, QSize(64, 48));
  QHash<QString, QByteArray> original;
  for (const QString& name : names) original.insert(name, ReadBytes(QDir(dir.path()).filePath(name)));
  QStringList arguments = PercentInPlace(dir.path());
  arguments.removeAt(arguments.indexOf("--overwrite") + 1);
  arguments.removeOne("--overwrite");
  const BatchResult run = Batch(arguments);
  EXPECT_EQ(run.exitCode, 1) << qPrintable(run.out + run.err);
  EXPECT_EQ(run.Lines().filter(kNotMade).size(), names.size());
  for (const QString& name : names)
    EXPECT_EQ(ReadBytes(QDir(dir.path()).filePath(name)), original.value(name)) << qPrintable(name);
  EXPECT_EQ(FilesBelow(dir.path()).size(), names.size());
}

// A job into a folder holding hidden files of every shape leaves every one of them, a user's or
// another program's, and removes only the stale temporary files that it proves its own.
TEST(Faults, AJobRemovesOnlyItsOwnStaleTemporaries) {
  QTemporaryDir dir;
  const QString src = dir.path();
  Pattern(40, 30).save(QDir(src).filePath("a.png"));
  const QStringList users{".a.png.abc123.tmp",
                          ".notes.backup.tmp",
                          ".a.png.Ab12Cd.tmp",
                          ".photo.jpg.Zz99zz.tmp",
                          ".keep.tmp",
                          "notes.tmp",
                          ".vorlanta-abcdefghij.tmp",
                          ".vorlanta-abcdefghij-0123456789abcdef.tmp"};
  for (const QString& name : users) WriteBytes(QDir(src).filePath(name), "a note of the user's");
  QTemporaryDir states;
  QStringList stale;
  for (const QString& state : CollectKillStates(states.path(), "half a picture")) {
    const QString name = QFileInfo(state).fileName();
    if (!stale.contains(name) && QFile::copy(state, QDir(src).filePath(name))) stale << name;
  }
  ASSERT_FALSE(stale.isEmpty());
  // One that a save in another process holds stays.
  const QString held = stale.takeLast();
  const int fd = ::open(QFile::encodeName(QDir(src).filePath(held)).constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  ScriptedUi ui;
  ui.overwrite = {{true, true}};
  jobs::PercentValues values;
  values.width = values.height = QStringLiteral("50");
  values.output.folder = src;
  ASSERT_EQ(jobs::RunPercentJob(jobs::ReadSourceList(src, {}, false), values, ui),
            jobs::JobOutcome::Finished);
  ::close(fd);

  EXPECT_EQ(ui.lines, QStringList{QDir(src).filePath("a.png") + kMade});
  for (const QString& name : stale)
    EXPECT_FALSE(QFileInfo::exists(QDir(src).filePath(name))) << qPrintable(name);
  for (const QString& name : users)
    EXPECT_EQ(ReadBytes(QDir(src).filePath(name)), "a note of the user's") << qPrintable(name);
  EXPECT_TRUE(QFileInfo::exists(QDir(src).filePath(held)));
}

// A disk that runs full: the files that fit are whole, the others fail, an old output that could
// not be replaced is intact, and no temporary file is left on the disk.
TEST(Faults, FullDiskKeepsOldFilesAndLeavesNoPartialOnes) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(src);
  SmallDisk disk(out, 256);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here (needs root)";
  for (int i = 0; i < 5; ++i)
    Noise(160, 160, quint32(i + 7)).save(QDir(src).filePath(QStringLiteral("n%1.png").arg(i)));
  const QString old = QDir(out).filePath("n4_s.png");
  Pattern(8, 8).save(old);
  const QByteArray oldBytes = ReadBytes(old);

  ScriptedUi ui;
  ui.overwrite = {{true, true}};
  jobs::PercentValues values;
  values.width = values.height = QStringLiteral("100");
  values.output.folder = out;
  RunBounded("full disk job", 300s, [&] {
    EXPECT_EQ(jobs::RunPercentJob(jobs::ReadSourceList(src, {}, false), values, ui),
              jobs::JobOutcome::Finished);
  });
  ASSERT_EQ(ui.lines.size(), 5);
  int made = 0;
  for (int i = 0; i < 5; ++i) {
    const QString output = QDir(out).filePath(QStringLiteral("n%1_s.png").arg(i));
    const bool succeeded = ui.lines[i].endsWith(kMade);
    made += succeeded;
    if (succeeded) {
      EXPECT_EQ(imaging::Load(output).Size(), QSize(160, 160)) << qPrintable(output);
    } else if (i != 4) {
      EXPECT_FALSE(QFileInfo::exists(output)) << qPrintable(output);
    }
  }
  EXPECT_GE(made, 1);
  EXPECT_LT(made, 5) << "the disk never ran full";
  // The workers take the pictures in no fixed order, so the one with an old output may come
  // before the disk is full: then it is replaced whole, else the old one stays as it was.
  if (ui.lines[4].endsWith(kNotMade))
    EXPECT_EQ(ReadBytes(old), oldBytes) << "the old output was damaged";
  else
    EXPECT_EQ(imaging::Load(old).Size(), QSize(160, 160));
  EXPECT_EQ(TemporariesBelow(out), QStringList());
  EXPECT_EQ(DamagedPicturesBelow(out), QStringList());
}

// A source folder with a.png and a second picture, an empty output folder, and the percent job
// run over them by the command line without the super-user's power over file modes.
struct TwoPictures {
  explicit TwoPictures(const char* second) {
    QDir().mkpath(src);
    QDir().mkpath(out);
    Pattern(40, 30).save(QDir(src).filePath("a.png"));
    Pattern(40, 30).save(QDir(src).filePath(second));
  }
  BatchResult Percent(const QStringList& options) const {
    return Batch(
        QStringList{"percent", "--width", "50", "--height", "50", "--out", out} + options + QStringList{src},
        Limited(120, true));
  }
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
};

// A read-only output folder: every file fails, what was there stays as it was, nothing is added.
TEST(Faults, ReadOnlyOutputFolder) {
  const TwoPictures t("b.jpg");
  Pattern(8, 8).save(QDir(t.out).filePath("a_s.png"));
  const QByteArray oldBytes = ReadBytes(QDir(t.out).filePath("a_s.png"));
  QFile::setPermissions(t.out, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
  const BatchResult run = t.Percent({"--overwrite", "yes"});
  QFile::setPermissions(t.out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(run.exitCode, 1) << qPrintable(run.out + run.err);
  EXPECT_EQ(run.Lines().filter(kNotMade).size(), 2) << qPrintable(run.out);
  EXPECT_EQ(ReadBytes(QDir(t.out).filePath("a_s.png")), oldBytes);
  EXPECT_EQ(FilesBelow(t.out), QStringList{"a_s.png"});
}

// A source nobody may read fails with its line; the others are made.
TEST(Faults, UnreadableSourceFailsAlone) {
  const TwoPictures t("b.png");
  QFile::setPermissions(QDir(t.src).filePath("a.png"), {});
  const BatchResult run = t.Percent({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.Lines().filter(QRegularExpression(kResultLine)),
            (QStringList{QDir(t.src).filePath("a.png") + kNotMade, QDir(t.src).filePath("b.png") + kMade}));
  EXPECT_EQ(FilesBelow(t.out), QStringList{"b_s.png"});
  EXPECT_EQ(imaging::Load(QDir(t.out).filePath("b_s.png")).Size(), QSize(20, 15));
}

// The output folder removed while a walk writes into it: the job goes on to its end with a line
// for every file, and what remains of the output is whole.
TEST(Faults, OutputFolderRemovedMidWalk) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  for (int f = 0; f < 4; ++f) {
    const QString sub = QStringLiteral("%1/sub%2").arg(src).arg(f);
    QDir().mkpath(sub);
    MakePictures(sub, 6, QSize(800, 600));
  }
  QDir().mkpath(out);
  QProcess process;
  process.start(QStringLiteral(VORLANTA_BATCH), {"percent", "--width", "50", "--height", "50", "--subfolders",
                                                 "--threads", "1", "--out", out, src});
  ASSERT_TRUE(process.waitForStarted());
  QElapsedTimer clock;
  clock.start();
  while (FilesBelow(out).isEmpty() && clock.elapsed() < 120000 && process.state() == QProcess::Running)
    QThread::msleep(5);
  // The job may write into the tree while it is being removed; removing again then finishes it.
  bool removed = false;
  for (int attempt = 0; attempt < 100 && !removed; ++attempt) removed = QDir(out).removeRecursively();
  EXPECT_TRUE(removed);
  ASSERT_TRUE(process.waitForFinished(300000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  const QStringList lines =
      QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines.filter(kMade).size() + lines.filter(kNotMade).size(), 24) << qPrintable(lines.join('\n'));
  std::printf("output folder removed after the first output: %lld made, %lld failed\n",
              static_cast<long long>(lines.filter(kMade).size()),
              static_cast<long long>(lines.filter(kNotMade).size()));
  if (QFileInfo::exists(out)) {
    EXPECT_EQ(TemporariesBelow(out), QStringList());
    EXPECT_EQ(DamagedPicturesBelow(out), QStringList());
  }
}
