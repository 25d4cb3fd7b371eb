// A recipe of one step that a specified job does, or of none, gives that job's output byte for
// byte: the same names, the same bytes, the same failures, for every job and mode.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>

#include "jobs/Jobs.h"
#include "jobs/UiColor.h"
#include "recipes/RecipeJob.h"
#include "support/ScriptedUi.h"
#include "support/TestPictures.h"

namespace vorlanta::recipes {
namespace {

using testing::ReadBytes;
using testing::WritePicture;

// Runs each specified job and the recipe meant to equal it over the same source list, into two
// separate folders, and compares the files and the causes of failure. The helpers build the two
// halves of a case: job values as the texts a user would type, and the recipe as JSON with the
// same numbers. A case therefore holds only while both halves are changed together. This front end
// keeps every result in order and passes it on to its base, so the two runs can be matched picture
// by picture while messages are still recorded.
struct ScriptedUi : testing::ScriptedUi {
  std::vector<jobs::FileResult> results;
  void AddResult(const jobs::FileResult& result) override {
    results.push_back(result);
    testing::ScriptedUi::AddResult(result);
  }
};

// Every file under folder by its name, with its bytes.
std::map<QString, QByteArray> Outputs(const QString& folder) {
  // The iterator does not enter subfolders, so a file name is a unique key here.
  std::map<QString, QByteArray> files;
  for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
    const QString path = it.next();
    files[QFileInfo(path).fileName()] = ReadBytes(path);
  }
  return files;
}

// One comparison: the job bound to its values and waiting for an output folder, and the JSON text
// expected to do the same.
struct Case {
  const char* name;
  std::function<jobs::JobOutcome(const jobs::SourceList&, const QString& out, jobs::JobUi&)> job;
  QByteArray recipe;
};

// A recipe of the one step (with %1 replaced by more), named with the job's affix.
QByteArray OneStep(const char* step, const QString& more, const char* affix) {
  // The inner arg fills the step's own %1 first, as in {"percent": 50, "fast": true}. The outer
  // call then replaces %1 and %2 in a single pass, so a percent sign inside the step is not taken
  // for a place marker. Each step must hold a %1 even when more is empty, or QString warns of a
  // missing argument.
  return QStringLiteral(R"({"steps": [%1], "output": {"name": "{name}%2"}})")
      .arg(QString::fromUtf8(step).arg(more), QLatin1String(affix))
      .toUtf8();
}

jobs::OutputValues Into(const QString& out, const char* affix) {
  return jobs::OutputValues{out, QLatin1String(affix), jobs::AffixPosition::Suffix};
}

// Binds values, affix and job function into one callable. The lambda is mutable because it sets
// the output in its own copy of the values, which the job may also alter. The affix is kept as a
// pointer, so pass a string literal.
template <typename Values, typename Run>
std::function<jobs::JobOutcome(const jobs::SourceList&, const QString&, jobs::JobUi&)> Job(Values values,
                                                                                           const char* affix,
                                                                                           Run run) {
  return [=](const jobs::SourceList& list, const QString& out, jobs::JobUi& ui) mutable {
    values.output = Into(out, affix);
    // Default arguments do not apply through a function pointer, so the options are given in full.
    return run(list, values, ui, jobs::RunOptions());
  };
}

jobs::PercentValues Percent(const char* width, const char* height, bool fast) {
  jobs::PercentValues values;
  values.width = QLatin1String(width);
  values.height = QLatin1String(height);
  values.fast = fast;
  return values;
}
jobs::PixelValues Pixel(jobs::PixelMode mode, bool fast) {
  jobs::PixelValues values;
  values.width = QStringLiteral("24");
  values.height = QStringLiteral("40");
  values.mode = mode;
  values.fast = fast;
  // Alpha, red, green, blue from the top byte down, the same colour as "#C02040" in the pad
  // recipe; the mark's font colour needs RgbToUiColor instead.
  values.fill = 0xFFC02040u;
  return values;
}
// Fills in only the side that the direction names and leaves the other at its default.
jobs::WOrHValues WOrH(jobs::Direction direction, const char* size, bool fast) {
  jobs::WOrHValues values;
  values.direction = direction;
  (direction == jobs::Direction::Width ? values.width : values.height) = QLatin1String(size);
  values.fast = fast;
  return values;
}
jobs::ConvertValues Convert(imaging::Format target) {
  jobs::ConvertValues values;
  values.target = target;
  return values;
}
jobs::WatermarkValues Mark(bool text, const QString& picture = QString()) {
  jobs::WatermarkValues values;
  // The text recipe below gives no origin, so this case also holds the recipe's default to bottom
  // right; the picture recipe names top-left.
  values.origin = text ? jobs::Origin::BottomRight : jobs::Origin::TopLeft;
  values.x = QStringLiteral("3");
  values.y = QStringLiteral("2.5");
  values.opacity = QStringLiteral("60");
  values.textMode = text;
  values.text = QStringLiteral("(c) 2026");
  values.font.family = QStringLiteral("DejaVu Sans");
  values.font.pointSize = 9;
  values.font.bold = true;
  values.font.color = jobs::RgbToUiColor(0xFF2040C0u);
  values.picture = picture;
  // Above the 12 pixels of small.bmp and below the widths of the other sources, so exactly one
  // picture is refused a mark.
  values.minWidth = QStringLiteral("20");
  return values;
}

TEST(OneStepRecipe, GivesTheSpecifiedJobsBytes) {
  QTemporaryDir dir;
  const QString src = dir.filePath(QStringLiteral("src"));
  // Of several types, larger and smaller than the sizes asked, one too narrow for the marks.
  ASSERT_TRUE(WritePicture(src + "/photo.jpg", {64, 48}));
  ASSERT_TRUE(WritePicture(src + "/tall.png", {30, 72}));
  ASSERT_TRUE(WritePicture(src + "/scan.tif", {50, 36}));
  ASSERT_TRUE(WritePicture(src + "/small.bmp", {12, 10}));
  ASSERT_TRUE(WritePicture(src + "/anim.gif", {40, 40}));
  // Kept outside src, or the logo would itself be in the source list.
  const QString logo = dir.filePath(QStringLiteral("logo.png"));
  ASSERT_TRUE(WritePicture(logo, {9, 7}));
  const jobs::SourceList list = jobs::ReadSourceList(src, jobs::TypeFilter(), false);
  // Writing a one-element array and cutting off its brackets leaves the path as a quoted, escaped
  // JSON string.
  const QString logoJson =
      QString::fromUtf8(QJsonDocument(QJsonArray{logo}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);

  std::vector<Case> cases;
  // Indexed by the bool: without fast the key is left out, which also tests its default.
  const char* fastKey[] = {"", R"(, "fast": true)"};
  for (bool fast : {false, true}) {
    cases.push_back({"percent", Job(Percent("50", "50", fast), "_s", jobs::RunPercentJob),
                     OneStep(R"({"resize": {"percent": 50%1}})", fastKey[fast], "_s")});
    cases.push_back({"percent apart", Job(Percent("30", "140", fast), "_s", jobs::RunPercentJob),
                     OneStep(R"({"resize": {"percent": "30x140"%1}})", fastKey[fast], "_s")});
    // In the order of the PixelMode values, since the loop below picks the recipe by int(mode).
    // Pad has to ask for enlarging, which a recipe leaves off by default, because small.bmp is
    // smaller than 24x40.
    const char* pixel[] = {R"({"resize": {"stretch": "24x40"%1}})",
                           R"({"resize": {"pad": "24x40", "enlarge": true, "color": "#C02040"%1}})",
                           R"({"resize": {"cover": "24x40"%1}})"};
    for (jobs::PixelMode mode : {jobs::PixelMode::Strict, jobs::PixelMode::Fill, jobs::PixelMode::Crop})
      cases.push_back({"pixel", Job(Pixel(mode, fast), "_s", jobs::RunPixelJob),
                       OneStep(pixel[int(mode)], fastKey[fast], "_s")});
    // Two sources, 30 and 12 wide, are narrower than 40, so the recipe has to allow enlarging.
    cases.push_back({"width", Job(WOrH(jobs::Direction::Width, "40", fast), "_s", jobs::RunWOrHJob),
                     OneStep(R"({"resize": {"width": 40, "enlarge": true%1}})", fastKey[fast], "_s")});
    cases.push_back({"height", Job(WOrH(jobs::Direction::Height, "36", fast), "_s", jobs::RunWOrHJob),
                     OneStep(R"({"resize": {"height": 36, "enlarge": true%1}})", fastKey[fast], "_s")});
  }
  for (const imaging::PictureType* type : imaging::ConversionTargets()) {
    // No step and no name: the default name "{name}" must match the job's empty affix.
    cases.push_back({type->name, Job(Convert(type->format), "", jobs::RunConvertJob),
                     QStringLiteral(R"({"output": {"type": "%1"}})").arg(type->name).toUtf8()});
  }
  jobs::CropValues crop;
  crop.left = QStringLiteral("3");
  crop.top = QStringLiteral("4");
  crop.right = QStringLiteral("5");
  crop.bottom = QStringLiteral("6");
  cases.push_back({"crop", Job(crop, "_c", jobs::RunCropJob),
                   OneStep(R"({"crop": {"left": 3, "top": 4, "right": 5, "bottom": 6%1}})", "", "_c")});
  cases.push_back(
      {"text mark", Job(Mark(true), "_w", jobs::RunWatermarkJob),
       OneStep(R"({"watermark": {"text": "(c) 2026", "x": 3, "y": 2.5, "opacity": 60, "min-width": 20,
                   "font": {"family": "DejaVu Sans", "size": 9, "bold": true}, "color": "#2040C0"%1}})",
               "", "_w")});
  cases.push_back({"picture mark", Job(Mark(false, logo), "_w", jobs::RunWatermarkJob),
                   OneStep(R"({"watermark": {"picture": %1, "origin": "top-left", "x": 3, "y": 2.5,
                                "opacity": 60, "min-width": 20}})",
                           logoJson, "_w")});

  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(c.name) + ": " + c.recipe.toStdString());
    // Fresh folders for each case, so that no file of an earlier case is compared.
    const QString byJob = dir.filePath(QStringLiteral("job%1").arg(i));
    const QString byRecipe = dir.filePath(QStringLiteral("recipe%1").arg(i));
    ASSERT_TRUE(QDir().mkpath(byJob) && QDir().mkpath(byRecipe));
    ScriptedUi jobUi, recipeUi;
    ASSERT_EQ(c.job(list, byJob, jobUi), jobs::JobOutcome::Finished)
        << jobUi.MessageTexts().join('\n').toStdString();
    QString error;
    const std::optional<Recipe> recipe = ReadRecipe(c.recipe, &error);
    ASSERT_TRUE(recipe) << error.toStdString();
    // The recipe's own name carries the affix already; giving it here too would double it.
    RecipeValues values{*recipe, Into(byRecipe, "")};
    ASSERT_EQ(RunRecipeJob(list, values, recipeUi), jobs::JobOutcome::Finished);
    const std::map<QString, QByteArray> expected = Outputs(byJob);
    // Two empty folders would otherwise compare as equal.
    EXPECT_FALSE(expected.empty());
    const std::map<QString, QByteArray> made = Outputs(byRecipe);
    ASSERT_EQ(made.size(), expected.size());
    // With equal counts, finding each expected name also rules out extra files.
    for (auto [name, bytes] : expected) {
      ASSERT_TRUE(made.count(name)) << name.toStdString();
      EXPECT_TRUE(made.at(name) == bytes) << name.toStdString();
    }
    // The same pictures fail, each for its own reason.
    ASSERT_EQ(recipeUi.results.size(), jobUi.results.size());
    // Results are paired by position, so both runs must report the pictures in the same order.
    for (size_t r = 0; r < jobUi.results.size(); ++r)
      EXPECT_EQ(recipeUi.results[r].outcome.Cause(), jobUi.results[r].outcome.Cause())
          << jobUi.results[r].source.toStdString();
  }
}

}  // namespace
}  // namespace vorlanta::recipes
