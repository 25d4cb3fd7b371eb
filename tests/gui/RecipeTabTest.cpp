// The recipes' tab through its controls: the step list, each step's values, the output, the named
// recipes in the configuration folder's recipes/, and what it keeps between starts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "GuiTestSupport.h"
#include "app/PageControl.h"
#include "app/UnitMain.h"
#include "recipes/Recipe.h"
#include "settings/IniFile.h"
#include "support/Files.h"
#include "tabs/RecipeTab.h"

namespace vorlanta::gui {
namespace {

using test::Child;
using test::ModalAnswerer;

// A recipe that cannot be read is recorded as a failure with the reader's reason, and an empty
// recipe is returned so that the caller can go on.
recipes::Recipe Read(const QByteArray& json) {
  QString error;
  std::optional<recipes::Recipe> recipe = recipes::ReadRecipe(json, &error);
  EXPECT_TRUE(recipe) << error.toStdString();
  return recipe.value_or(recipes::Recipe());
}

// A step is a variant, and its index tells its kind: 0 is a resize, 3 a sharpen, 4 a rotate.
// Comparing the indexes checks the order without the values.
std::vector<size_t> Kinds(const recipes::Recipe& recipe) {
  std::vector<size_t> kinds;
  for (const recipes::RecipeStep& step : recipe.steps) kinds.push_back(step.index());
  return kinds;
}

// The kind is used as a position in the add menu. The tests expect the same number back from
// Kinds, so the menu has to list the steps in the order of the variant.
void AddStep(RecipeTab& tab, int kind) { Child<QMenu>(&tab, "MnuStepAdd")->actions().at(kind)->trigger(); }

TEST(RecipeTab, StepsAreAddedEditedMovedAndRemoved) {
  RecipeTab tab;
  // An empty recipe first, so that the counts and rows below start from nothing.
  tab.SetValues(recipes::Recipe());
  auto* list = Child<QListWidget>(&tab, "LstRecipeSteps");
  auto* remove = Child<QToolButton>(&tab, "BtnStepRemove");
  auto* up = Child<QToolButton>(&tab, "BtnStepUp");
  auto* down = Child<QToolButton>(&tab, "BtnStepDown");
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(remove->isEnabled());
  // Each new step goes after the selected one and is selected.
  AddStep(tab, 0);  // resize
  AddStep(tab, 4);  // rotate
  // The list is now resize, rotate with the rotate selected. Going back to row 0 makes the sharpen
  // land at row 1 and not at the end.
  list->setCurrentRow(0);
  AddStep(tab, 3);  // sharpen, between the two
  EXPECT_EQ(Kinds(tab.Values()), (std::vector<size_t>{0, 3, 4}));
  EXPECT_EQ(list->currentRow(), 1);

  // A resize's values: the long edge, then back to the box, whose sides are as they were.
  list->setCurrentRow(0);
  auto* mode = Child<QComboBox>(&tab, "CmbResizeMode");
  mode->setCurrentIndex(int(recipes::ResizeMode::LongEdge));
  // The tab is never shown in this test, so isVisible would be false for everything; isVisibleTo
  // asks whether the control would show along with the tab.
  EXPECT_FALSE(Child<QSpinBox>(&tab, "SpnResizeHeight")->isVisibleTo(&tab));
  // In this mode the width control holds the long edge, so 1600 must go to edge and leave the box
  // alone.
  Child<QSpinBox>(&tab, "SpnResizeWidth")->setValue(1600);
  auto resize = std::get<recipes::ResizeStep>(tab.Values().steps[0]);
  EXPECT_EQ(resize.mode, recipes::ResizeMode::LongEdge);
  EXPECT_EQ(resize.edge, 1600);
  EXPECT_TRUE(list->item(0)->text().contains("1600")) << list->item(0)->text().toStdString();
  mode->setCurrentIndex(int(recipes::ResizeMode::Fit));
  resize = std::get<recipes::ResizeStep>(tab.Values().steps[0]);
  // Both values live side by side in the step: switching the mode chooses which one is shown and
  // loses neither.
  EXPECT_EQ(resize.box, QSize(2048, 2048));
  EXPECT_EQ(resize.edge, 1600);
  // Another step's page shows that step's values, and edits go to it alone.
  list->setCurrentRow(1);
  Child<QDoubleSpinBox>(&tab, "SpnSharpenAmount")->setValue(1.25);
  Child<QSpinBox>(&tab, "SpnSharpenThreshold")->setValue(4);
  const auto sharpen = std::get<recipes::SharpenStep>(tab.Values().steps[1]);
  EXPECT_DOUBLE_EQ(sharpen.amount, 1.25);
  EXPECT_EQ(sharpen.threshold, 4);
  list->setCurrentRow(2);
  Child<QComboBox>(&tab, "CmbRotate")->setCurrentIndex(2);
  // The turn is stored in degrees, not as the index of the choice: the third entry stands for 270.
  EXPECT_EQ(std::get<recipes::RotateStep>(tab.Values().steps[2]).degrees, 270);

  // The last row is selected, so there is nowhere further down to go.
  EXPECT_FALSE(down->isEnabled());
  // The selection travels with the rotate step. From 0, 3, 4 the first click gives 0, 4, 3, the
  // second 4, 0, 3 with the step at the top and "up" disabled; two clicks down bring back 0, 3, 4.
  up->click();
  EXPECT_EQ(Kinds(tab.Values()), (std::vector<size_t>{0, 4, 3}));
  EXPECT_EQ(list->currentRow(), 1);
  up->click();
  EXPECT_FALSE(up->isEnabled());
  down->click();
  down->click();
  EXPECT_EQ(Kinds(tab.Values()), (std::vector<size_t>{0, 3, 4}));
  list->setCurrentRow(1);
  remove->click();
  EXPECT_EQ(Kinds(tab.Values()), (std::vector<size_t>{0, 4}));
  // The rotate moved up into the row of the removed sharpen and must still have its own values,
  // not those of the step that stood there.
  EXPECT_EQ(std::get<recipes::RotateStep>(tab.Values().steps[1]).degrees, 270);
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->count(), 2);
}

// Quality, lossless and the size limit go into the recipe only where the output type has them.
TEST(RecipeTab, OutputChoicesFollowTheType) {
  RecipeTab tab;
  auto* type = Child<QComboBox>(&tab, "CmbRecipeType");
  auto* quality = Child<QSpinBox>(&tab, "SpnRecipeQuality");
  auto* lossless = Child<QCheckBox>(&tab, "ChkRecipeLossless");
  auto* maxKB = Child<QSpinBox>(&tab, "SpnRecipeMaxKB");
  // The values are set once, before any type is chosen. PNG comes first and disables the controls,
  // so the later types also show that a disabled control keeps its value.
  quality->setValue(70);
  lossless->setChecked(true);
  maxKB->setValue(500);
  const struct {
    const char* type;
    // The quality flag also stands for the size limit, which is expected with the same types.
    bool quality, lossless;
  } cases[] = {{"PNG", false, false}, {"JPEG", true, false}, {"WEBP", true, true}, {"AVIF", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    type->setCurrentIndex(type->findText(c.type));
    // findText gives -1 for a type that is not offered, which would leave the box without a choice
    // and make the checks below meaningless.
    ASSERT_GE(type->currentIndex(), 0);
    const recipes::RecipeOutput out = tab.Values().output;
    EXPECT_EQ(quality->isEnabled(), c.quality);
    EXPECT_EQ(out.quality.has_value(), c.quality);
    EXPECT_EQ(out.maxBytes.has_value(), c.quality);
    if (c.quality) EXPECT_EQ(*out.quality, 70);
    // The control counts in units of 1024 bytes: 500 becomes 512000. The optionals are read only
    // where the type has them.
    if (c.quality) EXPECT_EQ(*out.maxBytes, 500 * 1024);
    // The box stays ticked throughout, so JPEG and PNG must leave the choice out by themselves.
    EXPECT_EQ(out.lossless, c.lossless);
    // Whatever the tab gives must be accepted by the reader after writing, or a saved recipe could
    // not be loaded again.
    EXPECT_TRUE(recipes::ReadRecipe(recipes::WriteRecipe(tab.Values()), nullptr));
  }
  quality->setValue(0);  // "默认": the type's own
  maxKB->setValue(0);    // "不限"
  // The type is still AVIF, which has both values, so they are absent because of the zeros and not
  // because of the type.
  EXPECT_FALSE(tab.Values().output.quality);
  EXPECT_FALSE(tab.Values().output.maxBytes);
  type->setCurrentIndex(0);
  EXPECT_EQ(tab.Values().output.type, imaging::Format::Unknown);
}

// What the tab has no control for, and values finer than its controls, come out as they went in.
TEST(RecipeTab, ValuesWithoutAControlSurviveEditing) {
  // 100000 bytes is no whole number of KB: 97 * 1024 is 99328 and 98 * 1024 is 100352, so a limit
  // taken back from the control would change. In the same way 20.5 does not fit a control of whole
  // numbers.
  const QByteArray json =
      R"json({"steps": [{"watermark": {"text": "(c)", "x": 20.5, "y": 3, "opacity": 60, "min-width": 300}},
                        {"resize": {"pad": "800x600", "color": "#102030"}}],
              "output": {"type": "webp", "quality": 80, "max-bytes": 100000, "name": "{n:03}_{name}",
                         "start": 7, "sort": "date-taken"},
              "metadata": {"keep": true, "strip-gps": true}, "keep-dates": true})json";
  const recipes::Recipe original = Read(json);
  RecipeTab tab;
  tab.SetValues(original);
  // Both recipes are compared in written form, which covers all fields that are written without
  // naming each.
  EXPECT_EQ(recipes::WriteRecipe(tab.Values()), recipes::WriteRecipe(original));
  // Edits elsewhere leave them.
  Child<QListWidget>(&tab, "LstRecipeSteps")->setCurrentRow(0);
  // Only y is edited; rewriting the whole step from its controls would round x.
  Child<QSpinBox>(&tab, "SpnMarkY")->setValue(9);
  Child<QSpinBox>(&tab, "SpnRecipeQuality")->setValue(75);
  const recipes::Recipe edited = tab.Values();
  const auto& mark = std::get<recipes::WatermarkStep>(edited.steps[0]);
  EXPECT_DOUBLE_EQ(mark.x, 20.5);
  EXPECT_DOUBLE_EQ(mark.y, 9);
  EXPECT_EQ(mark.minWidth, 300);
  // The colour is kept with its alpha: #102030 has none, so it is read as opaque, FF in the top
  // byte.
  EXPECT_EQ(std::get<recipes::ResizeStep>(edited.steps[1]).color, 0xFF102030u);
  EXPECT_EQ(*edited.output.maxBytes, 100000);
  EXPECT_EQ(edited.output.start, 7);
  EXPECT_EQ(edited.output.sort, recipes::NameSort::DateTaken);
  EXPECT_EQ(edited.keepMetadata, std::optional<bool>(true));
  EXPECT_EQ(edited.stripGps, std::optional<bool>(true));
  EXPECT_TRUE(edited.keepDates);
}

// Every edit tells the result preview to show the picture again.
TEST(RecipeTab, EveryEditIsReportedForThePreview) {
  RecipeTab tab;
  QSignalSpy edited(&tab, &JobTab::ValuesEdited);
  // The order matters: the step value needs the resize page that a new tab shows, and the added
  // sharpen goes below the resize, which gives "step moved" a place to move it to. Each edit also
  // has to change something, as Qt's setters send no signal for an equal value.
  const std::pair<const char*, std::function<void()>> edits[] = {
      {"quality", [&] { Child<QSpinBox>(&tab, "SpnRecipeQuality")->setValue(60); }},
      {"size limit", [&] { Child<QSpinBox>(&tab, "SpnRecipeMaxKB")->setValue(300); }},
      {"type", [&] { Child<QComboBox>(&tab, "CmbRecipeType")->setCurrentIndex(1); }},
      {"lossless", [&] { Child<QCheckBox>(&tab, "ChkRecipeLossless")->toggle(); }},
      {"name", [&] { Child<QLineEdit>(&tab, "EdtRecipeName")->setText("{name}_x"); }},
      {"step value", [&] { Child<QSpinBox>(&tab, "SpnResizeWidth")->setValue(640); }},
      {"step added", [&] { AddStep(tab, 3); }},
      {"step moved", [&] { Child<QToolButton>(&tab, "BtnStepUp")->click(); }},
      {"step removed", [&] { Child<QToolButton>(&tab, "BtnStepRemove")->click(); }},
  };
  for (const auto& [what, edit] : edits) {
    // Cleared before each edit, so that a signal from the last one cannot count for this one. More
    // than one signal for an edit is allowed.
    edited.clear();
    edit();
    EXPECT_GE(edited.count(), 1) << what;
  }
}

// Runs the tab inside a real main window, because the named recipes and the draft live in the
// folder of the window's settings file.
class RecipeWindow : public ::testing::Test {
 protected:
  RecipeWindow() : window_(std::make_unique<TfrmMain>(Ini())) { Open(); }
  QString Ini() const { return config_.filePath("Vorlanta.ini"); }
  QString File(const QString& name) const { return config_.filePath("recipes/" + name + ".json"); }
  void Open() {
    window_->show();
    // The page is looked up from the sheet, so the test does not depend on the order of the tabs.
    window_->PageControl1->SetActivePageIndex(window_->tabs.indexOf(window_->TabSheet8));
  }
  void Reopen() {
    // The new window is built before the assignment destroys the old one, so the old one must have
    // stored everything by the end of close.
    window_->close();
    window_ = std::make_unique<TfrmMain>(Ini());
    Open();
  }
  // Fetched anew at each use: Reopen replaces the window, and a reference kept from before would
  // dangle.
  RecipeTab& Tab() { return *window_->TabSheet8; }
  QComboBox* Names() { return Child<QComboBox>(&Tab(), "CmbRecipes"); }
  // Presses a button with name typed in the names box; the boxes shown, each answered by answer.
  std::vector<ModalAnswerer::Box> Press(const char* button, const QString& name,
                                        std::function<void(QWidget*)> answer = ModalAnswerer::Accept) {
    Names()->setEditText(name);
    // The answerer lives only for this one click, so the returned boxes are those of this press
    // and an empty list means nothing was asked.
    ModalAnswerer answerer(answer);
    Child<QPushButton>(&Tab(), button)->click();
    return answerer.boxes;
  }
  static void No(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::No)->click();
  }

  // Declared before window_, whose construction already needs the path; it is also destroyed after
  // it, so the folder outlives the window.
  QTemporaryDir config_;
  std::unique_ptr<TfrmMain> window_;
};

TEST_F(RecipeWindow, NamedRecipesAreSavedLoadedAndDeletedAsTheirFiles) {
  Child<QLineEdit>(&Tab(), "EdtRecipeName")->setText("{name}_klein");
  // No recipe of this name exists yet, so saving asks nothing.
  EXPECT_TRUE(Press("BtnRecipeSave", "Web 2048").empty());
  const QByteArray saved = testing::ReadBytes(File("Web 2048"));
  // The file is read and written again before the comparison, so its layout does not matter, only
  // its content.
  EXPECT_EQ(recipes::WriteRecipe(Read(saved)), recipes::WriteRecipe(Tab().Values()));
  EXPECT_EQ(Names()->count(), 1);
  EXPECT_EQ(Names()->itemText(0), "Web 2048");

  // Loading over edits not saved asks first: "否" keeps them, "是" loads.
  Child<QToolButton>(&Tab(), "BtnStepRemove")->click();
  Child<QLineEdit>(&Tab(), "EdtRecipeName")->setText("{name}");
  const QByteArray edits = recipes::WriteRecipe(Tab().Values());
  // The step and the name were both changed since the save, so a question is due, and the answer
  // must leave both changes in place.
  EXPECT_EQ(Press("BtnRecipeLoad", "Web 2048", No).size(), 1u);
  EXPECT_EQ(recipes::WriteRecipe(Tab().Values()), edits);
  const auto loaded = Press("BtnRecipeLoad", "Web 2048");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].icon, QMessageBox::Question);
  // The removed step and the old name are back, so the load replaced the steps as well as the
  // output.
  EXPECT_EQ(Tab().Values().steps.size(), 1u);
  EXPECT_EQ(Tab().Values().output.name, "{name}_klein");
  EXPECT_TRUE(Press("BtnRecipeLoad", "Web 2048").empty());  // nothing to lose now

  // Saving over a recipe asks first; "否" keeps the file as it was.
  Child<QToolButton>(&Tab(), "BtnStepRemove")->click();
  const auto asked = Press("BtnRecipeSave", "Web 2048", No);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].text.contains("Web 2048"));
  EXPECT_EQ(testing::ReadBytes(File("Web 2048")), saved);
  EXPECT_EQ(Press("BtnRecipeSave", "Web 2048").size(), 1u);
  // The only step was removed before this save, so an empty list proves that the file was
  // overwritten after "yes".
  EXPECT_TRUE(Read(testing::ReadBytes(File("Web 2048"))).steps.empty());

  EXPECT_EQ(Press("BtnRecipeDelete", "Web 2048", No).size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(File("Web 2048")));
  EXPECT_EQ(Press("BtnRecipeDelete", "Web 2048").size(), 1u);
  EXPECT_FALSE(QFileInfo::exists(File("Web 2048")));
  // Deleting also takes the name out of the box, not just the file from the folder.
  EXPECT_EQ(Names()->count(), 0);
}

// Each refusal says why in a box and changes nothing: no file written or removed, the tab as it was.
TEST_F(RecipeWindow, RefusalsWriteNothingAndKeepTheTab) {
  // This file lies one level above recipes/, just where "../outside" would lead. A name used
  // unchecked would overwrite or delete it.
  testing::WriteBytes(config_.filePath("outside.json"), "keep");
  // Correct JSON with a step the reader does not know; the next file is cut off and is no JSON at
  // all. The two fail at different stages of reading.
  testing::WriteBytes(File("broken"), R"({"steps": [{"blur": {"radius": 2}}]})");
  testing::WriteBytes(File("notjson"), "{\"steps\": [");
  const QByteArray before = recipes::WriteRecipe(Tab().Values());
  const struct {
    const char* button;
    QString name;
    // Any text contains the empty string, so for the empty name only the number of boxes and the
    // icon are checked.
    const char* told;  // a part of the box's text
  } cases[] = {
      {"BtnRecipeSave", "../outside", "../outside"}, {"BtnRecipeSave", "", ""},
      {"BtnRecipeSave", ".hidden", ".hidden"},       {"BtnRecipeLoad", "broken", "blur"},
      {"BtnRecipeLoad", "notjson", "notjson"},       {"BtnRecipeLoad", "missing", "missing"},
      {"BtnRecipeDelete", "missing", "missing"},     {"BtnRecipeDelete", "../outside", "../outside"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.name.toStdString());
    const auto boxes = Press(c.button, c.name);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes[0].text.contains(QLatin1String(c.told))) << boxes[0].text.toStdString();
    EXPECT_EQ(recipes::WriteRecipe(Tab().Values()), before);
  }
  // A recipe that would not read again is not saved: the template's unknown field is named.
  Child<QLineEdit>(&Tab(), "EdtRecipeName")->setText("{name}_{nope}");
  // The name itself is fine here; the refusal comes from the content, so the check has to run
  // before any file is made.
  const auto boxes = Press("BtnRecipeSave", "bad");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("nope")) << boxes[0].text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(File("bad")));
  EXPECT_EQ(testing::ReadBytes(config_.filePath("outside.json")), "keep");
  // Only "broken" and "notjson" may be there. Hidden files are counted too, or a written
  // ".hidden.json" would go unnoticed.
  EXPECT_EQ(QDir(config_.filePath("recipes")).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(RecipeWindow, TheRecipeBeingEditedAndItsNameComeBackAtTheNextStart) {
  AddStep(Tab(), 5);  // flip
  Child<QLineEdit>(&Tab(), "EdtRecipeName")->setText("{name}_{n:02}");
  // The name is typed but never saved as a recipe, so it can come back only from what is stored
  // between starts.
  Names()->setEditText("unsaved");
  const QByteArray edited = recipes::WriteRecipe(Tab().Values());
  Reopen();
  EXPECT_EQ(recipes::WriteRecipe(Tab().Values()), edited);
  EXPECT_EQ(Names()->currentText(), "unsaved");
  // The name is kept in the settings file, while the recipe being edited has its own file,
  // recipe-draft.json, damaged below.
  EXPECT_EQ(settings::IniFile(Ini()).ReadString("Recipe", "Name", ""), "unsaved");
  // A damaged copy gives the first recipe again, not a crash or an empty tab.
  window_->close();
  // Written only after the close, so the closing window cannot replace it with a good draft.
  testing::WriteBytes(config_.filePath("recipe-draft.json"), "{\"steps\": 5");
  window_ = std::make_unique<TfrmMain>(Ini());
  Open();
  // The edited recipe had two steps, the first one and the flip, so a single step shows that the
  // start fell back and did not keep the edit.
  EXPECT_EQ(Tab().Values().steps.size(), 1u);
}

TEST_F(RecipeWindow, ItsLetterShowsTheTab) {
  // Starts from another page, so that the key has something to change.
  window_->PageControl1->SetActivePageIndex(0);
  window_->activateWindow();
  // Activation is granted by the window system some time after the request, and Qt matches
  // shortcuts only for an active window.
  ASSERT_TRUE(test::WaitUntil([&] { return window_->isActiveWindow(); }));
  QTest::keyClick(window_.get(), Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(window_->PageControl1->ActivePageIndex(), window_->tabs.indexOf(window_->TabSheet8));
}

}  // namespace
}  // namespace vorlanta::gui
