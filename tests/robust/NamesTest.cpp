// File and folder names in any language and with any bytes Linux allows: each picture is
// processed under its own name or fails with its line, nothing is written under a name the job
// did not decide, affixes never move a file out of its folder, and a looping link is walked once.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <set>

#include "HostileFiles.h"
#include "OutputChecks.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "jobs/Jobs.h"
#include "support/Batch.h"
#include "support/ScriptedUi.h"

namespace imaging = vorlanta::imaging;
namespace jobs = vorlanta::jobs;
using namespace vorlanta::testing;

namespace {

const QString kMade = QStringLiteral("创建缩略图成功！");
const QString kNotMade = QStringLiteral("创建缩略图失败！");

// Names as the file system holds them (bytes), relative to dir, links not followed.
std::set<QByteArray> RawNamesBelow(const QByteArray& dir, const QByteArray& prefix = {}) {
  std::set<QByteArray> names;
  DIR* d = ::opendir(dir.constData());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) {
    const QByteArray name(e->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray path = dir + '/' + name;
    struct stat st {};
    ::lstat(path.constData(), &st);
    if (S_ISDIR(st.st_mode)) {
      for (const QByteArray& n : RawNamesBelow(path, prefix + name + '/')) names.insert(n);
    } else {
      names.insert(prefix + name);
    }
  }
  ::closedir(d);
  return names;
}

QByteArray PictureBytes() { return Encode(Pattern(20, 10), "png"); }

void WriteRaw(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path.constData();
  ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
  ::close(fd);
}

jobs::JobOutcome Percent(const QString& src, const QString& out, ScriptedUi& ui, const QString& affix = "_s",
                         jobs::AffixPosition position = jobs::AffixPosition::Suffix) {
  jobs::PercentValues values;
  values.width = values.height = QStringLiteral("50");
  values.output.folder = out;
  values.output.affix = affix;
  values.output.position = position;
  return jobs::RunPercentJob(jobs::ReadSourceList(src, {}, true), values, ui);
}

const char* const kNames[] = {
    "中文 图片.png",   "space name.png",       "quote'single.png",   "quote\"double.png", "100%.png",
    "%s%n%x.png",      "new\nline.png",        "-leading.png",       "--help.png",        "tab\tname.png",
    "😀.png",           "name.with.dots.png",   " leading space.png", "back\\slash.png",   "日本語/子.png",
    "x.jpg/inner.png", "-dash folder/a b.png",
};
// Not valid UTF-8: Qt's folder listing passes over such a name, so the job never meets the file.
// It must stay as it is, and nothing may be written for it under some other name.
const QByteArray kBadBytes("bad\xff\xfe.png");

// Writes the file with the undecodable name, and removes it again (Qt could not).
class BadlyNamedFile {
 public:
  explicit BadlyNamedFile(const QString& folder) : path_(QFile::encodeName(folder) + '/' + kBadBytes) {
    WriteRaw(path_, PictureBytes());
  }
  ~BadlyNamedFile() { ::unlink(path_.constData()); }
  bool Intact() const {
    struct stat st {};
    return ::stat(path_.constData(), &st) == 0 && st.st_size == PictureBytes().size();
  }

 private:
  QByteArray path_;
};

}  // namespace

TEST(Names, HostileNamesKeepTheirOwnNames) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(out);
  for (const char* name : kNames) {
    const QString path = src + '/' + QString::fromUtf8(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteRaw(QFile::encodeName(path), PictureBytes());
  }
  const BadlyNamedFile bad(src);

  ScriptedUi ui;
  ASSERT_EQ(Percent(src, out, ui), jobs::JobOutcome::Finished);
  EXPECT_TRUE(bad.Intact());

  std::set<QByteArray> expected;
  for (const char* name : kNames) {
    const QString n = QString::fromUtf8(name);
    const qsizetype dot = n.lastIndexOf('.');
    const QString output = n.left(dot) + "_s" + n.mid(dot);
    expected.insert(output.toUtf8());
    EXPECT_TRUE(ui.lines.contains(src + '/' + n + kMade)) << name;
    EXPECT_EQ(imaging::Load(out + '/' + output).Size(), QSize(10, 5)) << name;
  }
  EXPECT_EQ(RawNamesBelow(QFile::encodeName(out)), expected);
  EXPECT_EQ(ui.lines.size(), qsizetype(std::size(kNames)));
}

TEST(Names, RenameKeepsEveryFileUnderSomeName) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src");
  for (const char* name : kNames) {
    const QString path = src + '/' + QString::fromUtf8(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteRaw(QFile::encodeName(path), PictureBytes());
  }
  const BadlyNamedFile bad(src);
  const size_t before = RawNamesBelow(QFile::encodeName(src)).size();

  ScriptedUi ui;
  jobs::RenameValues values;
  values.prefix = QStringLiteral("新-");
  ASSERT_EQ(jobs::RunRenameJob(jobs::ReadSourceList(src, {}, true), values, ui), jobs::JobOutcome::Finished);
  const std::set<QByteArray> after = RawNamesBelow(QFile::encodeName(src));
  EXPECT_EQ(after.size(), before);
  EXPECT_TRUE(bad.Intact());
  int renamed = 0;
  for (const QByteArray& name : after) {
    const QByteArray file = name.mid(name.lastIndexOf('/') + 1);
    if (file == kBadBytes) continue;
    EXPECT_TRUE(file.startsWith(QByteArray("新-"))) << name.constData();
    EXPECT_FALSE(QString::fromUtf8(name).contains(QChar::ReplacementCharacter)) << name.constData();
    renamed += file.startsWith(QByteArray("新-"));
  }
  EXPECT_EQ(renamed, int(std::size(kNames)));
}

// A text with a folder separator makes each file fail: nothing is written, here or elsewhere.
TEST(Names, AffixesWithSeparatorsNeverLeaveTheFolder) {
  struct Case {
    const char* affix;
    jobs::AffixPosition position;
  };
  const Case cases[] = {{"../up", jobs::AffixPosition::Suffix},
                        {"../up", jobs::AffixPosition::Prefix},
                        {"a/b", jobs::AffixPosition::Suffix},
                        {"/abs", jobs::AffixPosition::Prefix},
                        {"..//", jobs::AffixPosition::Prefix}};
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out/deeper");
    QDir().mkpath(src);
    QDir().mkpath(out);
    Pattern(20, 10).save(src + "/a.png");
    ScriptedUi ui;
    ASSERT_EQ(Percent(src, out, ui, QString::fromUtf8(c.affix), c.position), jobs::JobOutcome::Finished);
    EXPECT_EQ(ui.lines, QStringList{src + "/a.png" + kNotMade}) << c.affix;
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"src/a.png"}) << c.affix;
  }
  for (const char* prefix : {"../x", "sub/x", "/x"}) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src");
    QDir().mkpath(src + "/sub");
    Pattern(20, 10).save(src + "/a.png");
    ScriptedUi ui;
    jobs::RenameValues values;
    values.prefix = QString::fromUtf8(prefix);
    ASSERT_EQ(jobs::RunRenameJob(jobs::ReadSourceList(src, {}, false), values, ui),
              jobs::JobOutcome::Finished);
    EXPECT_EQ(ui.lines, QStringList{src + "/a.png" + QStringLiteral("重命名失败！")}) << prefix;
    EXPECT_EQ(FilesBelow(dir.path()), QStringList{"src/a.png"}) << prefix;
  }
}

// Links back to a parent, to the folder itself and to a sibling: each folder is walked once.
TEST(Names, LoopingFolderLinksAreWalkedOnce) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(src + "/a/deep");
  QDir().mkpath(out);
  Pattern(20, 10).save(src + "/a/p.png");
  Pattern(20, 10).save(src + "/a/deep/q.png");
  ASSERT_EQ(::symlink("..", QFile::encodeName(src + "/a/up").constData()), 0);
  ASSERT_EQ(::symlink(".", QFile::encodeName(src + "/a/deep/self").constData()), 0);
  ASSERT_EQ(::symlink("a", QFile::encodeName(src + "/b").constData()), 0);

  ScriptedUi ui;
  bool finished = false;
  RunBounded("walk with looping links", std::chrono::seconds(120),
             [&] { finished = Percent(src, out, ui) == jobs::JobOutcome::Finished; });
  ASSERT_TRUE(finished);
  QStringList made = ui.lines;
  for (QString& line : made) line = QFileInfo(line.chopped(kMade.size())).fileName();
  made.sort();
  EXPECT_EQ(made, (QStringList{"p.png", "q.png"})) << qPrintable(ui.lines.join('\n'));
  for (const QString& f : FilesBelow(out))
    EXPECT_TRUE(f == "a/p_s.png" || f == "a/deep/q_s.png") << qPrintable(f);
}

// Through the command line: a Chinese folder, names that look like options, and a source folder
// whose name starts with a dash after "--"; in a UTF-8 locale and in the plain C locale alike.
TEST(Names, CommandLineTakesAnyFolderName) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    QTemporaryDir dir;
    const QString src = dir.filePath("-图 片"), out = dir.filePath("输出");
    QDir().mkpath(src);
    QDir().mkpath(out);
    for (const char* name : {"-x.png", "--help.png", "--out=.png"})
      Pattern(20, 10).save(src + '/' + QString::fromUtf8(name));
    BatchOptions options;
    options.environment = QStringList{QStringLiteral("LC_ALL=%1").arg(locale), "LANG="};
    const BatchResult run =
        Batch({"percent", "--width", "50", "--height", "50", "--out", out, "--", src}, options);
    EXPECT_EQ(run.exitCode, 0) << locale << ": " << qPrintable(run.out + run.err);
    EXPECT_EQ(FilesBelow(out), (QStringList{"--help_s.png", "--out=_s.png", "-x_s.png"})) << locale;
    EXPECT_EQ(run.Lines().filter(src).size(), 3) << locale << ": " << qPrintable(run.out);
  }
}
