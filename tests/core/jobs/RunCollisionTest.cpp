// One run's outputs never replace the run's own pictures, nor what an earlier picture of the run
// wrote, even where the person allowed every overwrite: such a picture fails with its reason,
// before any question, on one render thread or many.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "jobs/Jobs.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::jobs {
namespace {

using imaging::Failure;
using testing::PictureSize;
using testing::ReadBytes;
using testing::WritePicture;

// Allows every overwrite without asking again, and keeps each picture's cause.
class CausesUi : public testing::ScriptedUi {
 public:
  CausesUi() { overwrite = {{true, true}}; }
  void AddResult(const FileResult& result) override {
    ScriptedUi::AddResult(result);
    causes.insert(QFileInfo(result.source).fileName(), result.outcome.Cause());
    order.push_back(result.outcome.Cause());
  }
  QMap<QString, Failure> causes;  // by file name
  std::vector<Failure> order;     // in the order of the lines
};

QMap<QString, QByteArray> Files(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files))
    files.insert(entry.fileName(), ReadBytes(entry.filePath()));
  return files;
}

TEST(RunCollision, AConversionIntoTheSourceFolderReplacesNoOtherPicture) {
  struct Case {
    const char* what;
    QStringList names;  // the pictures, each of its own size
    imaging::Format target;
    QMap<QString, Failure> causes;
    bool walked = false;  // the pictures lie in a folder item of the list, walked
  };
  const Case cases[] = {
      {"a.jpeg copied onto a.jpg",
       {"a.jpg", "a.jpeg"},
       imaging::Format::Jpeg,
       {{"a.jpeg", Failure::IsSource}, {"a.jpg", Failure::None}}},
      {"b.tiff copied onto b.tif",
       {"b.tif", "b.tiff"},
       imaging::Format::Tiff,
       {{"b.tif", Failure::None}, {"b.tiff", Failure::IsSource}}},
      {"a.jpg converted onto a.png",
       {"a.jpg", "a.png"},
       imaging::Format::Png,
       {{"a.jpg", Failure::IsSource}, {"a.png", Failure::None}}},
      {"in a walked folder",
       {"c.jpeg", "c.jpg", "d.png"},
       imaging::Format::Jpeg,
       {{"c.jpeg", Failure::IsSource}, {"c.jpg", Failure::None}, {"d.png", Failure::None}},
       true},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 8}) {
      SCOPED_TRACE(::testing::Message() << c.what << ", threads " << threads);
      QTemporaryDir dir;
      const QString folder = c.walked ? dir.filePath("sub") : dir.path();
      for (int i = 0; i < c.names.size(); ++i)
        ASSERT_TRUE(WritePicture(folder + '/' + c.names[i], QSize(30 + 10 * i, 20)));
      const QMap<QString, QByteArray> before = Files(folder);
      CausesUi ui;
      ConvertValues values;
      values.target = c.target;
      // Walked, the outputs mirror the folder below the list's folder: into the folder itself.
      values.output.folder = dir.path();
      const SourceList list = ReadSourceList(dir.path(), TypeFilter(), c.walked);
      RunOptions options;
      options.threads = threads;
      EXPECT_EQ(RunConvertJob(list, values, ui, options), JobOutcome::Finished);
      EXPECT_EQ(ui.causes, c.causes);
      EXPECT_TRUE(ui.prompts.isEmpty()) << ui.prompts.join(' ').toStdString();
      const QMap<QString, QByteArray> after = Files(folder);
      for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    }
  }
}

TEST(RunCollision, TwoPicturesOfOneNameWrittenFlatKeepTheFirstOutput) {
  for (bool existed : {false, true}) {
    for (int threads : {1, 8}) {
      SCOPED_TRACE(::testing::Message()
                   << (existed ? "output there before" : "no output before") << ", threads " << threads);
      QTemporaryDir dir;
      ASSERT_TRUE(WritePicture(dir.filePath("x1/same.png"), QSize(20, 20)));
      ASSERT_TRUE(WritePicture(dir.filePath("x2/same.png"), QSize(40, 40)));
      QDir().mkpath(dir.filePath("out"));
      // An output from before the run is the person's to replace: asked, and replaced.
      if (existed) ASSERT_TRUE(WritePicture(dir.filePath("out/same_s.png"), QSize(8, 8)));
      SourceList list;
      list.currentFolder = dir.path();
      list.items = {{dir.filePath("x1/same.png")}, {dir.filePath("x2/same.png")}};
      CausesUi ui;
      PercentValues values;
      values.width = values.height = QStringLiteral("50");
      values.output.folder = dir.filePath("out");
      RunOptions options;
      options.threads = threads;
      EXPECT_EQ(RunPercentJob(list, values, ui, options), JobOutcome::Finished);
      EXPECT_EQ(ui.lines, (QStringList{dir.filePath("x1/same.png") + "创建缩略图成功！",
                                       dir.filePath("x2/same.png") + "创建缩略图失败！"}));
      EXPECT_EQ(ui.prompts, existed ? QStringList{dir.filePath("out/same_s.png")} : QStringList());
      EXPECT_EQ(PictureSize(dir.filePath("out/same_s.png")), QSize(10, 10));  // x1's
      EXPECT_EQ(ui.order, (std::vector<Failure>{Failure::None, Failure::WrittenByRun}));
    }
  }
}

TEST(RunCollision, TwoPicturesOfOneNameConvertedFlat) {
  QTemporaryDir dir;
  ASSERT_TRUE(WritePicture(dir.filePath("x1/same.png"), QSize(20, 20)));
  ASSERT_TRUE(WritePicture(dir.filePath("x2/same.png"), QSize(40, 40)));
  SourceList list;
  list.currentFolder = dir.path();
  list.items = {{dir.filePath("x1/same.png")}, {dir.filePath("x2/same.png")}};
  CausesUi ui;
  ConvertValues values;
  values.target = imaging::Format::Jpeg;
  values.output.folder = dir.path();
  EXPECT_EQ(RunConvertJob(list, values, ui), JobOutcome::Finished);
  EXPECT_EQ(ui.order, (std::vector<Failure>{Failure::None, Failure::WrittenByRun}));
}

TEST(RunCollision, TheWatermarkPictureIsNeverReplaced) {
  // Watermarked in place with no affix: the mark is one of the pictures, and the output of a.png
  // in the other folder is the mark itself. Both fail; every other picture gets the mark as it was.
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    QTemporaryDir dir;
    const QString mark = dir.filePath("src/mark.png");
    ASSERT_TRUE(WritePicture(mark, QSize(6, 4)));
    ASSERT_TRUE(WritePicture(dir.filePath("src/b.png"), QSize(60, 40)));
    ASSERT_TRUE(WritePicture(dir.filePath("elsewhere/mark.png"), QSize(60, 40)));
    const QByteArray before = ReadBytes(mark);
    SourceList list = ReadSourceList(dir.filePath("src"), TypeFilter(), false);  // b.png, mark.png
    list.items.push_back({dir.filePath("elsewhere/mark.png")});
    CausesUi ui;
    WatermarkValues values;
    values.textMode = false;
    values.picture = mark;
    values.x = values.y = QStringLiteral("2");
    values.output.folder = dir.filePath("src");
    values.output.affix.clear();
    RunOptions options;
    options.threads = threads;
    EXPECT_EQ(RunWatermarkJob(list, values, ui, options), JobOutcome::Finished);
    EXPECT_EQ(ui.order, (std::vector<Failure>{Failure::None, Failure::IsSource, Failure::IsSource}));
    EXPECT_EQ(ReadBytes(mark), before);
    EXPECT_EQ(ui.prompts, QStringList{dir.filePath("src/b.png")});  // its own in-place result: asked
  }
}

}  // namespace
}  // namespace vorlanta::jobs
