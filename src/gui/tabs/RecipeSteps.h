// The recipe tab's step editor: one page of controls per kind of step, the kinds' captions for the
// "add" menu and the one-line summary that the step list shows.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include "TabControls.h"
#include "recipes/Recipe.h"

namespace vorlanta::gui {

class FontColorDialog;

// The kinds in the order of recipes::RecipeStep's alternatives.
int StepKindCount();
QString StepKindCaption(int kind);
// A new step of a kind, with values that run as they are.
recipes::RecipeStep NewStep(int kind);
QString StepSummary(const recipes::RecipeStep& step);

class StepEditor : public QStackedWidget {
  Q_OBJECT
 public:
  explicit StepEditor(QWidget* parent);
  // Shows step's page with its values; emits nothing. Without a step, an empty page.
  void Show(const recipes::RecipeStep& step);
  void ShowNone();
  // The values of the page shown (meaningful after Show).
  recipes::RecipeStep Step() const;

 signals:
  void Edited();  // a control of the page shown changed its value

 private:
  QWidget* ResizePage();
  QWidget* CropPage();
  QWidget* MarkPage();
  QWidget* SharpenPage();
  QWidget* ChoicePage(QComboBox*& combo, const char* name, const QString& caption, const QStringList& items);
  void ResizeModeChanged();
  void MarkModeChanged();
  void SetPadColor(QRgb color);
  void SetMarkFont(const jobs::FontValues& font);
  void Changed();

  bool loading_ = false;
  recipes::RecipeStep shown_;  // what Show gave: values no control holds are kept from it

  QComboBox* CmbResizeMode;
  QLabel* resizeFirstLabel_;
  QSpinBox* SpnResizeWidth;
  QLabel* resizeSecondLabel_;
  QSpinBox* SpnResizeHeight;
  QCheckBox* ChkResizeEnlarge;
  QLabel* padLabel_;
  ClickFrame* FrmResizeColor;
  QCheckBox* ChkResizeFast;
  QRgb padColor_ = 0xFFFFFFFFu;

  QSpinBox* SpnCropLeft;
  QSpinBox* SpnCropTop;
  QSpinBox* SpnCropRight;
  QSpinBox* SpnCropBottom;

  QComboBox* CmbMarkOrigin;
  QSpinBox* SpnMarkX;
  QSpinBox* SpnMarkY;
  QSpinBox* SpnMarkOpacity;
  QSpinBox* SpnMarkMinWidth;
  QRadioButton* RbMarkText;
  QRadioButton* RbMarkPicture;
  QLineEdit* EdtMarkText;
  QLineEdit* EdtMarkPicture;
  QToolButton* BtnMarkPicture;
  QLineEdit* EdtMarkFont;
  QToolButton* BtnMarkFont;
  FontColorDialog* fontDialog_ = nullptr;
  jobs::FontValues markFont_;

  QDoubleSpinBox* SpnSharpenAmount;
  QDoubleSpinBox* SpnSharpenRadius;
  QSpinBox* SpnSharpenThreshold;

  QComboBox* CmbRotate;
  QComboBox* CmbFlip;
  QComboBox* CmbColour;
};

}  // namespace vorlanta::gui
