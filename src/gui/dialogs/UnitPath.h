// TfrmPath, the output folder chooser: its own folder tree, "取消(&C)" and "确定(&O)".
#pragma once

#include <QDialog>
#include <QPushButton>

#include "source/FolderTree.h"

namespace vorlanta::gui {

class TfrmPath : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPath(QWidget* parent);

  // The answer of the last showing: the chosen folder's full path, or empty.
  QString ChosenPath;

  void ShellTreeView1Change();
  void BtnOKClick();
  void BtnCancelClick();

  FolderTree* ShellTreeView1;
  QPushButton* BtnCancel;
  QPushButton* BtnOK;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace vorlanta::gui
