// The run's choices from the command line: statuses in the lines and the JSON, and exit codes.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>

#include "support/Batch.h"
#include "support/TestPictures.h"

namespace vorlanta {
namespace {

using testing::Batch;
using testing::ReadBytes;
using testing::WriteBytes;
using testing::WritePicture;
using Result = testing::BatchResult;

// One object per non-empty line, in output order, so a closing newline adds no extra entry. A line
// that is no JSON object still takes its place as an empty object: the count stays right and the
// checks of its fields fail instead.
QVector<QJsonObject> JsonLines(const QString& out) {
  QVector<QJsonObject> objects;
  for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    objects.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
  return objects;
}

// Maps each file's full path to its bytes, so that comparing two of these maps shows a file added,
// removed, renamed or changed, but not one rewritten with the same bytes. Hidden and system
// entries are listed too, so a leftover temporary file would show. A root that does not exist
// gives an empty map.
QMap<QString, QByteArray> Files(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, ReadBytes(path));
  }
  return files;
}

// Each test gets its own temporary folder with src/a.png (40x20) and src/b.jpg (30x10). The out
// folder is left uncreated, so the first job that really writes there must pass --create-output,
// and a dry run can be checked by the folder's absence.
class RunChoicesCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WritePicture(Src("a.png"), QSize(40, 20)));
    ASSERT_TRUE(WritePicture(Src("b.jpg"), QSize(30, 10)));
  }
  // Without a name this gives the folder itself with a closing slash, which is how the tests pass
  // it as a job's source.
  QString Src(const QString& name = QString()) const { return dir_.filePath(QStringLiteral("src/") + name); }
  QString Out(const QString& name = QString()) const { return dir_.filePath(QStringLiteral("out/") + name); }
  // A job that halves both sides, with the options under test placed before the source folder.
  // a.png of 40x20 becomes a_s.png of 20x10. --create-output is not included, because some tests
  // depend on its absence.
  QStringList Percent(const QStringList& more) const {
    return QStringList{"percent", "--width", "50", "--height", "50", "--out", Out()} + more +
           QStringList{Src()};
  }
  QTemporaryDir dir_;
};

// The steps build on one another: the first run makes the outputs, the plain rerun shows that they
// are refused by default, and the skipping reruns are then compared with the snapshot taken after
// the first.
TEST_F(RunChoicesCli, RerunWithSkipExistingWritesNothingAndExitsZero) {
  ASSERT_EQ(Batch(Percent({"--create-output"})).exitCode, 0);
  const QMap<QString, QByteArray> written = Files(Out());
  ASSERT_EQ(written.size(), 2);
  EXPECT_EQ(Batch(Percent({})).exitCode, 1);  // without it, an existing output fails its picture
  const Result lines = Batch(Percent({"--skip-existing"}));
  EXPECT_EQ(lines.exitCode, 0) << lines.err.toStdString();
  EXPECT_EQ(lines.err, QString());
  ASSERT_EQ(lines.Lines().size(), 3);  // two pictures and the final message
  EXPECT_TRUE(lines.Lines()[0].contains(Out("a_s.png"))) << lines.Lines()[0].toStdString();
  const Result json = Batch(Percent({"--skip-existing", "--json"}));
  EXPECT_EQ(json.exitCode, 0);
  const QVector<QJsonObject> objects = JsonLines(json.out);
  ASSERT_EQ(objects.size(), 3);
  // A skipped picture has its own status and a null reason, since it counts neither as written nor
  // as failed. That is why the summary below has exists 2 and failed 0.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(objects[i]["status"].toString(), "exists");
    EXPECT_TRUE(objects[i]["reason"].isNull());
  }
  EXPECT_EQ(objects[0]["output"].toString(), Out("a_s.png"));
  EXPECT_EQ(objects[2]["summary"].toObject()["exists"].toInt(), 2);
  EXPECT_EQ(objects[2]["summary"].toObject()["failed"].toInt(), 0);
  EXPECT_EQ(Files(Out()), written);
  // A failure among skipped outputs still fails the run.
  ASSERT_TRUE(WriteBytes(Src("c.gif"), "GIF89a broken"));
  // The broken GIF has no output to skip, so it is tried and fails. The two pictures skipped
  // beside it must not turn the exit code back to 0.
  EXPECT_EQ(Batch(Percent({"--skip-existing"})).exitCode, 1);
}

TEST_F(RunChoicesCli, DryRunWritesNothingAndPlansEachOutput) {
  ASSERT_TRUE(WriteBytes(Src("c.gif"), "GIF89a broken"));
  // Taken over the whole temporary folder and after c.gif is added, so a file that the dry run
  // left anywhere in it, not just under out, would break the comparison below.
  const QMap<QString, QByteArray> before = Files(dir_.path());
  const Result r = Batch(Percent({"--dry-run", "--json"}));  // no --create-output: none is needed
  EXPECT_EQ(r.exitCode, 1);                                  // the broken picture would fail
  EXPECT_FALSE(QFileInfo::exists(Out()));
  EXPECT_EQ(Files(dir_.path()), before);
  const QVector<QJsonObject> objects = JsonLines(r.out);
  // Three pictures and the summary. The pictures are then looked up by file name, so the checks do
  // not depend on the order of the lines.
  ASSERT_EQ(objects.size(), 4);
  QMap<QString, QJsonObject> bySource;
  for (int i = 0; i < 3; ++i)
    bySource.insert(QFileInfo(objects[i]["source"].toString()).fileName(), objects[i]);
  const QJsonObject a = bySource.value("a.png");
  EXPECT_EQ(a["status"].toString(), "planned");
  EXPECT_EQ(a["output"].toString(), Out("a_s.png"));
  // Half of the 40x20 source. The size planned is that of the output, not of the source.
  EXPECT_EQ(a["width"].toInt(), 20);
  EXPECT_EQ(a["height"].toInt(), 10);
  EXPECT_EQ(a["type"].toString(), "png");
  EXPECT_GT(a["bytes"].toInt(), 0);
  EXPECT_EQ(bySource.value("b.jpg")["type"].toString(), "jpeg");
  EXPECT_EQ(bySource.value("c.gif")["status"].toString(), "failed");
  EXPECT_EQ(bySource.value("c.gif")["reason"].toString(), "not-a-picture");
  // a.png and b.jpg are planned; c.gif counts as failed, which is also why the dry run exits with
  // 1.
  EXPECT_EQ(objects[3]["summary"].toObject()["planned"].toInt(), 2);

  // The lines name the output, its size and type; the sizes are those the run then writes.
  const Result lines = Batch(Percent({"--dry-run"}));
  EXPECT_TRUE(
      lines.out.contains(Out("a_s.png") + QStringLiteral("（20×10，PNG，%1 字节）").arg(a["bytes"].toInt())))
      << lines.out.toStdString();
  // The exit code is 1 again because c.gif is still there, yet the two good pictures are written.
  // The size of a_s.png on disk must then equal the byte count the dry run gave, so the plan has
  // to come from the same encoding as the run.
  ASSERT_EQ(Batch(Percent({"--create-output"})).exitCode, 1);
  EXPECT_EQ(QFileInfo(Out("a_s.png")).size(), a["bytes"].toInt());
}

// The same three choices as for percent, in the order that needs no cleaning up: the dry run
// leaves no folder, the real run creates it, and the skipping run finds its outputs there.
TEST_F(RunChoicesCli, ARecipeTakesTheRunChoicesToo) {
  const QString recipe = dir_.filePath("half.json");
  ASSERT_TRUE(WriteBytes(recipe, R"({"steps": [{"resize": {"percent": 50}}], "output": {"type": "webp"}})"));
  const Result dry = Batch({"run", recipe, "--out", Out(), "--dry-run", "--json", Src()});
  EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Out()));
  const QVector<QJsonObject> planned = JsonLines(dry.out);
  ASSERT_EQ(planned.size(), 3);
  EXPECT_EQ(planned[0]["status"].toString(), "planned");
  EXPECT_EQ(planned[0]["type"].toString(), "webp");
  ASSERT_EQ(Batch({"run", recipe, "--out", Out(), "--create-output", Src()}).exitCode, 0);
  const QMap<QString, QByteArray> written = Files(Out());
  EXPECT_EQ(written.size(), 2);
  const Result again = Batch({"run", recipe, "--out", Out(), "--skip-existing", "--json", Src()});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(JsonLines(again.out)[0]["status"].toString(), "exists");
  // Only the first line's status is checked above; the unchanged map covers both outputs.
  EXPECT_EQ(Files(Out()), written);
}

// With --name the numbers start at 0 and each file keeps its extension: a.png becomes pic0.png and
// b.jpg becomes pic1.jpg. The dry run has to come first, because the real run takes the source
// names away.
TEST_F(RunChoicesCli, RenameJsonGivesTheNewNameAndADryRunRenamesNothing) {
  const Result dry = Batch({"rename", "--name", "pic", "--dry-run", "--json", Src()});
  EXPECT_EQ(dry.exitCode, 0);
  QVector<QJsonObject> objects = JsonLines(dry.out);
  ASSERT_EQ(objects.size(), 3);
  EXPECT_EQ(objects[0]["status"].toString(), "planned");
  EXPECT_EQ(objects[0]["output"].toString(), Src("pic0.png"));
  EXPECT_TRUE(QFileInfo::exists(Src("a.png")));
  EXPECT_FALSE(QFileInfo::exists(Src("pic0.png")));

  const Result run = Batch({"rename", "--name", "pic", "--json", Src()});
  EXPECT_EQ(run.exitCode, 0);
  objects = JsonLines(run.out);
  ASSERT_EQ(objects.size(), 3);
  EXPECT_EQ(objects[0]["status"].toString(), "ok");
  EXPECT_EQ(objects[0]["output"].toString(), Src("pic0.png"));
  EXPECT_EQ(objects[1]["output"].toString(), Src("pic1.jpg"));
  EXPECT_TRUE(QFileInfo::exists(Src("pic1.jpg")));
}

TEST_F(RunChoicesCli, KeepDatesGivesOutputsTheSourcesTime) {
  // A whole second, long past: a file written during the test cannot have this time by chance, and
  // the exact comparison does not depend on fractions of a second being stored.
  const QDateTime time(QDate(1999, 12, 31), QTime(23, 59, 58));
  for (const char* name : {"a.png", "b.jpg"}) {
    QFile file(Src(QLatin1String(name)));
    // The time can be set only on an open file. ReadWrite keeps the contents, where opening for
    // writing alone would empty the picture.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime));
  }
  // A conversion to PNG: one picture written anew, one a byte copy.
  const Result r =
      Batch({"convert", "--to", "png", "--out", Out(), "--create-output", "--keep-dates", Src()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(QFileInfo(Out("a.png")).lastModified(), time);
  EXPECT_EQ(QFileInfo(Out("b.png")).lastModified(), time);
  // The counterpart: without --keep-dates the newly encoded b.png has the time of writing.
  // --overwrite yes is needed because the first conversion left its outputs there.
  ASSERT_EQ(Batch({"convert", "--to", "png", "--out", Out(), "--overwrite", "yes", Src()}).exitCode, 0);
  EXPECT_NE(QFileInfo(Out("b.png")).lastModified(), time);

  // A recipe's "keep-dates" does what the option does.
  const QString recipe = dir_.filePath("web.json");
  ASSERT_TRUE(WriteBytes(recipe, R"({"steps": [{"resize": {"percent": 50}}], "output": {"type": "webp"},
                                    "keep-dates": true})"));
  // No --keep-dates on this command line, so the old time on both WebP files can come only from
  // the key in the recipe.
  const Result run = Batch({"run", recipe, "--out", Out(), "--overwrite", "yes", Src()});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(QFileInfo(Out("a.webp")).lastModified(), time);
  EXPECT_EQ(QFileInfo(Out("b.webp")).lastModified(), time);
}

// Undo treats each logged renaming by itself: of three, one is given back and two are refused, and
// the exit code is 1 because of the refusals. The later steps depend on the state this leaves
// behind.
TEST_F(RunChoicesCli, UndoRestoresTheLoggedNamesAndRefusesThoseChangedSince) {
  ASSERT_TRUE(WritePicture(Src("c.png"), QSize(8, 8)));
  const QMap<QString, QByteArray> before = Files(Src());
  const Result run = Batch({"rename", "--template", "{n:03}", "--json", Src()});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  // {n:03} counts from 1 and pads to three digits, in name order: a.png, b.jpg and c.png become
  // 001.png, 002.jpg and 003.png.
  EXPECT_EQ(Files(Src()).keys(), (QStringList{Src("001.png"), Src("002.jpg"), Src("003.png")}));
  const QString log = dir_.filePath("rename.jsonl");
  // The JSON output of rename is itself the log, saved as it came, with its summary line.
  ASSERT_TRUE(WriteBytes(log, run.out.toUtf8()));

  // Since the run: one renamed again, and another file put in its place; one old name taken.
  ASSERT_TRUE(QFile::rename(Src("001.png"), Src("moved.png")));
  ASSERT_TRUE(WritePicture(Src("001.png"), QSize(3, 3)));
  ASSERT_TRUE(WriteBytes(Src("b.jpg"), "taken"));
  const Result undo = Batch({"undo", log});
  EXPECT_EQ(undo.exitCode, 1);
  // Standard output names just the picture given back, with no final message; the two refusals go
  // to standard error under their new names.
  EXPECT_EQ(undo.Lines(), QStringList{QStringLiteral("%1 已改回 %2").arg(Src("003.png"), Src("c.png"))});
  EXPECT_TRUE(undo.err.contains(Src("001.png") + ": 新名称现在是另一个文件，未改回"))
      << undo.err.toStdString();
  EXPECT_TRUE(undo.err.contains(Src("002.jpg") + ": 原来的名称已被占用，未改回")) << undo.err.toStdString();
  EXPECT_EQ(Files(Src()).value(Src("c.png")), before.value(Src("c.png")));
  EXPECT_EQ(ReadBytes(Src("b.jpg")), "taken");

  // The undo's own log undoes the undo.
  ASSERT_TRUE(QFile::remove(Src("b.jpg")));
  const Result again = Batch({"undo", "--json", log});
  EXPECT_EQ(again.exitCode, 1);  // c.png was given back already: its new name is gone
  EXPECT_EQ(ReadBytes(Src("b.jpg")), before.value(Src("b.jpg")));
  const QString undoLog = dir_.filePath("undo.jsonl");
  ASSERT_TRUE(WriteBytes(undoLog, again.out.toUtf8()));
  // The second undo gave back b.jpg alone, so undoing it moves that file to 002.jpg again, with
  // the bytes it had before the first renaming.
  EXPECT_EQ(Batch({"undo", undoLog}).exitCode, 0);
  EXPECT_EQ(ReadBytes(Src("002.jpg")), before.value(Src("b.jpg")));
}

// A log is checked as a whole before the first renaming. In the first case good lines come before
// the bad one, so an undo that worked line by line would already have changed names when it met
// the error.
TEST_F(RunChoicesCli, UndoOfABadLogRenamesNothing) {
  const Result run = Batch({"rename", "--template", "x{n}", "--json", Src()});
  ASSERT_EQ(run.exitCode, 0);
  const QMap<QString, QByteArray> renamed = Files(Src());
  const QString log = dir_.filePath("log.jsonl");
  const QString percentLog = dir_.filePath("percent.jsonl");
  // This job writes below out and leaves src alone, so the snapshot of the renamed files stays
  // valid.
  ASSERT_TRUE(WriteBytes(percentLog, Batch(Percent({"--create-output", "--json"})).out.toUtf8()));
  const struct {
    const char* name;
    QByteArray text;
  } cases[] = {
      {"a line that is no JSON", run.out.toUtf8() + "not json\n"},
      {"a renamed line without its file", R"({"source":"/a/b.jpg","output":"/a/c.jpg","status":"ok"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteBytes(log, c.text));
    const Result r = Batch({"undo", log});
    EXPECT_EQ(r.exitCode, 2);
    // The message has to begin its place in the log with the log's path and a colon.
    EXPECT_TRUE(r.err.contains(log + ":")) << r.err.toStdString();
    EXPECT_EQ(Files(Src()), renamed);
  }
  EXPECT_EQ(Batch({"undo", percentLog}).exitCode, 2);  // a log of new files is no renaming
  EXPECT_EQ(Batch({"undo", dir_.filePath("missing.jsonl")}).exitCode, 2);
  EXPECT_EQ(Batch({"undo"}).exitCode, 2);
  EXPECT_EQ(Files(Src()), renamed);
}

TEST_F(RunChoicesCli, RenameTemplateOptionsAreChecked) {
  // Pairs that contradict each other, a sort key that is not accepted, a negative start, and
  // --sort or --start without the --template they belong to. Each must end with 2, the exit code
  // for a bad command line, not 1 for a failed picture.
  const QStringList bad[] = {
      {"--template", "{n}", "--name", "x"},
      {"--template", "{n}", "--sort", "size"},
      {"--template", "{n}", "--start", "-1"},
      {"--sort", "date"},
      {"--start", "3"},
  };
  for (const QStringList& options : bad) {
    EXPECT_EQ(Batch(QStringList{"rename"} + options + QStringList{Src()}).exitCode, 2)
        << options.join(' ').toStdString();
  }
  const Result r = Batch({"rename", "--template", "{name}_{size}", Src()});
  EXPECT_EQ(r.exitCode, 2);
  // The message repeats the template as typed and names the unknown field, although {name} before
  // it is a known one. a.png keeping its name shows that the template is checked before any
  // renaming.
  EXPECT_TRUE(r.err.contains(QStringLiteral("--template \"{name}_{size}\": 名称模板中有未知字段：{size}")))
      << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Src("a.png")));
}

}  // namespace
}  // namespace vorlanta
