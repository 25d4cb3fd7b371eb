// Tab 0 "按百分比生成缩略图": thumbnails scaled by a width and a height percentage.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class PercentTab : public JobTab {
  Q_OBJECT
 public:
  explicit PercentTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::PercentValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunPercentJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { lbEdtSavePath->setText(text); }

  void lbEdtRWidthChange();
  void lbEdtRHeightChange();
  void ChkConstraintClick();
  void BtnPercentClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  LabeledEdit* lbEdtRWidth;
  LabeledEdit* lbEdtRHeight;
  QLabel* Image2;
  QCheckBox* ChkConstraint;
  OutputRow* output;
  LabeledEdit* lbEdtSavePath;
  AffixRow affix;
  QComboBox* CmbXfixPercent;
  LabeledEdit* lbEdtPrefix;
  QPushButton* BtnPercent;
  QRadioButton* Rb1;
  QRadioButton* Rb1X;
  QPlainTextEdit* Memo1;
};

}  // namespace vorlanta::gui
