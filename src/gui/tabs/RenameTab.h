// Tab 3 "批量重命名": renaming in place with a prefix and a number or three random characters.
#pragma once

#include <QRadioButton>

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class RenameTab : public JobTab {
  Q_OBJECT
 public:
  explicit RenameTab(QWidget* parent = nullptr);

  jobs::RenameValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunRenameJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void BtnRenameClick();

 private:
  LabeledEdit* EdtNewName;
  QRadioButton* RbRenameNumber;
  QRadioButton* RbRenameRandom;
  QPushButton* BtnRename;
  QPlainTextEdit* Memo3;
};

}  // namespace vorlanta::gui
