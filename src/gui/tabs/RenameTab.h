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
  void BtnRenameClick();

  LabeledEdit* EdtNewName;
  QRadioButton* RbRenameNumber;
  QRadioButton* RbRenameRandom;
  QPushButton* BtnRename;
  QPlainTextEdit* Memo3;
};

}  // namespace vorlanta::gui
