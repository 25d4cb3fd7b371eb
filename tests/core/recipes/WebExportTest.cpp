// Recipes of several steps run in one chain: the web export of photographs (long edge, watermark,
// WebP, no GPS position, dates kept) and the rules of the resize modes that no specified job has.
#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "recipes/RecipeJob.h"
#include "support/PhotoMetadata.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"
#include "support/TestProfiles.h"

namespace vorlanta::recipes {
namespace {

using testing::ReadFoundMeta;
using testing::ScriptedUi;
using testing::Signature;
using testing::WritePicture;

class RecipeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    src_ = dir_.filePath(QStringLiteral("src"));
    out_ = dir_.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out_));
  }
  // Runs the recipe over the source folder; the lines of the run.
  QStringList Run(const QByteArray& json, const jobs::RunOptions& options = {}) {
    QString error;
    const std::optional<Recipe> recipe = ReadRecipe(json, &error);
    EXPECT_TRUE(recipe) << error.toStdString();
    if (!recipe) return {};
    RecipeValues values{*recipe, jobs::OutputValues{out_, QString(), jobs::AffixPosition::Suffix}};
    ScriptedUi ui;
    EXPECT_EQ(RunRecipeJob(jobs::ReadSourceList(src_, jobs::TypeFilter(), false), values, ui, options),
              jobs::JobOutcome::Finished)
        << ui.MessageTexts().join('\n').toStdString();
    return ui.lines;
  }
  QString Src(const char* name) const { return src_ + '/' + name; }
  QString Out(const char* name) const { return out_ + '/' + name; }

  QTemporaryDir dir_;
  QString src_, out_;
};

// Dark pixels (the mark's black text at 60 %) in a box of the picture; the gradient itself is
// light along the bottom edge, where green is at its height.
int DarkIn(const QImage& picture, QRect box) {
  int dark = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) dark += qGray(picture.pixel(x, y)) < 120;
  return dark;
}

TEST_F(RecipeRunTest, WebExportOfPortraitsAndLandscapes) {
  const QDateTime taken = QDateTime::currentDateTimeUtc().addDays(-400);
  for (const auto& [name, size] :
       {std::pair{"wide.jpg", QSize(2600, 1700)}, std::pair{"tall.jpg", QSize(1500, 2300)},
        std::pair{"small.jpg", QSize(900, 600)}}) {
    ASSERT_TRUE(WritePicture(Src(name), size));
    ASSERT_TRUE(testing::WriteCameraMetadata(Src(name), testing::CameraMeta{1, size}));
    QFile file(Src(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) &&
                file.setFileTime(taken, QFileDevice::FileModificationTime));
  }
  const QStringList lines = Run(R"({"steps": [{"resize": {"fit": "2048x2048"}},
             {"sharpen": {"amount": 0.5}},
             {"watermark": {"text": "(c) 2026", "origin": "bottom-right", "x": 20, "y": 20, "opacity": 60}}],
   "output": {"type": "webp", "quality": 80, "name": "{name}_web"},
   "metadata": {"keep": true, "strip-gps": true},
   "keep-dates": true})");
  EXPECT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
  for (const auto& [name, size] :
       {std::pair{"wide_web.webp", QSize(2048, 1339)}, std::pair{"tall_web.webp", QSize(1336, 2048)},
        std::pair{"small_web.webp", QSize(900, 600)}}) {  // never enlarged
    SCOPED_TRACE(name);
    const QImage made(Out(name));
    ASSERT_EQ(made.size(), size);
    EXPECT_TRUE(testing::ReadBytes(Out(name)).startsWith("RIFF"));
    const testing::FoundMeta meta = ReadFoundMeta(Out(name));
    EXPECT_EQ(meta.model, QLatin1String(testing::kModel));
    EXPECT_FALSE(meta.gps);
    EXPECT_EQ(QFileInfo(Out(name)).lastModified().toSecsSinceEpoch(), taken.toSecsSinceEpoch());
    const int w = size.width(), h = size.height();
    EXPECT_GT(DarkIn(made, QRect(w - 220, h - 60, 200, 40)), 5);
    EXPECT_EQ(DarkIn(made, QRect(20, h - 60, 200, 40)), 0);
  }
}

// Steps after the read run on what the one before made: a crop, then a resize by the long edge,
// then a crop again, all in the output's type.
TEST_F(RecipeRunTest, StepsAfterTheReadTakeWhatTheOneBeforeMade) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {400, 300}));
  Run(R"({"steps": [{"crop": {"left": 100}}, {"resize": {"long-edge": 150}},
                    {"crop": {"top": 10, "bottom": 15}}, {"resize": {"width": 50}}],
          "output": {"type": "jpg", "quality": 95}})");
  // 300x300, then 150x150, then 150x125, then 50 wide.
  const QImage made(Out("a.jpg"));
  EXPECT_EQ(made.size(), QSize(50, 42));
  EXPECT_EQ(Signature(Out("a.jpg")), QLatin1String("jpeg"));
  // The left of the result is what was a third of the way across the source: red near 255/4.
  EXPECT_NEAR(qRed(made.pixel(0, 20)), 255 / 4, 12);
}

// A size limit gives the file of the highest quality that fits: each quality run on its own
// finds which that is.
TEST_F(RecipeRunTest, MaxBytesIsTheHighestQualityThatFits) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {96, 64}));
  for (const char* type : {"webp", "jpg"}) {
    SCOPED_TRACE(type);
    std::vector<QByteArray> byQuality(101);
    for (int quality = 1; quality <= 100; ++quality) {
      ASSERT_TRUE(QDir(out_).removeRecursively() && QDir().mkpath(out_));
      Run(QStringLiteral(R"({"output": {"type": "%1", "quality": %2}})").arg(type).arg(quality).toUtf8());
      byQuality[quality] = testing::ReadBytes(out_ + "/a." + type);
    }
    const qint64 limit = (byQuality[1].size() + byQuality[100].size()) / 2;
    int best = 0;
    for (int quality = 1; quality <= 100; ++quality)
      if (byQuality[quality].size() <= limit) best = quality;
    ASSERT_TRUE(QDir(out_).removeRecursively() && QDir().mkpath(out_));
    Run(QStringLiteral(R"({"output": {"type": "%1", "max-bytes": %2}})").arg(type).arg(limit).toUtf8());
    const QByteArray made = testing::ReadBytes(out_ + "/a." + type);
    EXPECT_LE(made.size(), limit);
    EXPECT_TRUE(made == byQuality[best]) << best;
  }
}

// Output options ask for an encoding: a picture already of the output's type is encoded with them,
// not copied as it is (a copy would pass a byte limit unchecked, or keep a quality not asked for).
TEST_F(RecipeRunTest, OutputOptionsEncodeAPictureOfTheSameType) {
  ASSERT_TRUE(WritePicture(Src("a.jpg"), {200, 150}));
  ASSERT_TRUE(WritePicture(Src("b.webp"), {200, 150}));
  const QByteArray jpeg = testing::ReadBytes(Src("a.jpg"));
  const QByteArray webp = testing::ReadBytes(Src("b.webp"));
  struct Case {
    QString json;
    const char* output;
    qint64 atMost;  // bytes; 0: only unlike the source
  };
  const Case cases[] = {
      {R"({"output": {"quality": 5}})", "a.jpg", jpeg.size() - 1},
      {R"({"output": {"type": "jpeg", "quality": 5}})", "a.jpg", jpeg.size() - 1},
      {QStringLiteral(R"({"output": {"type": "jpeg", "max-bytes": %1}})").arg(jpeg.size() * 3 / 4), "a.jpg",
       jpeg.size() * 3 / 4},
      {QStringLiteral(R"({"output": {"max-bytes": %1}})").arg(webp.size() * 3 / 4), "b.webp",
       webp.size() * 3 / 4},
      {R"({"steps": [{"resize": {"width": 5000}}], "output": {"quality": 5}})", "a.jpg", jpeg.size() - 1},
      {R"({"output": {"type": "webp", "lossless": true}})", "b.webp", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.toStdString());
    ASSERT_TRUE(QDir(out_).removeRecursively() && QDir().mkpath(out_));
    Run(c.json.toUtf8());
    const QByteArray made = testing::ReadBytes(out_ + '/' + c.output);
    const QByteArray& source = QString::fromUtf8(c.output).endsWith("jpg") ? jpeg : webp;
    ASSERT_FALSE(made.isEmpty());
    EXPECT_TRUE(made != source) << "copied as it is";
    if (c.atMost > 0) EXPECT_LE(made.size(), c.atMost);
    EXPECT_EQ(QImage::fromData(made).size(), QSize(200, 150));
  }
}

// A quarter turn and a mirror left to right make the transposed picture; a PNG keeps it exactly.
TEST_F(RecipeRunTest, TurnsAndFlipsInOrder) {
  ASSERT_TRUE(WritePicture(Src("a.png"), {60, 30}));
  const QImage source(Src("a.png"));
  Run(R"({"steps": [{"rotate": {"degrees": 90}}, {"flip": {"direction": "horizontal"}}],
          "output": {"name": "{name}_t"}})");
  const QImage made(Out("a_t.png"));
  ASSERT_EQ(made.size(), QSize(30, 60));
  for (const QPoint at : {QPoint(0, 0), QPoint(29, 0), QPoint(7, 50), QPoint(29, 59)})
    EXPECT_EQ(made.pixel(at) & 0xFFFFFFu, source.pixel(at.y(), at.x()) & 0xFFFFFFu)
        << at.x() << "," << at.y();
}

// A colour step to sRGB converts the pixels through the file's profile, which the output then
// lacks; without it the stored values and the profile go on together.
TEST_F(RecipeRunTest, ColourToSrgbAppliesTheProfile) {
  QImage p3 = testing::Flat({8, 8}, qRgb(200, 100, 50));
  p3.setColorSpace(QColorSpace::fromIccProfile(testing::DisplayP3Profile()));
  ASSERT_TRUE(QDir().mkpath(src_) && p3.save(Src("p3.png")));
  Run(R"({"steps": [{"colour": {"to": "srgb"}}], "output": {"name": "{name}_srgb"}})");
  Run(R"({"steps": [{"colour": {"to": "keep"}}, {"crop": {"left": 1}}], "output": {"name": "{name}_kept"}})");
  const QImage converted(Out("p3_srgb.png"));
  EXPECT_LE(testing::MaxDifference(converted, qRgb(214, 92, 30)), 2);
  EXPECT_FALSE(converted.colorSpace().isValid() && converted.colorSpace() != QColorSpace::SRgb);
  const QImage kept(Out("p3_kept.png"));
  EXPECT_EQ(testing::MaxDifference(kept, qRgb(200, 100, 50)), 0);
  EXPECT_EQ(kept.colorSpace().iccProfile(), p3.colorSpace().iccProfile());
}

}  // namespace
}  // namespace vorlanta::recipes
