// A job's preview: the bytes it makes in memory are the file that the same job writes, and the
// preview writes nothing at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "imaging/Source.h"
#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using testing::ReadBytes;
using testing::ScriptedUi;
using testing::WritePicture;

using JobRun = std::function<JobOutcome(const SourceList&, JobUi&, const RunOptions&)>;

// Binds a job function to one set of values and hides the type of those values, so jobs with
// different value structs fit in one table and run through one loop.
template <typename Values>
JobRun RunOf(JobOutcome (*run)(const SourceList&, Values&, JobUi&, const RunOptions&), Values values) {
  return [run, values](const SourceList& list, JobUi& ui, const RunOptions& options) {
    // The job takes its values by non-const reference, and the captured ones are const in this
    // lambda. A fresh copy for each call also means that whatever one run changes in them cannot
    // reach the next, so the preview and the real job start from equal values.
    Values copy = values;
    return run(list, copy, ui, options);
  };
}

// Hidden entries and folders count too, so a temporary file left under a dot name would show up in
// the checks.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Lays out one temporary folder for each test: five source pictures of 53 by 37 pixels in src, one
// for each format, an empty out, and mark.png beside both.
class PreviewRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    // Only out_ is made here. WritePicture has to create src itself, or the assertions below fail.
    ASSERT_TRUE(QDir().mkpath(out_));
    for (const char* name : {"a.png", "b.jpg", "c.bmp", "d.gif", "e.tif"})
      ASSERT_TRUE(WritePicture(Src(name), {53, 37}));
    ASSERT_TRUE(WritePicture(dir_.filePath(QStringLiteral("mark.png")), {9, 7}));
  }
  QString Src(const char* name) const { return src_ + QLatin1Char('/') + QLatin1String(name); }
  SourceList One(const QString& path) const {
    SourceList list;
    list.currentFolder = src_;
    list.items.push_back({path, false});
    return list;
  }
  // Names an explicit output folder and a suffix, so that a.png becomes a_p.png in out_.
  OutputValues Output(const char* affix = "_p") const {
    return {out_, QLatin1String(affix), AffixPosition::Suffix};
  }

  QTemporaryDir dir_;
  QString src_;
  QString out_;
};

TEST_F(PreviewRunTest, PreviewBytesAreTheWrittenFile) {
  // Neither side comes out whole: 37 percent of 53 is 19.61 and 61 percent of 37 is 22.57, so
  // preview and job must also round alike.
  PercentValues percent{QStringLiteral("37"), QStringLiteral("61"), false, false, Output()};
  PercentValues percentFast = percent;
  percentFast.fast = true;
  // The target has other proportions than the source: 20/53 is about 0.38 and 30/37 about 0.81.
  // That gives the modes derived from this one something to treat differently.
  PixelValues strict{
      QStringLiteral("20"), QStringLiteral("30"), PixelMode::Strict, 0xFFFFFFFFu, false, Output()};
  PixelValues fill = strict;
  fill.mode = PixelMode::Fill;
  fill.fill = 0xFF102030u;
  PixelValues cut = strict;
  cut.mode = PixelMode::Crop;
  cut.fast = true;
  WOrHValues worh{Direction::Width, QStringLiteral("25"), QString(), false, false, Output()};
  ConvertValues toJpeg{imaging::Format::Jpeg, Output()};
  ConvertValues toTiff{imaging::Format::Tiff, Output()};
  ConvertValues sameType{imaging::Format::Png, Output()};  // a PNG to PNG is copied
  CropValues crop{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                  Output()};
  WatermarkValues text;
  text.x = QStringLiteral("2");
  text.y = QStringLiteral("3");
  text.text = QStringLiteral("Ab");
  text.font.family = QStringLiteral("DejaVu Sans");
  text.font.color = 0x0000FF;
  text.opacity = QStringLiteral("60");
  text.output = Output();
  // Keeps the position, opacity and output of the text mark and changes only what makes it a
  // picture mark.
  WatermarkValues picture = text;
  picture.textMode = false;
  picture.picture = dir_.filePath(QStringLiteral("mark.png"));
  picture.origin = Origin::TopLeft;

  const struct {
    const char* name;
    JobRun run;
  } jobs[] = {
      {"percent", RunOf(&RunPercentJob, percent)},  {"percent fast", RunOf(&RunPercentJob, percentFast)},
      {"strict", RunOf(&RunPixelJob, strict)},      {"fill", RunOf(&RunPixelJob, fill)},
      {"crop mode fast", RunOf(&RunPixelJob, cut)}, {"width", RunOf(&RunWOrHJob, worh)},
      {"to jpeg", RunOf(&RunConvertJob, toJpeg)},   {"to tiff", RunOf(&RunConvertJob, toTiff)},
      {"to png", RunOf(&RunConvertJob, sameType)},  {"crop", RunOf(&RunCropJob, crop)},
      {"text mark", RunOf(&RunWatermarkJob, text)}, {"picture mark", RunOf(&RunWatermarkJob, picture)},
  };
  // Twelve jobs times five sources make 60 pairs, and each is run first as a preview and then for
  // real.
  for (const auto& job : jobs) {
    for (const char* name : {"a.png", "b.jpg", "c.bmp", "d.gif", "e.tif"}) {
      SCOPED_TRACE(std::string(job.name) + " " + name);
      // The folder is emptied for each pair, so the single entry counted after the real run is
      // that run's own file and no earlier output is in its way.
      ASSERT_TRUE(QDir(out_).removeRecursively() && QDir().mkpath(out_));
      Preview preview;
      ScriptedUi previewUi;
      RunOptions options;
      // Setting this pointer is what turns the run into a preview. The second run below passes
      // default options and therefore writes.
      options.preview = &preview;
      EXPECT_EQ(job.run(One(Src(name)), previewUi, options), JobOutcome::Finished);
      // A preview reports through the Preview struct and not through the UI, so neither a message
      // nor a result line may appear.
      EXPECT_TRUE(previewUi.messages.empty());
      EXPECT_TRUE(previewUi.lines.empty());
      // Has to be checked before the real run fills the folder.
      EXPECT_TRUE(Entries(out_).isEmpty());
      ASSERT_TRUE(preview.outcome.Succeeded());

      ScriptedUi ui;
      ASSERT_EQ(job.run(One(Src(name)), ui, {}), JobOutcome::Finished);
      ASSERT_EQ(Entries(out_).size(), 1);
      // The preview worked out this path while the folder was still empty; the real run must
      // arrive at the same name, extension included.
      EXPECT_EQ(preview.output, out_ + QLatin1Char('/') + Entries(out_).front());
      // Two empty arrays would pass the comparison below, so emptiness is ruled out first.
      EXPECT_FALSE(preview.bytes.isEmpty());
      EXPECT_TRUE(preview.bytes == ReadBytes(preview.output));
    }
  }
}

// Where the job fails a file, the preview fails it with the same line, and what the job writes all
// the same (a copy of a picture left alone, or of one it cannot read) is the preview's bytes.
TEST_F(PreviewRunTest, FailuresAndCopiesAreTheJobs) {
  // The extension gets the file treated as a picture, but its 500 equal bytes cannot be decoded.
  ASSERT_TRUE(testing::WriteBytes(Src("bad.png"), QByteArray(500, 'x')));
  // Takes the name that the rename case wants: prefix n and list index 0 turn a.png into n0.png.
  ASSERT_TRUE(WritePicture(Src("n0.png"), {5, 5}));
  // The width of 100 is more than the 53 pixels of a.png, so resizing would enlarge it. With the
  // first flag set the job leaves such a picture alone and copies it.
  WOrHValues skip{Direction::Width, QStringLiteral("100"), QString(), true, false, Output()};
  PercentValues percent{QStringLiteral("50"), QStringLiteral("50"), false, false, Output()};
  RenameValues rename{QStringLiteral("n"), true};
  const struct {
    const char* name;
    JobRun run;
    const char* source;
    bool written;  // the job writes a file although its line says it failed
  } cases[] = {
      {"left alone, copied", RunOf(&RunWOrHJob, skip), "a.png", true},
      {"unreadable, copied", RunOf(&RunWOrHJob, skip), "bad.png", true},
      {"unreadable", RunOf(&RunPercentJob, percent), "bad.png", false},
      {"new name taken", RunOf(&RunRenameJob, rename), "a.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(out_).removeRecursively() && QDir().mkpath(out_));
    Preview preview;
    ScriptedUi previewUi;
    RunOptions options;
    options.preview = &preview;
    // Finished speaks for the run as a whole. The failure of the single file shows only in
    // preview.outcome.
    ASSERT_EQ(c.run(One(Src(c.source)), previewUi, options), JobOutcome::Finished);
    EXPECT_FALSE(preview.outcome.Succeeded());
    ScriptedUi ui;
    ASSERT_EQ(c.run(One(Src(c.source)), ui, {}), JobOutcome::Finished);
    ASSERT_EQ(ui.lines.size(), 1u);
    // The job's line is the source path followed directly by the result text, while preview.result
    // holds the text alone.
    EXPECT_EQ(ui.lines[0], Src(c.source) + preview.result);
    // The rename case works in the source folder and leaves out_ empty either way, so the check
    // after the loop covers it.
    EXPECT_EQ(Entries(out_).size(), c.written ? 1 : 0);
    if (c.written) EXPECT_TRUE(preview.bytes == ReadBytes(preview.output));
    if (!c.written) EXPECT_TRUE(preview.bytes.isEmpty());
  }
  EXPECT_TRUE(QFile::exists(Src("a.png")));  // its new name was taken
}

// The checks refuse as the job would, with the job's text and field; the output folder steps ask
// nothing and make nothing.
TEST_F(PreviewRunTest, RefusalsAreTheJobsAndNoFolderIsMade) {
  PercentValues percent{QStringLiteral("x"), QStringLiteral("50"), false, false, Output()};
  WatermarkValues noText;
  noText.x = noText.y = QStringLiteral("1");
  // This folder does not exist, which brings the real job to its folder question. The preview must
  // get to the missing text without asking or creating anything.
  noText.output = {dir_.filePath(QStringLiteral("missing")), QStringLiteral("_w"), AffixPosition::Suffix};
  const struct {
    JobRun run;
  } cases[] = {{RunOf(&RunPercentJob, percent)}, {RunOf(&RunWatermarkJob, noText)}};
  for (const auto& c : cases) {
    Preview preview;
    ScriptedUi previewUi;
    RunOptions options;
    options.preview = &preview;
    EXPECT_EQ(c.run(One(Src("a.png")), previewUi, options), JobOutcome::CheckFailed);
    // Checked before the real run, which could create the missing folder. The case that names that
    // folder is last in the table, so no later pass sees it.
    EXPECT_EQ(Entries(dir_.path()), (QStringList{"mark.png", "out", "src"}));
    ScriptedUi ui;
    c.run(One(Src("a.png")), ui, {});
    ASSERT_EQ(previewUi.messages.size(), 1u);
    // The real job refuses with the same message after its folder question.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(previewUi.messages.back().text, ui.messages.back().text);
    EXPECT_TRUE(previewUi.questions.isEmpty());
    EXPECT_FALSE(preview.outcome.Succeeded());
  }
}

// An output that exists read-only is neither replaced nor made writable; an empty output folder
// previews beside the source; renaming is never done.
TEST_F(PreviewRunTest, TouchesNoExistingFileAndRenamesNothing) {
  // This is the very path that the crop below works out for a.png.
  const QString existing = out_ + QStringLiteral("/a_p.png");
  ASSERT_TRUE(testing::WriteBytes(existing, "old"));
  ASSERT_TRUE(QFile::setPermissions(existing, QFile::ReadOwner));
  Preview preview;
  ScriptedUi ui;
  RunOptions options;
  options.preview = &preview;
  CropValues crop{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                  Output()};
  EXPECT_EQ(RunCropJob(One(Src("a.png")), crop, ui, options), JobOutcome::Finished);
  EXPECT_TRUE(preview.outcome.Succeeded());
  // One pixel goes from each side: 53 - 2 = 51 and 37 - 2 = 35.
  EXPECT_EQ(imaging::Source::FromMemory(preview.bytes).Size(), QSize(51, 35));
  EXPECT_EQ(ReadBytes(existing), QByteArray("old"));
  EXPECT_FALSE(QFile::permissions(existing) & QFile::WriteOwner);

  crop.output.folder.clear();
  Preview beside;
  // The options are reused, so the pointer must move to a new Preview; otherwise this run would
  // overwrite the bytes compared below.
  options.preview = &beside;
  EXPECT_EQ(RunCropJob(One(Src("a.png")), crop, ui, options), JobOutcome::Finished);
  EXPECT_EQ(beside.output, Src("a_p.png"));
  EXPECT_TRUE(beside.bytes == preview.bytes);

  RenameValues rename{QStringLiteral("n"), true};
  Preview renamed;
  // A preview sees a list of one, so the caller supplies the number. The name becomes n7.png
  // although the item's index is 0.
  renamed.number = 7;
  options.preview = &renamed;
  EXPECT_EQ(RunRenameJob(One(Src("a.png")), rename, ui, options), JobOutcome::Finished);
  EXPECT_EQ(renamed.output, Src("n7.png"));
  EXPECT_TRUE(QFile::exists(Src("a.png")));
  // Still the five sources from SetUp, so neither a_p.png nor n7.png was created beside them.
  EXPECT_EQ(Entries(src_).size(), 5);
  EXPECT_TRUE(renamed.bytes.isEmpty());
}

}  // namespace
}  // namespace vorlanta::jobs
