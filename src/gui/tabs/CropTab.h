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
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunCropJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { EdtCutSave->setText(text); }
  void BtnCutClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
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
};

}  // namespace vorlanta::gui
