// Every job over pictures nobody curated: the codecs' own test files and damaged or forged files
// made here. Sound pictures give complete outputs of the right size; the rest give the job's
// failure line and no output; nothing crashes, hangs or leaves a partial or temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>

#include "HostileFiles.h"
#include "JobHarness.h"
#include "OutputChecks.h"
#include "SharedTestdata.h"
#include "imaging/Save.h"
#include "imaging/Source.h"
#include "picture/Picture.h"
#include "support/Batch.h"
#include "support/Files.h"
#include "support/ScriptedUi.h"

namespace imaging = vorlanta::imaging;
using namespace vorlanta::testing;
using namespace std::chrono_literals;

namespace {

// The pictures of a source tree, by full path, and whether each must be refused.
using Expectations = QHash<QString, bool>;

// Copies the shared test pictures below src, one folder per suite. Names that would share an
// output name after a type conversion get their extension into the name.
Expectations CopySharedTestdata(const QString& src) {
  Expectations expected;
  const QString root = SharedTestdataDir();
  QSet<QString> bases;
  for (const QString& from : SharedPictures()) {
    const QFileInfo info(from);
    const QString folder = src + '/' + info.dir().dirName();
    QString name = info.fileName();
    if (bases.contains(folder + '/' + info.completeBaseName()))
      name = info.completeBaseName() + '_' + info.suffix() + '.' + info.suffix();
    bases.insert(folder + '/' + QFileInfo(name).completeBaseName());
    WriteBytes(folder + '/' + name, ReadBytes(from));
    expected.insert(folder + '/' + name, ExpectedRefused(from));
  }
  return expected;
}

Expectations MakeHostileFolder(const QString& src) {
  const QImage pattern = Pattern(48, 36);
  const QByteArray jpg = Encode(pattern, "jpg"), png = Encode(pattern, "png"), bmp = Encode(pattern, "bmp"),
                   tif = Encode(pattern, "tiff");
  const QByteArray gif = ManyFrameGif(2, 48, 36);
  struct File {
    const char* name;
    QByteArray bytes;
    bool refused;
  };
  const File files[] = {
      {"empty.jpg", {}, true},
      {"text_jpg.jpg", "Not a picture at all.\n", true},
      {"text_png.png", "\x89PNG but then nothing of the sort", true},
      {"huge_png.png", ForgedPng(100000, 100000), true},
      {"huge_jpg.jpg", ForgedJpeg(65535, 65535), true},
      {"huge_bmp.bmp", ForgedBmp(100000, 100000), true},
      {"huge_gif.gif", ForgedGif(65535, 65535), true},
      {"huge_tif.tif", ForgedTiff(100000, 100000), true},
      {"over_limit.png", LargeBlackPng(20001, 10000), true},
      {"cut_jpg.jpg", jpg.left(jpg.size() / 2), true},
      {"cut_png.png", png.left(png.size() * 3 / 4), true},
      {"cut_bmp.bmp", bmp.left(bmp.size() - 1), true},
      {"cut_gif.gif", gif.left(gif.size() / 2), true},
      {"cut_tif.tif", tif.left(tif.size() / 2), true},
      {"scans.jpg", ManyScanJpeg(Pattern(64, 64), 5000), true},
      {"frames.gif", ManyFrameGif(20000, 48, 36), false},
      {"folder.jpg/inner.png", png, false},
      {"zz_good.png", png, false},
      {"tall.png", Encode(Pattern(1, 3000), "png"), false},  // extreme sides for every size rule
      {"wide.jpg", Encode(Pattern(3000, 1), "jpg"), false},
      {"dot.bmp", Encode(Pattern(1, 1), "bmp"), false},
  };
  Expectations expected;
  for (const File& f : files) {
    WriteBytes(src + '/' + f.name, f.bytes);
    expected.insert(src + '/' + f.name, f.refused);
  }
  return expected;
}

QByteArray Hash(const QString& path) {
  return QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha1);
}

QStringList HashesBelow(const QString& dir) {
  QStringList hashes;
  for (const QString& f : FilesBelow(dir)) hashes << QString::fromLatin1(Hash(dir + '/' + f).toHex());
  hashes.sort();
  return hashes;
}

void RunAndCheck(const JobCase& job, const QString& src, const QString& out, const Expectations& expected) {
  const QStringList before = job.inPlace ? HashesBelow(src) : QStringList();
  QHash<QString, QSize> sizes;
  for (auto it = expected.begin(); it != expected.end(); ++it)
    sizes.insert(it.key(), imaging::Source::FromFile(it.key()).Size());

  ScriptedUi ui;
  ui.overwrite = {{true, true}};
  vorlanta::jobs::JobOutcome outcome{};
  RunBounded(job.name, 900s, [&] { outcome = job.run(ListWithSubfolders(src), out, ui, {}); });
  ASSERT_EQ(outcome, vorlanta::jobs::JobOutcome::Finished) << qPrintable(ui.MessageTexts().join('\n'));
  ASSERT_EQ(ui.messages.size(), 1u) << qPrintable(ui.MessageTexts().join('\n'));  // the closing message only

  QHash<QString, bool> results;
  for (const QString& line : ui.lines) {
    const auto parsed = ParseLine(job, line);
    ASSERT_TRUE(parsed) << "not a result line: " << qPrintable(line);
    const QString path = QDir::cleanPath(parsed->path);
    EXPECT_FALSE(results.contains(path)) << "two lines for " << qPrintable(path);
    results.insert(path, parsed->succeeded);
  }
  EXPECT_EQ(results.size(), expected.size());

  int tried = 0, processed = 0, refused = 0, written = 0;
  QSet<QString> copiedDamaged;  // copies of damaged sources, as damaged as they are
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    const QString& source = it.key();
    ++tried;
    ASSERT_TRUE(results.contains(source)) << "no line for " << qPrintable(source);
    const bool succeeded = results.value(source);
    const std::optional<QSize> size = it.value() ? std::nullopt : job.outputSize(sizes.value(source));
    processed += succeeded;
    refused += !succeeded;
    if (job.inPlace) {
      EXPECT_TRUE(succeeded) << qPrintable(source);
      continue;
    }
    const QFileInfo info(source);
    const QString output = QDir(out).filePath(QDir(src).relativeFilePath(info.absolutePath()) + '/' +
                                              job.outputName(info.fileName()));
    const bool mayCopy = job.copies && !(job.copiesOnlyPictures && it.value());
    if (const std::optional<bool> copied =
            mayCopy ? job.copies(info.fileName(), sizes.value(source)) : std::nullopt) {
      EXPECT_EQ(succeeded, *copied) << qPrintable(source);
      ++written;
      EXPECT_EQ(Hash(output), Hash(source)) << "not a copy: " << qPrintable(output);
      if (it.value()) copiedDamaged.insert(QDir::cleanPath(output));
      continue;
    }
    if (!size) {
      EXPECT_FALSE(succeeded) << "a success line for " << qPrintable(source);
      EXPECT_FALSE(QFileInfo::exists(output)) << "an output for " << qPrintable(source);
      continue;
    }
    EXPECT_TRUE(succeeded) << "a failure line for " << qPrintable(source);
    ++written;
    const imaging::Picture made = imaging::Load(output);
    EXPECT_FALSE(made.IsNull()) << "no whole output for " << qPrintable(source);
    EXPECT_EQ(made.Size(), *size) << qPrintable(output);
  }
  std::printf("%s: files tried %d, processed %d, refused cleanly %d\n", job.name, tried, processed, refused);

  if (job.inPlace) {
    EXPECT_EQ(HashesBelow(src), before) << "the rename lost or changed a file";
    EXPECT_TRUE(TemporariesBelow(src).isEmpty());
    return;
  }
  EXPECT_EQ(FilesBelow(out).size(), written) << qPrintable(FilesBelow(out).join('\n'));
  EXPECT_EQ(TemporariesBelow(out), QStringList());
  QStringList damaged;
  for (const QString& file : DamagedPicturesBelow(out))
    if (!copiedDamaged.contains(QDir(out).filePath(file))) damaged << file;
  EXPECT_EQ(damaged, QStringList());
}

class EveryJob : public ::testing::TestWithParam<const char*> {};

std::vector<const char*> JobNames() {
  std::vector<const char*> names;
  for (const JobCase& job : AllJobs()) names.push_back(job.name);
  return names;
}

}  // namespace

TEST_P(EveryJob, CodecTestFiles) {
  if (SharedTestdataDir().isEmpty()) GTEST_SKIP() << "no ../shared/testdata";
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(out);
  const Expectations expected = CopySharedTestdata(src);
  RunAndCheck(JobNamed(GetParam()), src, out, expected);
}

TEST_P(EveryJob, DamagedAndForgedFiles) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(out);
  const Expectations expected = MakeHostileFolder(src);
  RunAndCheck(JobNamed(GetParam()), src, out, expected);
}

// Under every photo choice (each takes other paths: turned or stored decodes, copies edited to
// strip what the run leaves out) a damaged or forged file still ends in its line, and the run in its
// closing message, with no temporary left behind.
TEST_P(EveryJob, DamagedAndForgedFilesUnderEveryPhotoChoice) {
  const JobCase& job = JobNamed(GetParam());
  for (int choice = 0; choice < 3; ++choice) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out");
    QDir().mkpath(out);
    const Expectations expected = MakeHostileFolder(src);
    vorlanta::jobs::RunOptions options;
    options.photo.applyOrientation = choice != 0;
    options.photo.keepMetadata = choice != 1;
    options.photo.stripGps = choice == 2;
    ScriptedUi ui;
    ui.overwrite = {{true, true}};
    vorlanta::jobs::JobOutcome outcome{};
    RunBounded(job.name, 900s, [&] { outcome = job.run(ListWithSubfolders(src), out, ui, options); });
    ASSERT_EQ(outcome, vorlanta::jobs::JobOutcome::Finished) << job.name << " choice " << choice;
    EXPECT_EQ(ui.lines.size(), size_t(expected.size())) << job.name << " choice " << choice;
    EXPECT_EQ(TemporariesBelow(out), QStringList()) << job.name << " choice " << choice;
    EXPECT_EQ(TemporariesBelow(src), QStringList()) << job.name << " choice " << choice;
  }
}

// The same files through each subcommand of vorlanta-batch: the process ends by itself with a line
// per picture, and leaves no temporary file and no damaged picture that is not a byte copy of a
// damaged source.
TEST(CommandLine, EverySubcommandOverCodecTestFiles) {
  if (SharedTestdataDir().isEmpty()) GTEST_SKIP() << "no ../shared/testdata";
  struct Case {
    const char* job;  // whose texts the lines carry
    QStringList arguments;
  };
  const Case cases[] = {
      {"PercentFast", {"percent", "--width", "30", "--height", "40", "--fast"}},
      {"PixelFill", {"pixel", "--width", "33", "--height", "21", "--mode", "fill"}},
      {"WidthOrHeight", {"worh", "--height", "17"}},
      {"ConvertGif", {"convert", "--to", "gif"}},
      {"Crop", {"crop", "--left", "3", "--bottom", "2"}},
      {"WatermarkText", {"watermark", "--text", "Vorlanta", "--x", "1", "--y", "1", "--opacity", "50"}},
      {"Rename", {"rename", "--name", "n", "--random"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out");
    QDir().mkpath(out);
    const Expectations expected = CopySharedTestdata(src);
    QSet<QByteArray> sourceHashes;
    for (auto it = expected.begin(); it != expected.end(); ++it) sourceHashes.insert(Hash(it.key()));
    QStringList arguments = c.arguments + QStringList{"--subfolders"};
    if (c.arguments.first() != "rename") arguments << "--out" << out;
    const BatchResult run = Batch(arguments << src, Limited(900));
    EXPECT_FALSE(run.crashed || run.timedOut) << c.job;
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << c.job << ": " << qPrintable(run.err);
    const JobCase& job = JobNamed(c.job);
    int lines = 0;
    for (const QString& line : run.Lines()) lines += ParseLine(job, line).has_value();
    EXPECT_EQ(lines, expected.size()) << c.job;
    const QString written = c.arguments.first() == "rename" ? src : out;
    EXPECT_EQ(TemporariesBelow(written), QStringList()) << c.job;
    for (const QString& file : DamagedPicturesBelow(written))
      EXPECT_TRUE(sourceHashes.contains(Hash(QDir(written).filePath(file))))
          << c.job << ": " << qPrintable(file);
  }
}

// Named pipes and links to devices, named like pictures: every job that reads or copies pictures
// fails them at once instead of waiting for a writer or reading forever.
TEST(CommandLine, PipesAndDevicesFailWithoutWaiting) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(src);
  QDir().mkpath(out);
  ASSERT_EQ(::mkfifo(QFile::encodeName(src + "/pipe.png").constData(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(src + "/zero.jpg").constData()), 0);
  const QList<QStringList> jobs{{"percent", "--width", "50", "--height", "50"},
                                {"pixel", "--width", "9", "--height", "9", "--fast"},
                                {"worh", "--width", "33"},
                                {"convert", "--to", "png"},
                                {"convert", "--to", "jpg"},
                                {"crop", "--left", "1"},
                                {"watermark", "--picture", src + "/pipe.png", "--x", "1", "--y", "1"},
                                {"watermark", "--text", "x", "--x", "1", "--y", "1"}};
  for (const QStringList& job : jobs) {
    const BatchResult run = Batch(job + QStringList{"--out", out, src}, Limited(60));
    EXPECT_FALSE(run.timedOut || run.crashed) << qPrintable(job.join(' '));
    EXPECT_NE(run.exitCode, 0) << qPrintable(job.join(' '));
    EXPECT_EQ(FilesBelow(out), QStringList()) << qPrintable(job.join(' '));
  }
}

// A picture at the pixel limit goes through a job; one row more fails with its line, and the job
// goes on to the next picture.
TEST(PixelLimit, JobAtAndOverTheLimit) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out");
  QDir().mkpath(out);
  const quint32 width = 20000, height = quint32(imaging::kMaxPixels / width);
  WriteBytes(src + "/a_at.png", LargeBlackPng(width, height));
  WriteBytes(src + "/b_over.png", LargeBlackPng(width, height + 1));
  WriteBytes(src + "/c_small.png", Encode(Pattern(40, 20), "png"));
  ScriptedUi ui;
  vorlanta::jobs::PercentValues values;
  values.width = values.height = QStringLiteral("1");
  values.fast = true;
  values.output.folder = out;
  RunBounded("job at the pixel limit", 900s, [&] {
    vorlanta::jobs::RunPercentJob(vorlanta::jobs::ReadSourceList(src, {}, false), values, ui);
  });
  const QString made = QStringLiteral("创建缩略图成功！"), notMade = QStringLiteral("创建缩略图失败！");
  EXPECT_EQ(ui.lines, (QStringList{src + "/a_at.png" + made, src + "/b_over.png" + notMade,
                                   src + "/c_small.png" + notMade}));  // 1 % of 20 rows is none
  EXPECT_EQ(imaging::Load(out + "/a_at_s.png").Size(), QSize(200, 100));
  EXPECT_EQ(FilesBelow(out), QStringList{"a_at_s.png"});
}

INSTANTIATE_TEST_SUITE_P(Robust, EveryJob, ::testing::ValuesIn(JobNames()),
                         [](const ::testing::TestParamInfo<const char*>& info) { return info.param; });
