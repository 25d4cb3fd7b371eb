// Tab 5 "批量剪裁": cropping of fixed margins.
#pragma once

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class CropTab : public JobTab {
  Q_OBJECT
 public:
  explicit CropTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::CropValues Values() const;
  void OutputFolderChanged(const QString& text) override { EdtCutSave->setText(text); }
  void BtnCutClick();

  LabeledEdit* EdtLeft;
  LabeledEdit* EdtTop;
  LabeledEdit* EdtBottom;
  LabeledEdit* EdtRight;
  QLabel* Label3;
  OutputRow* output;
  LabeledEdit* EdtCutSave;
  AffixRow affix;
  QComboBox* CmbXFixCut;
  LabeledEdit* EdtCutPrefix;
  QPushButton* BtnCut;
  QPlainTextEdit* Memo4;

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;
};

}  // namespace vorlanta::gui
