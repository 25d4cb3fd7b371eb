// The eighth tab "组合处理": a recipe's steps in order, each step's values, the output's type,
// quality and name template, and the named recipes of the user's configuration folder (the same
// JSON files that `vorlanta-batch run` takes).
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QToolButton>

#include "JobTab.h"
#include "TabControls.h"
#include "recipes/RecipeJob.h"

namespace vorlanta::gui {

class StepEditor;

class RecipeTab : public JobTab {
  Q_OBJECT
 public:
  explicit RecipeTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  // The recipe as the controls hold it.
  recipes::Recipe Values() const;
  // The recipe job's values: the recipe and the output folder.
  recipes::RecipeValues JobValues() const;
  // Puts a recipe into the controls (its first step selected).
  void SetValues(const recipes::Recipe& recipe);
  jobs::JobRun ResultJob() const override;
  // The tab's entry of the settings file is the chosen name; the recipe being edited is kept in a
  // file beside the settings file, since a recipe may be longer than a settings value.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { EdtRecipeSave->setText(text); }

  void AddStep(int kind);  // after the selected step, or at the end
  void RemoveStep();
  void MoveStep(int delta);  // -1 up, 1 down
  void SaveClick();
  void LoadClick();
  void DeleteClick();
  void BtnRecipeClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  void ShowSteps(int select);
  void StepSelected();
  void StepEdited();
  void OutputTypeChanged();
  void ListNames(const QString& keep);
  // The recipe as its file would read it, or nothing after the refusal was shown.
  std::optional<recipes::Recipe> Checked() const;
  QString folder_;  // the user's configuration folder: recipes/ is in it

  std::vector<recipes::RecipeStep> steps_;
  recipes::Recipe shown_;  // the last recipe set: what no control shows is kept from it
  // The recipe as last saved to or loaded from a named file (or the first one): loading another
  // over anything else asks first.
  QByteArray kept_;
  QListWidget* LstRecipeSteps;
  QToolButton* BtnStepAdd;
  QToolButton* BtnStepRemove;
  QToolButton* BtnStepUp;
  QToolButton* BtnStepDown;
  StepEditor* editor_;
  QComboBox* CmbRecipeType;
  QSpinBox* SpnRecipeQuality;
  QCheckBox* ChkRecipeLossless;
  LabeledEdit* EdtRecipeName;
  QSpinBox* SpnRecipeMaxKB;
  OutputRow* output;
  LabeledEdit* EdtRecipeSave;
  QPushButton* BtnRecipe;
  QComboBox* CmbRecipes;
  QPushButton* BtnRecipeSave;
  QPushButton* BtnRecipeLoad;
  QPushButton* BtnRecipeDelete;
  QPlainTextEdit* MmRecipe;
};

}  // namespace vorlanta::gui
