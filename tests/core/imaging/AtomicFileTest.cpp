// The save's temporary files and folders: a kill leaves only what a later job proves its own, a
// sweep removes nothing else, and no save, mode change or folder step goes through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "TestPictures.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "io/AtomicFile.h"
#include "support/Files.h"
#include "support/FuseMount.h"
#include "support/KillStates.h"
#include "support/QtPrinters.h"

namespace vorlanta::imaging {
namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

QStringList Hidden(const QString& dir) {
  return QDir(dir)
      .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
      .filter(QRegularExpression(QStringLiteral("^\\.")));
}

const QByteArray kContent = QByteArray("picture bytes ") + QByteArray(5000, 'p');

QStringList AllNames(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A rename killed after each of its steps, in folders below base: the picture is under exactly one
// of its two names, and the next sweep leaves the folder as it was but for that name. Beside it,
// files of a user's that a sweep must keep: one of a placeholder's size, and our marker with a
// second name.
void ExpectEveryKilledRenameKeepsOneName(const QString& base, bool atomicFirst) {
  const QString count = base + QStringLiteral("/count");
  QDir().mkpath(count);
  ASSERT_TRUE(testing::WriteBytes(count + QStringLiteral("/a.jpg"), kContent));
  const int steps =
      testing::RenameSteps(count, QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), atomicFirst);
  ASSERT_GE(steps, 4);  // the placeholder written, linked to the name, its temporary gone, renamed over
  const QByteArray marker("\nvorlanta temporary file abcdefghij\n");
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    const QString at = base + QStringLiteral("/kill%1").arg(step);
    QDir().mkpath(at);
    ASSERT_TRUE(testing::WriteBytes(at + QStringLiteral("/a.jpg"), kContent));
    ASSERT_TRUE(testing::WriteBytes(at + QStringLiteral("/c.jpg"), QByteArray(marker.size(), 'x')));
    ASSERT_TRUE(testing::WriteBytes(at + QStringLiteral("/d.jpg"), marker));
    ASSERT_EQ(::link(QFile::encodeName(at + QStringLiteral("/d.jpg")).constData(),
                     QFile::encodeName(base + QStringLiteral("/d second name %1").arg(step)).constData()),
              0);
    ASSERT_TRUE(
        testing::RenameKilledAfter(at, QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), atomicFirst, step));
    QStringList holding;
    for (const QString& name : AllNames(at)) {
      if (testing::ReadBytes(at + QLatin1Char('/') + name) == kContent) holding << name;
    }
    ASSERT_EQ(holding.size(), 1) << AllNames(at).join(' ').toStdString();
    RemoveStaleTemporaries(Folder::Open(at));
    QStringList expected{holding[0], QStringLiteral("c.jpg"), QStringLiteral("d.jpg")};
    expected.sort();
    EXPECT_EQ(AllNames(at), expected);
    EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/d.jpg")), marker);
  }
  EXPECT_EQ(testing::ReadBytes(base + QStringLiteral("/kill%1/b.jpg").arg(steps)), kContent);
}

// The rename without replacing, on file systems with and without a no-replace rename: a name that
// is taken fails and changes nothing, a sweep during the rename removes nothing of it.
void ExpectRenamesNeverReplace(const QString& at, bool atomicFirst) {
  ASSERT_TRUE(testing::WriteBytes(at + QStringLiteral("/a.jpg"), kContent));
  ASSERT_TRUE(testing::WriteBytes(at + QStringLiteral("/taken.jpg"), "taken"));
  QDir().mkpath(at + QStringLiteral("/folder.jpg"));
  ASSERT_EQ(::symlink("nowhere", QFile::encodeName(at + QStringLiteral("/link.jpg")).constData()), 0);
  const Folder folder = Folder::Open(at);
  for (const char* taken : {"taken.jpg", "folder.jpg", "link.jpg"}) {
    EXPECT_EQ(detail::RenameInFolder(folder, QStringLiteral("a.jpg"), QLatin1String(taken), atomicFirst, {}),
              EEXIST)
        << taken;
  }
  EXPECT_EQ(
      detail::RenameInFolder(folder, QStringLiteral("gone.jpg"), QStringLiteral("b.jpg"), atomicFirst, {}),
      ENOENT);
  int swept = 0;
  EXPECT_EQ(detail::RenameInFolder(folder, QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), atomicFirst,
                                   [&] { swept += RemoveStaleTemporaries(folder); }),
            0);
  EXPECT_EQ(swept, 0);
  EXPECT_EQ(AllNames(at), (QStringList{"b.jpg", "link.jpg", "taken.jpg"}));
  EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/b.jpg")), kContent);
  EXPECT_EQ(testing::ReadBytes(at + QStringLiteral("/taken.jpg")), QByteArray("taken"));
}

TEST(TemporaryNames, HaveOneShapeThatNoPictureTypeMatches) {
  const struct {
    const char* name;
    bool temporary;
  } cases[] = {{".vorlanta-ab12cd34ef.tmp", true},
               {".vorlanta-ab12cd34ef-0123456789abcdef.tmp", true},
               {".vorlanta-AB12CD34EF.tmp", false},
               {".vorlanta-ab12cd34e.tmp", false},
               {".vorlanta-ab12cd34ef-0123456789abcde.tmp", false},
               {"vorlanta-ab12cd34ef.tmp", false},
               {".vorlanta-ab12cd34ef.tmp.jpg", false},
               {".a.jpg.Ab3xY9.tmp", false},
               {".notes.backup.tmp", false}};
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryName(QString::fromLatin1(c.name)), c.temporary) << c.name;
}

// Every state that a kill could leave, for both kinds of temporary file, new and replacing, is
// recognised as ours and swept; a sweep while the save runs removes nothing.
TEST(AtomicFile, EveryStateAKillCouldLeaveIsProvedOursAndSwept) {
  QTemporaryDir dir;
  const QStringList states = testing::CollectKillStates(dir.path(), kContent);
  // Named: empty, marked, filled, renamed by digest, cut to size (new and replacing); unnamed:
  // the digest-named link of a replacement.
  EXPECT_GE(states.size(), 11) << states.join('\n').toStdString();
  for (const QString& state : states) {
    const Folder folder = Folder::Open(QFileInfo(state).absolutePath());
    EXPECT_TRUE(IsOurStaleTemporary(folder, QFileInfo(state).fileName())) << qPrintable(state);
    EXPECT_EQ(RemoveStaleTemporaries(folder), 1) << qPrintable(state);
    EXPECT_FALSE(QFileInfo::exists(state));
  }

  // While a save runs, a sweep of its folder leaves its temporary file alone.
  for (const auto kind : {detail::TemporaryKind::Named, detail::TemporaryKind::Unnamed}) {
    QTemporaryDir live;
    testing::WriteBytes(live.filePath("target.png"), "old");
    const Folder folder = Folder::Open(live.path());
    int swept = 0;
    ASSERT_TRUE(detail::WriteFileAtomically(
        folder, "target.png", kContent.size(),
        [&](int fd) { return ::write(fd, kContent.constData(), size_t(kContent.size())) == kContent.size(); },
        kind, [&] { swept += RemoveStaleTemporaries(folder); }));
    EXPECT_EQ(swept, 0);
    EXPECT_EQ(testing::ReadBytes(live.filePath("target.png")), kContent);
    EXPECT_EQ(QDir(live.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"target.png"});
  }
}

// Content made as it is written (an encoder's rows): at every moment while it is made, the file
// that a kill would leave proves itself ours; a header patched at the end lands where it belongs;
// a produce that gives up, or a failed write, leaves what was there and no temporary file.
TEST(AtomicFile, StreamedContentIsOursWhileMadeAndWholeOnlyOnceComplete) {
  QByteArray content;
  for (int i = 0; i < (7 << 19) + 4321; ++i) content += char('a' + i % 23);  // 3.5 MB: several buffers
  const QByteArray header("HEADER!!");
  QByteArray expected = content;
  expected.replace(0, header.size(), header);
  for (const auto kind : {detail::TemporaryKind::Named, detail::TemporaryKind::Unnamed}) {
    for (const bool replacing : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (kind == detail::TemporaryKind::Named) << replacing);
      QTemporaryDir live, states;
      if (replacing) testing::WriteBytes(live.filePath("target.jpg"), "old");
      const Folder folder = Folder::Open(live.path());
      int proved = 0;
      const auto everyState = [&] {
        for (const QString& name : Hidden(live.path())) {
          const QString copy = states.filePath(QString::number(proved));
          QDir().mkpath(copy);
          ASSERT_TRUE(QFile::copy(QDir(live.path()).filePath(name), QDir(copy).filePath(name)));
          EXPECT_TRUE(IsOurStaleTemporary(Folder::Open(copy), name)) << qPrintable(name);
          ++proved;
        }
      };
      const auto produce = [&](ByteStream& out) {
        for (qint64 at = 0; at < content.size(); at += 100000) {
          const qint64 n = qMin<qint64>(100000, content.size() - at);
          // Some parts come later than their place: skipped, then patched.
          if (at % 700000 == 0 ? !out.Skip(n) || !out.Patch(at, content.constData() + at, n)
                               : !out.Write(content.constData() + at, n))
            return false;
          everyState();
        }
        return out.Patch(0, header.constData(), header.size()) && out.Size() == content.size();
      };
      ASSERT_TRUE(detail::WriteFileAtomically(folder, "target.jpg", produce, kind, everyState));
      EXPECT_EQ(testing::ReadBytes(live.filePath("target.jpg")), expected);
      EXPECT_EQ(Hidden(live.path()), QStringList());
      if (kind == detail::TemporaryKind::Named) EXPECT_GT(proved, 30);

      // Given up half way: nothing changes, errno 0.
      const QByteArray before = testing::ReadBytes(live.filePath("target.jpg"));
      errno = EIO;
      EXPECT_FALSE(detail::WriteFileAtomically(
          folder, "target.jpg", [&](ByteStream& out) { return out.Write(content) && false; }, kind, {}));
      EXPECT_EQ(errno, 0);
      EXPECT_EQ(testing::ReadBytes(live.filePath("target.jpg")), before);
      EXPECT_EQ(Hidden(live.path()), QStringList());
      // A patch past what was written is refused, whatever produce says.
      EXPECT_FALSE(detail::WriteFileAtomically(folder, "target.jpg",
                                               [&](ByteStream& out) {
                                                 out.Write("ab");
                                                 out.Patch(1, "xyz", 3);
                                                 return true;
                                               },
                                               kind, {}));
      EXPECT_EQ(testing::ReadBytes(live.filePath("target.jpg")), before);
    }
  }
}

TEST(RenameInFolder, NeverReplacesWithOrWithoutANoReplaceRename) {
  for (const bool atomicFirst : {true, false}) {
    QTemporaryDir dir;
    ExpectRenamesNeverReplace(dir.path(), atomicFirst);
  }
}

// The way for file systems without a no-replace rename, taken here on purpose.
TEST(RenameInFolder, AKillAtAnyStepLeavesThePictureUnderOneName) {
  QTemporaryDir dir;
  ExpectEveryKilledRenameKeepsOneName(dir.path(), false);
}

// The real thing: a FUSE file system, where renameat2(RENAME_NOREPLACE) gives EINVAL.
TEST(RenameInFolder, OnAFuseFileSystem) {
  const testing::FuseMount fuse;
  if (!fuse.Mounted()) GTEST_SKIP() << "FUSE is not available: " << fuse.Why().toStdString();
  ASSERT_TRUE(testing::WriteBytes(fuse.Path() + QStringLiteral("/probe"), "x"));
  if (::renameat2(AT_FDCWD, QFile::encodeName(fuse.Path() + QStringLiteral("/probe")).constData(), AT_FDCWD,
                  QFile::encodeName(fuse.Path() + QStringLiteral("/probed")).constData(),
                  RENAME_NOREPLACE) == 0)
    GTEST_SKIP() << "this FUSE mount has a no-replace rename";
  ASSERT_EQ(errno, EINVAL);
  ASSERT_TRUE(QFile::remove(fuse.Path() + QStringLiteral("/probe")));
  QDir().mkpath(fuse.Path() + QStringLiteral("/plain"));
  ExpectRenamesNeverReplace(fuse.Path() + QStringLiteral("/plain"), true);
  ExpectEveryKilledRenameKeepsOneName(fuse.Path() + QStringLiteral("/kills"), true);
}

// A folder holding hidden files of every shape: the sweep removes only the proven stale
// temporaries, never a user's file, a file with a second name, a link or a file in use.
TEST(AtomicFile, SweepRemovesOnlyWhatIsProvedOurs) {
  QTemporaryDir dir;
  const QString at = dir.filePath("folder");
  QDir().mkpath(at);
  const QStringList users{".a.png.abc123.tmp",
                          ".notes.backup.tmp",
                          ".a.png.Ab12Cd.tmp",
                          ".keep.tmp",
                          "notes.tmp",
                          ".vorlanta-abcdefghij.tmp",
                          ".vorlanta-abcdefghij-0123456789abcdef.tmp",
                          ".vorlanta-abcdefghij.tmp.bak"};
  for (const QString& name : users) testing::WriteBytes(QDir(at).filePath(name), "a note of the user's");
  // Real stale temporaries, some of them altered so that they prove nothing any more.
  QTemporaryDir statesDir;
  const QStringList states = testing::CollectKillStates(statesDir.path(), kContent);
  ASSERT_GE(states.size(), 4);
  QStringList stale, kept = users;
  for (const QString& state : states) {
    const QString name = QFileInfo(state).fileName();
    if (QFileInfo::exists(QDir(at).filePath(name))) continue;
    QFile::copy(state, QDir(at).filePath(name));
    stale << name;
  }
  const QString edited = stale.takeLast();  // a stale temporary whose content someone changed
  testing::WriteBytes(QDir(at).filePath(edited), testing::ReadBytes(QDir(at).filePath(edited)) + "more");
  kept << edited;
  const QString linked = stale.takeLast();  // one with a second name elsewhere
  ASSERT_EQ(::link(QFile::encodeName(QDir(at).filePath(linked)).constData(),
                   QFile::encodeName(dir.filePath("second name")).constData()),
            0);
  kept << linked;
  const QString held = stale.takeLast();  // one that a running save holds
  const int fd = ::open(QFile::encodeName(QDir(at).filePath(held)).constData(), O_RDONLY);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  kept << held;
  // A link of our shape, to a file outside.
  testing::WriteBytes(dir.filePath("outside"), "outside");
  ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("outside")).constData(),
                      QFile::encodeName(QDir(at).filePath(".vorlanta-zzzzzzzzzz.tmp")).constData()),
            0);
  kept << ".vorlanta-zzzzzzzzzz.tmp";

  EXPECT_EQ(RemoveStaleTemporaries(Folder::Open(at)), stale.size());
  ::close(fd);
  QStringList expected = kept.filter(QRegularExpression(QStringLiteral("^\\.")));
  expected.sort();
  EXPECT_EQ(Hidden(at), expected);
  for (const QString& name : users)
    EXPECT_EQ(testing::ReadBytes(QDir(at).filePath(name)), "a note of the user's");
  EXPECT_EQ(testing::ReadBytes(dir.filePath("outside")), "outside");
}

// A link at the target's name is replaced by the new file; the file it names keeps its bytes and
// its mode, whether saved, copied or made writable.
TEST(AtomicFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  QTemporaryDir dir;
  const QString outside = dir.filePath("outside.png");
  testing::WriteBytes(outside, "not a picture of ours");
  ::chmod(QFile::encodeName(outside).constData(), 0444);
  const QString source = dir.filePath("source.png");
  ASSERT_EQ(Save(test::Ramp(6, 4), source, "image/png"), SaveStatus::Ok);
  const struct {
    const char* name;
    std::function<bool(const QString&)> write;
  } cases[] = {
      {"save", [](const QString& to) { return Save(test::Ramp(6, 4), to, "image/png") == SaveStatus::Ok; }},
      {"copy", [&](const QString& to) { return CopyFile(source, to).Succeeded(); }},
      {"make writable, then save",
       [](const QString& to) {
         MakeWritable(to);
         return Save(test::Ramp(6, 4), to, "image/png") == SaveStatus::Ok;
       }},
  };
  for (const auto& c : cases) {
    const QString link = dir.filePath(QStringLiteral("link %1.png").arg(c.name));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_TRUE(c.write(link)) << c.name;
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << c.name;
    EXPECT_EQ(Load(link).Size(), QSize(6, 4)) << c.name;
    EXPECT_EQ(testing::ReadBytes(outside), "not a picture of ours") << c.name;
    EXPECT_EQ(ModeOf(outside), 0444u) << c.name;
  }
  // A dangling link too.
  const QString dangling = dir.filePath("dangling.png");
  ASSERT_EQ(::symlink("nowhere/at/all.png", QFile::encodeName(dangling).constData()), 0);
  EXPECT_EQ(Save(test::Ramp(6, 4), dangling, "image/png"), SaveStatus::Ok);
  EXPECT_FALSE(QFileInfo(dangling).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
}

// Folders below a root are made and entered step by step, never through a link; one that exists
// already (another process made it) is used.
TEST(Folder, BelowNeverFollowsALink) {
  QTemporaryDir dir;
  const QString root = dir.filePath("root"), outside = dir.filePath("outside");
  QDir().mkpath(root + "/made");
  QDir().mkpath(outside + "/b");
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(root + "/link").constData()),
            0);
  testing::WriteBytes(root + "/file", "x");
  const Folder top = Folder::Open(root);
  ASSERT_TRUE(top.IsValid());

  const Folder fresh = top.Below("a/b/c", true);
  EXPECT_TRUE(fresh.IsValid());
  EXPECT_TRUE(QFileInfo(root + "/a/b/c").isDir());
  EXPECT_EQ(fresh.Path(), QDir::cleanPath(root + "/a/b/c"));
  EXPECT_TRUE(top.Below("made", true).IsValid());
  EXPECT_FALSE(top.Below("missing", false).IsValid());
  EXPECT_FALSE(QFileInfo::exists(root + "/missing"));
  for (const char* refused : {"link", "link/b", "link/new", "file", "file/x", "..", "a/../made"}) {
    EXPECT_FALSE(top.Below(refused, true).IsValid()) << refused;
  }
  EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"b"});

  FolderTree tree(root);
  EXPECT_TRUE(tree.Get(root, false).IsValid());
  EXPECT_TRUE(tree.Get(root + "/x/y/", true).IsValid());
  EXPECT_FALSE(tree.Get(root + "/link", true).IsValid());
  EXPECT_FALSE(tree.Get(dir.path(), true).IsValid());  // above the root
  EXPECT_FALSE(tree.Get(root + "x", true).IsValid());  // beside it
}

// A sink into a held folder takes every save of its run: a save into it still lands in it when its
// path has been swapped for a link meanwhile, and a save anywhere else fails. A sink into memory
// touches no file.
TEST(Sink, SavesGoThroughTheHeldFolderOnly) {
  QTemporaryDir dir;
  const QString out = dir.filePath("out"), moved = dir.filePath("moved"), outside = dir.filePath("outside");
  QDir().mkpath(out);
  QDir().mkpath(outside);
  RunContext run;
  run.output = Sink::Into(Folder::Open(out));
  const PictureType* png = TypeOf(Format::Png);
  ASSERT_TRUE(QDir().rename(out, moved));
  ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(out).constData()), 0);
  EXPECT_EQ(Save(run, test::Ramp(4, 4), out + "/a.png", png), SaveStatus::Ok);
  testing::WriteBytes(moved + "/b.png", "b");
  EXPECT_TRUE(run.output.Copy(moved + "/b.png", out + "/c.png").Succeeded());
  EXPECT_EQ(Save(run, test::Ramp(4, 4), dir.filePath("elsewhere.png"), png), SaveStatus::WriteFailed);
  EXPECT_FALSE(run.output.Copy(moved + "/b.png", dir.filePath("elsewhere.png")).Succeeded());
  EXPECT_EQ(Load(moved + "/a.png").Size(), QSize(4, 4));
  EXPECT_EQ(testing::ReadBytes(moved + "/c.png"), "b");
  EXPECT_TRUE(QDir(outside).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("elsewhere.png")));
  // Another run's sink: paths are followed as named.
  EXPECT_EQ(Save(RunContext(), test::Ramp(4, 4), dir.filePath("elsewhere.png"), png), SaveStatus::Ok);

  MemoryOutput memory;
  run.output = Sink::InMemory(memory);
  const QString kept = dir.filePath("elsewhere.png");
  const QByteArray before = testing::ReadBytes(kept);
  EXPECT_EQ(Save(run, test::Ramp(8, 2), kept, png), SaveStatus::Ok);
  EXPECT_EQ(memory.Path(), kept);
  EXPECT_EQ(Source::FromMemory(memory.Bytes()).Size(), QSize(8, 2));
  EXPECT_TRUE(run.output.Copy(moved + "/b.png", kept).Succeeded());
  EXPECT_EQ(memory.Bytes(), "b");
  EXPECT_EQ(testing::ReadBytes(kept), before);
}

}  // namespace
}  // namespace vorlanta::imaging
