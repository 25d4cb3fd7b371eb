/*
 * Runs a picture-processing recipe that the user builds as an ordered list of steps plus output
 * settings, and keeps recipes as named files. The steps live in steps_; the list and the step
 * editor are views of it, rebuilt through ShowSteps and StepSelected, while the output settings
 * live in their controls until Values gathers both into a recipe. SetValues does the reverse.
 * kept_ holds the serialized form last saved or loaded, and comparing Values with it tells whether
 * loading would discard edits. Load must run before the named recipes can be used, since it sets
 * folder_.
 */
#include "RecipeTab.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "RecipeSteps.h"
#include "TabLayout.h"
#include "common/Messages.h"
#include "io/AtomicFile.h"
#include "settings/RecipeFolder.h"

namespace vorlanta::gui {
namespace {

// Functions and not constants, because a QString at namespace scope would be translated during
// static initialization, before a translator can be installed.
QString kCaption() { return QCoreApplication::translate("RecipeTab", "-组合处理步骤-"); }
QString kStart() { return QCoreApplication::translate("RecipeTab", "开始处理(&P)"); }
QString kSame() { return QCoreApplication::translate("RecipeTab", "与原图相同"); }
QString kDefault() { return QCoreApplication::translate("RecipeTab", "默认"); }
QString kNoLimit() { return QCoreApplication::translate("RecipeTab", "不限"); }

// These names and the draft's file name are what Save writes and Load looks for: renaming one
// loses what earlier runs stored.
const QString kSection = QStringLiteral("Recipe");
const QString kNameKey = QStringLiteral("Name");
const QString kDraftName = QStringLiteral("recipe-draft.json");
constexpr int kKilobyte = 1024;

// The recipe a first start shows: the everyday web export.
recipes::Recipe FirstRecipe() {
  recipes::Recipe recipe;
  // Kind 0 is the first of RecipeStep's alternatives, so reordering them changes the step shown
  // here.
  recipe.steps.push_back(NewStep(0));
  recipe.output.type = imaging::Format::Webp;
  recipe.output.quality = 80;
  recipe.output.name = QStringLiteral("{name}_web");
  return recipe;
}

// The button's text is a bare symbol, so the hint also serves as the accessible name that screen
// readers announce.
QToolButton* StepButton(const char* name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  button->setFixedSize(22, 22);
  return button;
}

}  // namespace

// Creates the controls, lays them out, connects them and only then fills them. SetValues reaches
// the step list, its buttons and the editor, so all of these must exist before it is called.
RecipeTab::RecipeTab(QWidget* parent)
    : JobTab({"TabSheet8", "GroupBox23", "GroupBox24", "GroupBox25", "MmRecipe"}, kCaption(), 409, 124,
             parent) {
  QGroupBox* box = RulesBox();
  LstRecipeSteps = new QListWidget(box);
  LstRecipeSteps->setObjectName("LstRecipeSteps");
  LstRecipeSteps->setFixedWidth(124);
  // A long summary ends in "…": its item's hint has it whole.
  LstRecipeSteps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LstRecipeSteps->setTextElideMode(Qt::ElideRight);
  BtnStepAdd = StepButton("BtnStepAdd", QStringLiteral("+"),
                          QCoreApplication::translate("RecipeTab", "添加步骤"), box);
  // The menu opens on a plain press; the button has no clicked handler of its own, as adding
  // happens through the menu's actions.
  BtnStepAdd->setPopupMode(QToolButton::InstantPopup);
  auto* kinds = new QMenu(BtnStepAdd);
  kinds->setObjectName("MnuStepAdd");
  for (int kind = 0; kind < StepKindCount(); ++kind)
    kinds->addAction(StepKindCaption(kind), this, [this, kind] { AddStep(kind); });
  BtnStepAdd->setMenu(kinds);
  BtnStepRemove = StepButton("BtnStepRemove", QStringLiteral("−"),
                             QCoreApplication::translate("RecipeTab", "删除步骤"), box);
  BtnStepUp =
      StepButton("BtnStepUp", QStringLiteral("↑"), QCoreApplication::translate("RecipeTab", "上移"), box);
  BtnStepDown =
      StepButton("BtnStepDown", QStringLiteral("↓"), QCoreApplication::translate("RecipeTab", "下移"), box);
  editor_ = new StepEditor(box);

  CmbRecipeType = new QComboBox(box);
  CmbRecipeType->setObjectName("CmbRecipeType");
  // Must stay the first item: SetValues falls back to index 0 when a recipe's type isn't in the
  // list. The item data is the Format as an int, which Values casts back.
  CmbRecipeType->addItem(kSame(), int(imaging::Format::Unknown));
  for (const imaging::PictureType& type : imaging::PictureTypes())
    if (imaging::Writes(type))
      CmbRecipeType->addItem(QString::fromLatin1(type.name).toUpper(), int(type.format));
  SpnRecipeQuality = new QSpinBox(box);
  SpnRecipeQuality->setObjectName("SpnRecipeQuality");
  SpnRecipeQuality->setRange(0, 100);
  // Qt shows the special text at the minimum, so 0 reads as the default, and Values turns it into
  // an unset quality.
  SpnRecipeQuality->setSpecialValueText(kDefault());
  ChkRecipeLossless = new QCheckBox(QCoreApplication::translate("RecipeTab", "无损"), box);
  ChkRecipeLossless->setObjectName("ChkRecipeLossless");
  EdtRecipeName = new LabeledEdit("EdtRecipeName", QCoreApplication::translate("RecipeTab", "文件名："), box);
  EdtRecipeName->setToolTip(QCoreApplication::translate(
      "RecipeTab",
      "{name} 原文件名，{ext} 扩展名，{n} 或 {n:04} 序号，{date:%Y%m%d} 拍摄日期，"
      "{w} {h} 宽和高，{folder} 所在文件夹"));
  SpnRecipeMaxKB = new QSpinBox(box);
  SpnRecipeMaxKB->setObjectName("SpnRecipeMaxKB");
  SpnRecipeMaxKB->setRange(0, 1000000);
  SpnRecipeMaxKB->setSuffix(QStringLiteral(" KB"));
  // Here too the minimum stands for a missing value: 0 becomes an unset maxBytes in Values.
  SpnRecipeMaxKB->setSpecialValueText(kNoLimit());
  SpnRecipeMaxKB->setToolTip(
      QCoreApplication::translate("RecipeTab", "输出文件的大小上限：取能满足它的最高质量"));
  output = new OutputRow(
      {"EdtRecipeSave", "BtnRecipePath", "MnuRecipePath", "MnuRecipeCurrent", "MnuRecipeBrowse"},
      QCoreApplication::translate("RecipeTab", "新图存放路径：   "), box);
  EdtRecipeSave = output->Edit();

  QVBoxLayout* rows = RulesLayout(box);
  rows->setSpacing(2);
  QHBoxLayout* stepsRow = AddRow(rows);
  stepsRow->addWidget(LstRecipeSteps);
  auto* stepButtons = new QVBoxLayout;
  stepButtons->setSpacing(2);
  for (QToolButton* button : {BtnStepAdd, BtnStepRemove, BtnStepUp, BtnStepDown})
    stepButtons->addWidget(button);
  stepButtons->addStretch(1);
  stepsRow->addLayout(stepButtons);
  stepsRow->addSpacing(4);
  stepsRow->addWidget(editor_, 1);
  QHBoxLayout* typeRow = AddRow(rows);
  auto* typeLabel = new QLabel(QCoreApplication::translate("RecipeTab", "输出类型："), box);
  typeLabel->setBuddy(CmbRecipeType);
  typeRow->addWidget(typeLabel);
  typeRow->addWidget(CmbRecipeType, 1);
  auto* qualityLabel = new QLabel(QCoreApplication::translate("RecipeTab", "质量："), box);
  qualityLabel->setBuddy(SpnRecipeQuality);
  typeRow->addWidget(qualityLabel);
  typeRow->addWidget(SpnRecipeQuality);
  typeRow->addWidget(ChkRecipeLossless);
  QHBoxLayout* nameRow = AddRow(rows);
  AddEdit(nameRow, EdtRecipeName);
  auto* maxLabel = new QLabel(QCoreApplication::translate("RecipeTab", "不超过："), box);
  maxLabel->setBuddy(SpnRecipeMaxKB);
  nameRow->addWidget(maxLabel);
  nameRow->addWidget(SpnRecipeMaxKB);
  AddOutputRow(rows, *output);

  BtnRecipe = AddStartButton("BtnRecipe", kStart());
  // The cast holds only while the button box's layout is a QVBoxLayout. The insertions below use
  // fixed positions 1 to 5, each counting on the ones before it, so a new entry shifts the indexes
  // that follow.
  auto* buttons = static_cast<QVBoxLayout*>(ButtonBox()->layout());
  CmbRecipes = new QComboBox(ButtonBox());
  CmbRecipes->setObjectName("CmbRecipes");
  CmbRecipes->setEditable(true);
  CmbRecipes->setInsertPolicy(QComboBox::NoInsert);
  CmbRecipes->setToolTip(QCoreApplication::translate("RecipeTab", "配方的名称"));
  auto* namesLabel = new QLabel(QCoreApplication::translate("RecipeTab", "配方："), ButtonBox());
  namesLabel->setBuddy(CmbRecipes);
  BtnRecipeSave = new QPushButton(QCoreApplication::translate("RecipeTab", "保存"), ButtonBox());
  BtnRecipeSave->setObjectName("BtnRecipeSave");
  BtnRecipeLoad = new QPushButton(QCoreApplication::translate("RecipeTab", "载入"), ButtonBox());
  BtnRecipeLoad->setObjectName("BtnRecipeLoad");
  BtnRecipeDelete = new QPushButton(QCoreApplication::translate("RecipeTab", "删除"), ButtonBox());
  BtnRecipeDelete->setObjectName("BtnRecipeDelete");
  buttons->insertStretch(1, 1);
  buttons->insertWidget(2, namesLabel);
  buttons->insertWidget(3, CmbRecipes);
  auto* fileButtons = new QHBoxLayout;
  fileButtons->setSpacing(2);
  fileButtons->addWidget(BtnRecipeSave);
  fileButtons->addWidget(BtnRecipeLoad);
  buttons->insertLayout(4, fileButtons);
  buttons->insertWidget(5, BtnRecipeDelete);
  MmRecipe = ResultLog();

  connect(LstRecipeSteps, &QListWidget::currentRowChanged, this, &RecipeTab::StepSelected);
  connect(editor_, &StepEditor::Edited, this, &RecipeTab::StepEdited);
  connect(BtnStepRemove, &QToolButton::clicked, this, &RecipeTab::RemoveStep);
  connect(BtnStepUp, &QToolButton::clicked, this, [this] { MoveStep(-1); });
  connect(BtnStepDown, &QToolButton::clicked, this, [this] { MoveStep(1); });
  connect(CmbRecipeType, &QComboBox::currentIndexChanged, this, &RecipeTab::OutputTypeChanged);
  connect(BtnRecipe, &QPushButton::clicked, this, &RecipeTab::BtnRecipeClick);
  connect(BtnRecipeSave, &QPushButton::clicked, this, &RecipeTab::SaveClick);
  connect(BtnRecipeLoad, &QPushButton::clicked, this, &RecipeTab::LoadClick);
  connect(BtnRecipeDelete, &QPushButton::clicked, this, &RecipeTab::DeleteClick);
  // activated comes from the user's choice and not from setCurrentIndex, so refilling the names
  // doesn't load a recipe.
  connect(CmbRecipes, &QComboBox::activated, this, &RecipeTab::LoadClick);
  // Comes before the ValuesEdited connections below, so filling in the first recipe isn't
  // announced through them as an edit.
  SetValues(FirstRecipe());
  // The untouched first recipe counts as kept, so loading another one over it asks nothing.
  kept_ = recipes::WriteRecipe(Values());
  OrderFocusByRows();
  // The result preview follows the spin boxes too (the steps' through the editor).
  for (QSpinBox* spin : {SpnRecipeQuality, SpnRecipeMaxKB})
    connect(spin, &QSpinBox::valueChanged, this, &JobTab::ValuesEdited);
  // Must be connected after StepEdited: Qt calls slots in connection order, so steps_ already has
  // the new values when ValuesEdited goes out.
  connect(editor_, &StepEditor::Edited, this, &JobTab::ValuesEdited);
}

void RecipeTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  output->SetHost(host);
}

// Starts from the recipe last given to SetValues, so whatever has no control here survives, then
// overwrites the steps and the output settings. A disabled control keeps its value on screen but
// adds nothing to the recipe.
recipes::Recipe RecipeTab::Values() const {
  recipes::Recipe recipe = shown_;
  recipe.steps = steps_;
  recipes::RecipeOutput& out = recipe.output;
  out.type = imaging::Format(CmbRecipeType->currentData().toInt());
  if (SpnRecipeQuality->isEnabled() && SpnRecipeQuality->value() > 0)
    out.quality = SpnRecipeQuality->value();
  else
    out.quality.reset();
  out.lossless = ChkRecipeLossless->isEnabled() && ChkRecipeLossless->isChecked();
  out.name = EdtRecipeName->text();
  const int kilobytes = SpnRecipeMaxKB->isEnabled() ? SpnRecipeMaxKB->value() : 0;
  // A size the file gave in bytes stays exact until the kilobytes are changed.
  const bool same =
      shown_.output.maxBytes && (*shown_.output.maxBytes + kKilobyte - 1) / kKilobyte == qint64(kilobytes);
  // out.maxBytes still holds the bytes copied from shown_, so the unchanged case needs no branch.
  // A limit of 100000 bytes shows as 98 KB, rounded up; while 98 stays, 100000 is returned, and
  // choosing 99 gives 101376.
  if (kilobytes == 0)
    out.maxBytes.reset();
  else if (!same)
    out.maxBytes = qint64(kilobytes) * kKilobyte;
  return recipe;
}

// Shows a recipe and makes it the base that Values builds on. It leaves kept_ alone: the caller
// decides whether the recipe counts as saved.
void RecipeTab::SetValues(const recipes::Recipe& recipe) {
  shown_ = recipe;
  steps_ = recipe.steps;
  const recipes::RecipeOutput& out = recipe.output;
  const int type = CmbRecipeType->findData(int(out.type));
  CmbRecipeType->setCurrentIndex(type < 0 ? 0 : type);
  // Called directly because setCurrentIndex signals nothing when the index stays the same, and the
  // enabled states that Values relies on must match the type in any case.
  OutputTypeChanged();
  SpnRecipeQuality->setValue(out.quality.value_or(0));
  ChkRecipeLossless->setChecked(out.lossless);
  EdtRecipeName->setText(out.name);
  // Rounds up, so that a limit below one kilobyte doesn't show as 0, which means no limit. The
  // minimum is taken in 64 bits, before the cast to int could overflow.
  SpnRecipeMaxKB->setValue(
      out.maxBytes ? int(qMin<qint64>((*out.maxBytes + kKilobyte - 1) / kKilobyte, SpnRecipeMaxKB->maximum()))
                   : 0);
  ShowSteps(steps_.empty() ? -1 : 0);
}

recipes::RecipeValues RecipeTab::JobValues() const {
  recipes::RecipeValues values;
  values.recipe = Values();
  values.output.folder = EdtRecipeSave->text();
  return values;
}

// Uses the same values and job function as the start button, so the preview is computed the way a
// run is.
jobs::JobRun RecipeTab::ResultJob() const { return JobWith(JobValues(), &recipes::RunRecipeJob); }

// Rebuilds the list from steps_ and selects a row, or none for -1. Signals are blocked because
// clearing and filling would change the current row while list and steps_ disagree; StepSelected
// is therefore called by hand at the end.
void RecipeTab::ShowSteps(int select) {
  const QSignalBlocker quiet(LstRecipeSteps);
  LstRecipeSteps->clear();
  for (const recipes::RecipeStep& step : steps_) {
    LstRecipeSteps->addItem(StepSummary(step));
    LstRecipeSteps->item(LstRecipeSteps->count() - 1)->setToolTip(StepSummary(step));
  }
  LstRecipeSteps->setCurrentRow(select);
  StepSelected();
}

// Brings the editor and the buttons in line with the current row. With three steps and row 2
// selected, row + 1 is 3, so moving down is disabled.
void RecipeTab::StepSelected() {
  const int row = LstRecipeSteps->currentRow();
  const bool chosen = row >= 0 && row < int(steps_.size());
  if (chosen)
    editor_->Show(steps_[size_t(row)]);
  else
    editor_->ShowNone();
  BtnStepRemove->setEnabled(chosen);
  BtnStepUp->setEnabled(chosen && row > 0);
  BtnStepDown->setEnabled(chosen && row + 1 < int(steps_.size()));
}

// Updates the one item in place. Going through ShowSteps would load the page again while the user
// is still typing in it.
void RecipeTab::StepEdited() {
  const int row = LstRecipeSteps->currentRow();
  if (row < 0 || row >= int(steps_.size())) return;
  steps_[size_t(row)] = editor_->Step();
  LstRecipeSteps->item(row)->setText(StepSummary(steps_[size_t(row)]));
  LstRecipeSteps->item(row)->setToolTip(StepSummary(steps_[size_t(row)]));
}

// Inserts after the selected step, or at the end when none is selected, and selects the new one.
// With row 0 of three selected, it lands at index 1.
void RecipeTab::AddStep(int kind) {
  const int row = LstRecipeSteps->currentRow();
  const int at = row >= 0 ? row + 1 : int(steps_.size());
  steps_.insert(steps_.begin() + at, NewStep(kind));
  ShowSteps(at);
  emit ValuesEdited();
}

void RecipeTab::RemoveStep() {
  const int row = LstRecipeSteps->currentRow();
  if (row < 0 || row >= int(steps_.size())) return;
  steps_.erase(steps_.begin() + row);
  // Selects the step that moved into the gap, or the new last one: removing row 2 of three selects
  // row 1. Removing the sole step gives min(0, -1), which is -1, and the editor goes empty.
  ShowSteps(qMin(row, int(steps_.size()) - 1));
  emit ValuesEdited();
}

void RecipeTab::MoveStep(int delta) {
  const int row = LstRecipeSteps->currentRow();
  const int to = row + delta;
  // row needs its own test: with nothing selected, row is -1 and a delta of 1 gives to = 0, which
  // would pass the range check.
  if (row < 0 || to < 0 || to >= int(steps_.size())) return;
  std::swap(steps_[size_t(row)], steps_[size_t(to)]);
  ShowSteps(to);
  emit ValuesEdited();
}

// The enabled states set here are more than looks, since Values reads them to decide which
// settings enter the recipe.
void RecipeTab::OutputTypeChanged() {
  const auto type = imaging::Format(CmbRecipeType->currentData().toInt());
  SpnRecipeQuality->setEnabled(recipes::TakesQuality(type));
  SpnRecipeMaxKB->setEnabled(recipes::TakesQuality(type));
  ChkRecipeLossless->setEnabled(recipes::TakesLossless(type));
}

// Writes the recipe and reads it back, so the reader's rules for files also apply to what the
// controls hold. Shows the reader's error and returns nothing when it refuses.
std::optional<recipes::Recipe> RecipeTab::Checked() const {
  QString error;
  std::optional<recipes::Recipe> recipe = recipes::ReadRecipe(recipes::WriteRecipe(Values()), &error);
  if (!recipe) ShowError(window(), error);
  return recipe;
}

// Refills the names and leaves keep in the edit field, even when no such recipe exists. The text
// is set last because clear and an index of -1 both empty the field. Until Load sets folder_, the
// list stays empty.
void RecipeTab::ListNames(const QString& keep) {
  const QSignalBlocker quiet(CmbRecipes);
  CmbRecipes->clear();
  if (!folder_.isEmpty()) CmbRecipes->addItems(settings::RecipeFolder(folder_).Names());
  CmbRecipes->setCurrentIndex(CmbRecipes->findText(keep));
  CmbRecipes->setEditText(keep);
}

void RecipeTab::SaveClick() {
  const QString name = CmbRecipes->currentText();
  const settings::RecipeFolder folder(folder_);
  // Checked before the name is used to build a file path.
  const QString invalid = settings::RecipeFolder::NameError(name);
  if (!invalid.isEmpty()) {
    ShowError(window(), invalid);
    CmbRecipes->setFocus();
    return;
  }
  const std::optional<recipes::Recipe> recipe = Checked();
  if (!recipe) return;
  if (QFileInfo::exists(folder.FilePath(name)) &&
      !AskYesNo(window(), QCoreApplication::translate("RecipeTab", "配方“%1”已存在，是否替换？").arg(name)))
    return;
  QString error;
  if (!folder.Write(name, recipes::WriteRecipe(*recipe), &error)) {
    ShowError(window(), error);
    return;
  }
  // Set only once the write has succeeded, and taken from Values, the same form that LoadClick
  // compares with.
  kept_ = recipes::WriteRecipe(Values());
  ListNames(name);
}

// The file is read and parsed before the question about unsaved steps, so an unusable recipe costs
// the user no decision and leaves the tab as it was.
void RecipeTab::LoadClick() {
  const QString name = CmbRecipes->currentText();
  QByteArray bytes;
  QString error;
  if (!settings::RecipeFolder(folder_).Read(name, bytes, &error)) {
    ShowError(window(), error);
    return;
  }
  std::optional<recipes::Recipe> recipe = recipes::ReadRecipe(bytes, &error);
  if (!recipe) {
    ShowError(window(), QCoreApplication::translate("RecipeTab", "配方“%1”无法使用：%2").arg(name, error));
    return;
  }
  // A watermark picture named relative to the file is found beside it, as the command line finds it.
  recipes::ResolvePaths(*recipe, settings::RecipeFolder(folder_).Path());
  if (recipes::WriteRecipe(Values()) != kept_ &&
      !AskYesNo(window(), QCoreApplication::translate(
                              "RecipeTab", "当前的步骤尚未保存为配方，载入“%1”会替换它们。是否继续？")
                              .arg(name)))
    return;
  SetValues(*recipe);
  // Taken from Values and not from the loaded recipe, because the controls can drop something,
  // such as a quality for a type that takes none. Otherwise an untouched recipe could look edited.
  kept_ = recipes::WriteRecipe(Values());
  // Needed because ShowSteps blocks the list's signals and the editor's Show emits nothing: a
  // recipe that differs only in its steps would go unannounced.
  emit ValuesEdited();
}

void RecipeTab::DeleteClick() {
  const QString name = CmbRecipes->currentText();
  const settings::RecipeFolder folder(folder_);
  if (!folder.Names().contains(name)) {
    ShowError(window(), QCoreApplication::translate("RecipeTab", "没有名为“%1”的配方。").arg(name));
    return;
  }
  if (!AskYesNo(window(), QCoreApplication::translate("RecipeTab", "是否删除配方“%1”？").arg(name))) return;
  QString error;
  if (!folder.Remove(name, &error)) ShowError(window(), error);
  // Lists the folder again whether or not the removal succeeded, and clears the name. The steps on
  // screen stay.
  ListNames(QString());
}

void RecipeTab::BtnRecipeClick() {
  // When this returns true, the click ends here, before the recipe is checked or a job started.
  if (StopIfRunning()) return;
  // A recipe that its file could not hold is refused as the file would be, naming the key.
  if (!Checked()) return;
  StartJob<recipes::RecipeValues>(JobValues(), &recipes::RunRecipeJob, nullptr);
}

void RecipeTab::Load(const settings::IniFile& ini) {
  // Comes first, as the list of names, the draft and the named recipes are all found through this
  // folder.
  folder_ = QFileInfo(ini.Path()).absolutePath();
  const QString name = ini.ReadString(kSection, kNameKey, QString());
  ListNames(name);
  // The recipe being edited when the window last closed; a damaged one leaves the first recipe.
  QByteArray bytes;
  const QString draft = QDir(folder_).filePath(kDraftName);
  // The size is tested before reading, so an oversized file never gets into memory. A missing
  // draft has size 0 and passes, then fails to read.
  if (QFileInfo(draft).size() <= settings::RecipeFolder::kMaxBytes &&
      imaging::ReadWholeFile(draft, bytes).Succeeded()) {
    if (std::optional<recipes::Recipe> recipe = recipes::ReadRecipe(bytes, nullptr)) SetValues(*recipe);
  }
  // It is kept when it is the named recipe's as the file holds it.
  if (settings::RecipeFolder(folder_).Read(name, bytes, nullptr)) {
    if (std::optional<recipes::Recipe> named = recipes::ReadRecipe(bytes, nullptr)) {
      // A draft saved after LoadClick holds resolved paths, so the file's must be resolved the
      // same way before comparing. If the two differ, kept_ stays as the constructor set it and
      // LoadClick asks before replacing the draft.
      recipes::ResolvePaths(*named, settings::RecipeFolder(folder_).Path());
      if (recipes::WriteRecipe(*named) == recipes::WriteRecipe(Values()))
        kept_ = recipes::WriteRecipe(Values());
    }
  }
}

// Stores the name and the steps separately, since the steps may have been edited after that recipe
// was loaded. Load compares the two at the next start.
void RecipeTab::Save(settings::IniFile& ini) const {
  ini.WriteString(kSection, kNameKey, CmbRecipes->currentText());
  const QString folder = QFileInfo(ini.Path()).absolutePath();
  // A recipe that does not read (a template being typed) is kept as it is: the next start shows
  // the last one that did.
  const QByteArray json = recipes::WriteRecipe(Values());
  if (recipes::ReadRecipe(json, nullptr))
    imaging::WriteFileAtomically(QDir(folder).filePath(kDraftName), json);
}

QWidget* RecipeTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = recipes::RecipeValues::Field;
  // Ties the job's output folder to the edit that JobValues reads it from. A new field with its
  // own control needs a pair here.
  return ControlOf<Field>(ref, {{Field::OutputFolder, EdtRecipeSave}});
}

}  // namespace vorlanta::gui
