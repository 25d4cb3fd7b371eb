// A job run on many render threads must be indistinguishable from a run on one: the same files
// with the same bytes, the same result lines in the same order, the same prompts.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <functional>

#include "jobs/Jobs.h"

namespace vorlanta::jobs {
namespace {

// Answers every prompt from a script keyed by the output's path below the root, and records
// what a person would have seen, with the root written as "~".
class RecordingUi : public JobUi {
 public:
  RecordingUi(QString root, QMap<QString, bool> answers)
      : root_(std::move(root)), answers_(std::move(answers)) {}

  void ShowMessage(const QString& text, MessageIcon, const FieldRef&) override {
    seen.push_back("message " + Rel(text));
  }
  bool AskYesNo(const QString& text) override {
    seen.push_back("question " + Rel(text));
    return true;
  }
  bool AskOverwrite(const QString& outputPath, bool& noHint) override {
    const QString rel = Rel(outputPath);
    seen.push_back("overwrite? " + rel);
    noHint = false;
    return answers_.value(rel, true);
  }
  void BeginResults(bool) override { seen.push_back("begin"); }
  void AddResultLine(const QString& line) override { seen.push_back(Rel(line)); }

  QStringList seen;

 private:
  QString Rel(QString text) const { return text.replace(root_, QStringLiteral("~")); }
  QString root_;
  QMap<QString, bool> answers_;
};

// Large pictures make a careless pool's races show: their calls are still running when later
// calls on the same paths come.
constexpr int kLargeScale = 8;

// A small picture whose content and size depend on n, so that the render calls take unequal
// times and finish out of order.
QImage MakePicture(int n, int scale = 1) {
  const int w = (24 + (n * 37) % 180) * scale, h = (20 + (n * 53) % 140) * scale;
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb((x * 7 + n * 13) & 255, (y * 5 + n * 29) & 255, (x * y + n) & 255));
  return image;
}

void Write(const QString& path, int n, int scale = 1) {
  QDir().mkpath(QFileInfo(path).path());
  ASSERT_TRUE(MakePicture(n, scale).save(path)) << path.toStdString();
}

// Every file below root, by relative path, with its bytes.
QMap<QString, QByteArray> Snapshot(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    files.insert(QDir(root).relativeFilePath(path), file.readAll());
  }
  return files;
}

struct Scenario {
  const char* name;
  // Fills the tree below root; returns the list's folder and the output folder.
  std::function<void(const QString& root, QString& source, QString& output)> build;
  bool subfolders;
  QMap<QString, bool> answers;
  std::function<JobOutcome(const SourceList&, const QString& output, JobUi&, const RunOptions&)> run;
};

struct Outcome {
  QMap<QString, QByteArray> files;
  QStringList seen;
};

Outcome RunOnce(const Scenario& s, int threads) {
  QTemporaryDir dir;
  const QString root = dir.path();
  QString source, output;
  s.build(root, source, output);
  RecordingUi ui(root, s.answers);
  const SourceList list = ReadSourceList(source, TypeFilter(), s.subfolders);
  RunOptions options;
  options.threads = threads;
  EXPECT_EQ(s.run(list, output, ui, options), JobOutcome::Finished);
  return {Snapshot(root), ui.seen};
}

JobOutcome Percent(const SourceList& list, const QString& output, JobUi& ui, const RunOptions& options) {
  PercentValues values;
  values.width = values.height = QStringLiteral("60");
  values.output.folder = output;
  return RunPercentJob(list, values, ui, options);
}

JobOutcome ConvertToJpg(const SourceList& list, const QString& output, JobUi& ui, const RunOptions& options) {
  ConvertValues values;
  values.target = imaging::Format::Jpeg;
  values.output.folder = output;
  return RunConvertJob(list, values, ui, options);
}

// Pictures whose outputs collide: a.jpg and a.png both become out/a.jpg, in list order, so the
// second meets the first one's output and fails. The same in a sub-folder, where c.bmp meets an
// output that was there before, answered "否".
void BuildCollisions(const QString& root, QString& source, QString& output) {
  source = root + "/pics";
  output = root + "/out";
  for (int i = 0; i < 16; ++i) Write(QString("%1/k%2.png").arg(source).arg(i, 2, 10, QChar('0')), i);
  Write(source + "/a.jpg", 60, kLargeScale);
  Write(source + "/a.png", 61);
  Write(source + "/trip/b.jpg", 62);
  Write(source + "/trip/b.png", 63, kLargeScale);
  Write(source + "/trip/c.bmp", 64);
  Write(output + "/k05.jpg", 65);     // existing before the job, answered "是"
  Write(output + "/trip/c.jpg", 66);  // answered "否"
}

// Many pictures at the top, a tree of sub-folders, and existing outputs that bring up the prompt.
void BuildTree(const QString& root, QString& source, QString& output) {
  source = root + "/pics";
  output = root + "/out";
  for (int i = 0; i < 24; ++i)
    Write(QString("%1/p%2.%3").arg(source).arg(i, 2, 10, QChar('0')).arg(i % 3 ? "jpg" : "png"), i);
  Write(source + "/trip/a.jpg", 30);
  Write(source + "/trip/b.png", 31);
  Write(source + "/trip/day1/c.jpg", 32);
  Write(source + "/trip/day1/deeper/d.jpg", 33);
  Write(source + "/zoo/e.bmp", 34);
  Write(output + "/p03_s.jpg", 40);          // answered "是": replaced
  Write(output + "/p07_s.jpg", 41);          // answered "否": kept
  Write(output + "/trip/day1/c_s.jpg", 42);  // inside a walk, answered "是"
}

// The output folder is the source folder: a.jpg would write a_s.jpg, which is itself an item read
// later in the list (a_s.jpg -> a_s_s.jpg), so a.jpg fails and a_s.jpg is read as it was. a.jpg
// is large, so that a careless pool would still be at it when a_s.jpg is read.
void BuildInPlace(const QString& root, QString& source, QString& output) {
  source = output = root + "/pics";
  for (int i = 0; i < 12; ++i) Write(QString("%1/q%2.jpg").arg(source).arg(i, 2, 10, QChar('0')), i);
  Write(source + "/a.jpg", 50, kLargeScale);
  Write(source + "/a_s.jpg", 51);
  Write(source + "/a_s_s.png", 52);  // a PNG of another name: untouched, its own item
}

TEST(ThreadedRun, ManyThreadsWriteAndReportExactlyAsOne) {
  const Scenario scenarios[] = {
      {"tree", BuildTree, true, {{"~/out/p07_s.jpg", false}}, Percent},
      {"in place", BuildInPlace, false, {}, Percent},
      {"colliding outputs", BuildCollisions, true, {{"~/out/trip/c.jpg", false}}, ConvertToJpg},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const Outcome one = RunOnce(s, 1);
    const Outcome many = RunOnce(s, 8);
    EXPECT_EQ(many.seen, one.seen);
    EXPECT_EQ(many.files.keys(), one.files.keys());
    for (auto it = one.files.cbegin(); it != one.files.cend(); ++it)
      EXPECT_TRUE(many.files.value(it.key()) == it.value()) << it.key().toStdString() << " differs";
    if (!s.answers.isEmpty()) EXPECT_GT(one.seen.filter("overwrite? ").size(), 0);
    // Each scripted "否" was met, and the line of its file reports the failure.
    for (auto it = s.answers.cbegin(); it != s.answers.cend(); ++it) {
      const int prompt = int(one.seen.indexOf("overwrite? " + it.key()));
      ASSERT_GE(prompt, 0) << it.key().toStdString();
      ASSERT_LT(prompt + 1, one.seen.size());
      EXPECT_FALSE(one.seen[prompt + 1].endsWith(QStringLiteral("成功！")))
          << one.seen[prompt + 1].toStdString();
    }
  }
}

TEST(ThreadedRun, NoOutputReplacesAnotherItemOrAnEarlierOutput) {
  const Scenario inPlace{"in place", BuildInPlace, false, {}, Percent};
  for (int threads : {1, 8}) {
    const Outcome run = RunOnce(inPlace, threads);
    // a_s_s.jpg is the thumbnail of a_s.jpg as it was (60 %), and a.jpg's line says it failed.
    QImage thumb;
    ASSERT_TRUE(thumb.loadFromData(run.files.value("pics/a_s_s.jpg")));
    const QSize old = MakePicture(51).size();
    EXPECT_EQ(thumb.size(), QSize(old.width() * 60 / 100, old.height() * 60 / 100)) << threads;
    EXPECT_TRUE(run.seen.contains(QStringLiteral("~/pics/a.jpg创建缩略图失败！")));
    EXPECT_TRUE(run.seen.filter("overwrite? ").isEmpty());
  }
  const Scenario collisions{
      "colliding outputs", BuildCollisions, true, {{"~/out/trip/c.jpg", false}}, ConvertToJpg};
  for (int threads : {1, 8}) {
    const Outcome run = RunOnce(collisions, threads);
    // The first of two pictures with one output name keeps it: a.jpg's copy, b.jpg's conversion.
    EXPECT_EQ(run.files.value("out/a.jpg"), run.files.value("pics/a.jpg")) << threads;
    EXPECT_TRUE(run.seen.contains(QStringLiteral("~/pics/a.png没有进行类型转换！")));
    EXPECT_TRUE(run.seen.contains(QStringLiteral("~/pics/trip/b.png没有进行类型转换！")));
    QImage b;
    ASSERT_TRUE(b.loadFromData(run.files.value("out/trip/b.jpg")));
    EXPECT_EQ(b.size(), MakePicture(62).size());
    EXPECT_EQ(run.seen.filter("overwrite? "),
              (QStringList{"overwrite? ~/out/trip/c.jpg", "overwrite? ~/out/k05.jpg"}));
  }
}

}  // namespace
}  // namespace vorlanta::jobs
