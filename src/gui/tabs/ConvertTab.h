// Tab 4 "批量类型转换": conversion to another picture type.
#pragma once

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class ConvertTab : public JobTab {
  Q_OBJECT
 public:
  explicit ConvertTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::ConvertValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunConvertJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { lbEdtSavePath2->setText(text); }

  void BtnConvertClick();
  void BtnGoodClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  QComboBox* CmbD;
  OutputRow* output;
  LabeledEdit* lbEdtSavePath2;
  AffixRow affix;
  QComboBox* CmbXFix2;
  LabeledEdit* lbEdtPrefix2;
  QPushButton* BtnConvert;
  QPushButton* BtnGood;
  QPlainTextEdit* Memo2;
};

}  // namespace vorlanta::gui
