// Tab 2 "按宽或高像素生成缩略图": thumbnails of a given width or a given height.
#pragma once

#include <QCheckBox>
#include <QRadioButton>

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class WOrHTab : public JobTab {
  Q_OBJECT
 public:
  explicit WOrHTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::WOrHValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunWOrHJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { EdtWOrHPath->setText(text); }

  void RbWOnlyClick();
  void RbHOnlyClick();
  void BtnWOrHClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  QRadioButton* RbWOnly;
  LabeledEdit* EdtWOnly;
  QRadioButton* RbHOnly;
  LabeledEdit* EdtHOnly;
  QCheckBox* ChkSkipSmaller;
  OutputRow* output;
  LabeledEdit* EdtWOrHPath;
  AffixRow affix;
  QComboBox* CmbXFixWorH;
  LabeledEdit* EdtPrefixWOrH;
  QPushButton* BtnWOrH;
  QRadioButton* Rb3;
  QRadioButton* Rb3X;
  QPlainTextEdit* MmWORH;
  void ShowDirection(bool width);
};

}  // namespace vorlanta::gui
