// Every job that writes outputs, with every overwrite allowed: an output never replaces another
// picture of the run, nor what an earlier picture of the run wrote. The picture that would have
// fails with its own reason, and nobody is asked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "JobHarness.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::testing {
namespace {

using imaging::Failure;

class AllowingUi : public ScriptedUi {
 public:
  AllowingUi() { overwrite = {{true, true}}; }
  // Adds one cause for each result, after the base class has handled it, so causes[i] belongs to
  // lines[i]; the second test looks up a cause by the index of its line.
  void AddResult(const jobs::FileResult& result) override {
    ScriptedUi::AddResult(result);
    causes.push_back(result.outcome.Cause());
  }
  std::vector<Failure> causes;
};

class Collision : public ::testing::TestWithParam<const char*> {
 protected:
  const JobCase& Job() const { return JobNamed(QLatin1String(GetParam())); }
  QTemporaryDir dir_;
};

// Both sources map to the same path in out. The first in the list claims it, and the second must
// fail with WrittenByRun although overwriting is allowed.
TEST_P(Collision, TwoPicturesOfOneNameWrittenFlat) {
  const JobCase& job = Job();
  ASSERT_TRUE(WritePicture(dir_.filePath("x1/same.png"), QSize(64, 40)));
  ASSERT_TRUE(WritePicture(dir_.filePath("x2/same.png"), QSize(96, 60)));
  QDir().mkpath(dir_.filePath("out"));
  jobs::SourceList list;
  list.currentFolder = dir_.path();
  list.items = {{dir_.filePath("x1/same.png")}, {dir_.filePath("x2/same.png")}};
  AllowingUi ui;
  ASSERT_EQ(job.run(list, dir_.filePath("out"), ui, {}), jobs::JobOutcome::Finished);
  EXPECT_EQ(ui.lines, (QStringList{dir_.filePath("x1/same.png") + job.success,
                                   dir_.filePath("x2/same.png") + job.failure}));
  EXPECT_EQ(ui.causes, (std::vector<Failure>{Failure::None, Failure::WrittenByRun}));
  EXPECT_TRUE(ui.prompts.isEmpty());
  // The expected size comes from the 64 x 40 source, so where a job's output size follows its
  // source, a file written from the 96 x 60 one is noticed.
  EXPECT_EQ(PictureSize(dir_.filePath("out/" + job.outputName("same.png"))), *job.outputSize(QSize(64, 40)));
}

TEST_P(Collision, AnOutputThatIsAnotherPictureOfTheRun) {
  const JobCase& job = Job();
  // p's output name is the name of another picture in the folder, which the job writes into.
  QString name = QStringLiteral("p.png");
  // A job that maps p.png to itself would make both names one file, leaving no second picture to
  // collide with. Starting from p.bmp gives such a job two distinct names.
  if (job.outputName(name) == name) name = QStringLiteral("p.bmp");
  const QString other = job.outputName(name);
  ASSERT_TRUE(WritePicture(dir_.filePath(name), QSize(64, 40)));
  ASSERT_TRUE(WritePicture(dir_.filePath(other), QSize(96, 60)));
  const QByteArray before = ReadBytes(dir_.filePath(other));
  AllowingUi ui;
  // The same folder is source and output, so the path p would write to is already in the source
  // list.
  ASSERT_EQ(job.run(jobs::ReadSourceList(dir_.path(), jobs::TypeFilter(), false), dir_.path(), ui, {}),
            jobs::JobOutcome::Finished);
  // Looked up by text, so the test does not depend on the order of the results. A missing line
  // gives -1, and the assertion stops before that is used as an index.
  const int line = int(ui.lines.indexOf(dir_.filePath(name) + job.failure));
  ASSERT_GE(line, 0) << ui.lines.join('\n').toStdString();
  EXPECT_EQ(ui.causes[size_t(line)], Failure::IsSource);
  EXPECT_TRUE(ui.lines.contains(dir_.filePath(other) + job.success)) << ui.lines.join('\n').toStdString();
  // Comparing bytes also catches a replacement that is itself a valid picture.
  EXPECT_EQ(ReadBytes(dir_.filePath(other)), before);
  EXPECT_TRUE(ui.prompts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryJobWithOutputs, Collision,
                         ::testing::Values("PercentQuality", "PercentFast", "PixelStrict", "PixelFill",
                                           "PixelCrop", "WidthOrHeight", "ConvertJpg", "ConvertBmp",
                                           "ConvertGif", "ConvertPng", "ConvertTif", "Crop", "WatermarkText",
                                           "WatermarkPicture"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Names each test after its job, where gtest would otherwise use a
                           // number. Such names must be unique and hold only letters, digits and
                           // underscores.
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace vorlanta::testing
