// Links swapped into the folders of a running job, at the moment between the job's check of an
// output and its save (the overwrite prompt, answered by the test): no save, no mode change and no
// folder step goes through a link, so the files a link names keep their bytes and their modes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "HostileFiles.h"
#include "JobHarness.h"
#include "OutputChecks.h"
#include "imaging/Source.h"
#include "jobs/Jobs.h"
#include "support/Files.h"
#include "support/ScriptedUi.h"

namespace jobs = vorlanta::jobs;
using namespace vorlanta::testing;

namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

void Link(const QString& target, const QString& at) {
  QFile::remove(at);
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
}

// Answers "是" to every prompt, after doing what swap does to the output asked about.
class SwappingUi : public ScriptedUi {
 public:
  std::function<void(const QString& output)> swap;
  bool AskOverwrite(const QString& outputPath, bool& noHint) override {
    prompts.push_back(outputPath);
    if (swap) swap(outputPath);
    noHint = false;
    return true;
  }
};

// Files outside the job's folders, read-only, that links will name.
struct Outside {
  explicit Outside(const QString& at) : folder(at) {
    QDir().mkpath(folder);
    for (const char* name : {"secret.png", "secret.jpg"}) {
      const QString path = QDir(folder).filePath(name);
      Pattern(24, 16).save(path);
      bytes.insert(path, ReadBytes(path));
      ::chmod(QFile::encodeName(path).constData(), 0444);
    }
  }
  void ExpectUntouched() const {
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it) {
      EXPECT_EQ(ReadBytes(it.key()), it.value()) << qPrintable(it.key());
      EXPECT_EQ(ModeOf(it.key()), 0444u) << qPrintable(it.key());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
              bytes.size());
  }
  QString Secret(const QString& like) const {
    return QDir(folder).filePath(like.endsWith(QLatin1String(".jpg")) ? "secret.jpg" : "secret.png");
  }
  QString folder;
  QHash<QString, QByteArray> bytes;
};

}  // namespace

// Marking in place (output = source): each source is swapped for a link to a read-only file
// outside once the job has asked about it. The link is replaced by a marked picture; the file it
// named stays as it was, mode included.
TEST(Links, SwappedInForAnInPlaceSource) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src");
  QDir().mkpath(src);
  Pattern(40, 30).save(QDir(src).filePath("a.jpg"));
  Pattern(40, 30).save(QDir(src).filePath("b.png"));
  const Outside outside(dir.filePath("outside"));

  SwappingUi ui;
  ui.swap = [&](const QString& output) { Link(outside.Secret(output), output); };
  jobs::WatermarkValues values;
  values.x = values.y = QStringLiteral("1");
  values.text = QStringLiteral("x");
  values.font.family = QStringLiteral("DejaVu Sans");
  values.output.folder = src;
  values.output.affix.clear();
  EXPECT_EQ(jobs::RunWatermarkJob(jobs::ReadSourceList(src, {}, false), values, ui),
            jobs::JobOutcome::Finished);

  EXPECT_EQ(ui.prompts.size(), 2);
  outside.ExpectUntouched();
  for (const char* name : {"a.jpg", "b.png"}) {
    const QString path = QDir(src).filePath(name);
    EXPECT_FALSE(QFileInfo(path).isSymLink()) << name;
  }
}

// For every job that writes outputs: one output name is a link before the job starts, another
// becomes one after its prompt. With "是" each link is replaced by the output; with "否" the job
// fails them and leaves the links. The files they name never change.
TEST(Links, AtAnOutputName) {
  for (const JobCase& job : AllJobs()) {
    if (job.inPlace) continue;
    for (const bool replace : {true, false}) {
      SCOPED_TRACE(std::string(job.name) + (replace ? ", replacing" : ", not replacing"));
      QTemporaryDir dir;
      const QString src = dir.filePath("src"), out = dir.filePath("out");
      QDir().mkpath(src);
      QDir().mkpath(out);
      Pattern(40, 30).save(QDir(src).filePath("a.png"));
      Pattern(40, 30).save(QDir(src).filePath("b.jpg"));
      const Outside outside(dir.filePath("outside"));
      const QString swapped = QDir(out).filePath(job.outputName("a.png"));
      const QString linked = QDir(out).filePath(job.outputName("b.jpg"));
      Pattern(8, 8).save(swapped, "PNG");
      Link(outside.Secret(linked), linked);

      SwappingUi ui;
      ui.swap = [&](const QString& output) {
        if (output == swapped) Link(outside.Secret(swapped), swapped);
      };
      ScriptedUi refusing;
      refusing.overwrite = {{false, false}, {false, false}};
      jobs::JobUi& used = replace ? static_cast<jobs::JobUi&>(ui) : refusing;
      job.run(jobs::ReadSourceList(src, {}, false), out, used, {});

      const QStringList& lines = replace ? ui.lines : refusing.lines;
      ASSERT_EQ(lines.size(), 2);
      outside.ExpectUntouched();
      if (replace) {
        EXPECT_TRUE(lines[0].endsWith(job.success) && lines[1].endsWith(job.success))
            << qPrintable(lines.join('\n'));
        for (const QString& output : {swapped, linked}) {
          EXPECT_FALSE(QFileInfo(output).isSymLink()) << qPrintable(output);
          EXPECT_FALSE(vorlanta::imaging::Load(output).IsNull()) << qPrintable(output);
        }
      } else {
        EXPECT_TRUE(lines[0].endsWith(job.failure) && lines[1].endsWith(job.failure))
            << qPrintable(lines.join('\n'));
        EXPECT_TRUE(QFileInfo(linked).isSymLink());
      }
    }
  }
}

// A folder of the output tree that is a link to a folder outside gets no output: its pictures fail
// with the folder message. One that becomes a link after the job has entered it gets the outputs
// in the folder that the job entered, wherever it was moved within the tree; none outside.
TEST(Links, AFolderLinkInTheOutputTreeGetsNoOutput) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src"), out = dir.filePath("out"), away = dir.filePath("away");
  for (const char* name : {"linked/x.png", "linked/y.png", "swapped/z.png", "swapped/w.png"}) {
    QDir().mkpath(QFileInfo(QDir(src).filePath(name)).absolutePath());
    Pattern(40, 30).save(QDir(src).filePath(name));
  }
  QDir().mkpath(away);
  QDir().mkpath(out + "/swapped");
  Link(away, out + "/linked");
  Pattern(8, 8).save(out + "/swapped/w_s.png");

  SwappingUi ui;
  ui.swap = [&](const QString& output) {
    if (output != out + "/swapped/w_s.png") return;
    ASSERT_TRUE(QDir().rename(out + "/swapped", out + "/moved"));
    Link(away, out + "/swapped");
  };
  jobs::PercentValues values;
  values.width = values.height = QStringLiteral("50");
  values.output.folder = out;
  EXPECT_EQ(jobs::RunPercentJob(ListWithSubfolders(src), values, ui, jobs::RunOptions{}),
            jobs::JobOutcome::Finished);

  EXPECT_TRUE(QDir(away).isEmpty()) << qPrintable(FilesBelow(away).join(' '));
  const QString made = QStringLiteral("创建缩略图成功！"), failed = QStringLiteral("创建缩略图失败！");
  EXPECT_EQ(ui.lines, (QStringList{src + "/linked/x.png" + failed, src + "/linked/y.png" + failed,
                                   src + "/swapped/w.png" + made, src + "/swapped/z.png" + made}));
  EXPECT_EQ(ui.MessageTexts().filter(QStringLiteral("不能新建目录:")).size(), 2);
  EXPECT_EQ(FilesBelow(out + "/moved"), (QStringList{"w_s.png", "z_s.png"}));
  EXPECT_EQ(vorlanta::imaging::Load(out + "/moved/w_s.png").Size(), QSize(20, 15));
}
