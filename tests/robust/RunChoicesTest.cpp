// The run's choices for every job: a rerun that leaves existing outputs alone, a dry run that
// touches nothing and names what it would write, and outputs that keep their sources' dates.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "JobHarness.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::testing {
namespace {

// Keeps a copy of each result in the order the job reports it, then hands it on, so ScriptedUi
// still handles it as usual.
class RecordingUi : public ScriptedUi {
 public:
  std::vector<jobs::FileResult> results;
  void AddResult(const jobs::FileResult& result) override {
    results.push_back(result);
    ScriptedUi::AddResult(result);
  }
};

// Every file below root with its bytes and modification time (folders change when a file is made).
QMap<QString, QPair<QByteArray, QDateTime>> Snapshot(const QString& root) {
  // The map is keyed by path, so comparing two snapshots with == catches a file added, removed,
  // renamed, rewritten or merely given a new date. An empty folder leaves no trace here.
  QMap<QString, QPair<QByteArray, QDateTime>> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, {ReadBytes(path), QFileInfo(path).lastModified()});
  }
  return files;
}

// The parameter is an index into AllJobs(), so each TEST_P below runs once per job, with a fresh
// temporary folder every time.
class RunChoices : public ::testing::TestWithParam<size_t> {
 protected:
  // out_ is only named here, not created: the dry run relies on its absence, and the other tests
  // make it themselves.
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/a.png"), {40, 30}));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/b.jpg"), {50, 20}));
    ASSERT_TRUE(WritePicture(src_ + QStringLiteral("/sub/c.png"), {30, 40}));
    // Dates are set after the pictures are written, since writing would move them to the present.
    // setFileTime works only on an open file.
    for (const char* name : {"/a.png", "/b.jpg", "/sub/c.png"}) {
      QFile file(src_ + QLatin1String(name));
      ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                  file.setFileTime(kSourceTime, QFileDevice::FileModificationTime));
    }
  }
  const JobCase& Job() const { return AllJobs()[GetParam()]; }
  jobs::JobOutcome Run(RecordingUi& ui, const jobs::RunOptions& options) {
    return Job().run(ListWithSubfolders(src_), out_, ui, options);
  }

  // Long past, so a newly written output cannot carry it by chance, and in whole seconds, so a
  // file system that drops fractions still gives it back exactly.
  const QDateTime kSourceTime{QDate(2001, 2, 3), QTime(4, 5, 6)};
  QTemporaryDir dir_;
  QString src_, out_;
};

TEST_P(RunChoices, DryRunTouchesNothingAndNamesEachOutput) {
  // Covers the sources as well as out_, because an in-place job would do its damage there.
  const auto before = Snapshot(dir_.path());
  jobs::RunOptions options;
  options.dryRun = true;
  RecordingUi ui;
  ui.yesNo = {false};  // a dry run makes no output folder, so it must not ask to
  ASSERT_EQ(Run(ui, options), jobs::JobOutcome::Finished);
  EXPECT_TRUE(ui.questions.isEmpty());
  EXPECT_EQ(Snapshot(dir_.path()), before) << Job().name;
  // The snapshots hold files only, so an output folder made and left empty would show up here
  // alone.
  EXPECT_FALSE(QFileInfo::exists(out_));
  ASSERT_EQ(ui.results.size(), 3u) << Job().name;
  for (const jobs::FileResult& result : ui.results) {
    ASSERT_TRUE(result.outcome) << Job().name << " " << result.source.toStdString();
    EXPECT_EQ(result.kind, jobs::ResultKind::Planned);
    EXPECT_FALSE(result.output.isEmpty());
    EXPECT_TRUE(result.line.contains(result.output)) << result.line.toStdString();
    // In-place jobs are held to the checks above; the expected name and size are asked of the
    // others only.
    if (Job().inPlace) continue;
    EXPECT_EQ(QFileInfo(result.output).fileName(), Job().outputName(QFileInfo(result.source).fileName()));
    const std::optional<QSize> size = Job().outputSize(PictureSize(result.source));
    ASSERT_TRUE(size);
    EXPECT_EQ(result.outcome.Size(), *size) << Job().name;
    // For an expected size of 40 by 30 the line must contain "40×30".
    EXPECT_TRUE(result.line.contains(QStringLiteral("%1×%2").arg(size->width()).arg(size->height())));
    EXPECT_GT(result.bytes, 0);
  }
}

TEST_P(RunChoices, RerunWithSkipExistingLeavesOutputsAloneAndAsksNothing) {
  if (Job().inPlace) GTEST_SKIP() << "a renaming's rerun renames its new names";
  ASSERT_TRUE(QDir().mkpath(out_));
  RecordingUi first;
  ASSERT_EQ(Run(first, {}), jobs::JobOutcome::Finished);
  const auto written = Snapshot(out_);
  ASSERT_EQ(written.size(), 3) << Job().name;
  // One output gone since: the rerun makes it again and leaves the others alone.
  const QString redo = first.results[0].output;
  ASSERT_TRUE(QFile::remove(redo));
  jobs::RunOptions options;
  options.skipExisting = true;
  RecordingUi again;
  ASSERT_EQ(Run(again, options), jobs::JobOutcome::Finished);
  EXPECT_TRUE(again.prompts.isEmpty());
  ASSERT_EQ(again.results.size(), 3u);
  for (const jobs::FileResult& result : again.results) {
    EXPECT_TRUE(result.outcome) << result.output.toStdString();
    // The removed output must be reported as made, the two still on disk as found.
    EXPECT_EQ(result.kind, result.output == redo ? jobs::ResultKind::Done : jobs::ResultKind::Existing);
  }
  // The remade file is compared by bytes alone, as its date is new. take() also drops it from the
  // map, so the final comparison covers the other two, dates included: a rewrite with identical
  // bytes would still fail.
  auto now = Snapshot(out_);
  EXPECT_EQ(now.take(redo).first, written.value(redo).first);
  auto rest = written;
  rest.remove(redo);
  EXPECT_EQ(now, rest);
}

TEST_P(RunChoices, KeepDatesGivesEachOutputItsSourcesTime) {
  ASSERT_TRUE(QDir().mkpath(out_));
  jobs::RunOptions options;
  options.keepDates = true;
  RecordingUi ui;
  ASSERT_EQ(Run(ui, options), jobs::JobOutcome::Finished);
  ASSERT_EQ(ui.results.size(), 3u);
  for (const jobs::FileResult& result : ui.results) {
    ASSERT_TRUE(result.outcome);
    EXPECT_EQ(QFileInfo(result.output).lastModified(), kSourceTime)
        << Job().name << " " << result.output.toStdString();
  }
}

// Range leaves out its end, so the indexes run from 0 to size - 1. The job's name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryJob, RunChoices, ::testing::Range<size_t>(0, AllJobs().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(AllJobs()[info.param].name);
                         });

// A renaming's names already taken count as done with skip-existing, and fail without.
TEST(RunChoicesRename, TakenNamesAreExistingOnlyWithSkipExisting) {
  QTemporaryDir dir;
  const QString a = dir.filePath(QStringLiteral("a.png")), taken = dir.filePath(QStringLiteral("pic0.png"));
  ASSERT_TRUE(WritePicture(a, {10, 10}));
  ASSERT_TRUE(WriteBytes(taken, "there before"));
  // Both passes share one folder. That works because neither may change a.png or pic0.png, which
  // the last two checks confirm before the next pass starts.
  for (const bool skip : {false, true}) {
    jobs::RunOptions options;
    options.skipExisting = skip;
    RecordingUi ui;
    jobs::RenameValues values;
    values.prefix = QStringLiteral("pic");
    jobs::SourceList list;
    list.currentFolder = dir.path();
    list.items.push_back({a, false});
    ASSERT_EQ(jobs::RunRenameJob(list, values, ui, options), jobs::JobOutcome::Finished);
    ASSERT_EQ(ui.results.size(), 1u);
    EXPECT_EQ(bool(ui.results[0].outcome), skip);
    // A refused rename still has the kind Done, so kind alone does not tell success: outcome has
    // to be read with it.
    EXPECT_EQ(ui.results[0].kind, skip ? jobs::ResultKind::Existing : jobs::ResultKind::Done);
    EXPECT_EQ(ui.results[0].output, taken);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(ReadBytes(taken), QByteArray("there before"));
  }
}

}  // namespace
}  // namespace vorlanta::testing
