#include "UnitPath.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "common/Messages.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("UnitPath", "选择目录："); }
QString kCancel() { return QCoreApplication::translate("UnitPath", "取消(&C)"); }
QString kOK() { return QCoreApplication::translate("UnitPath", "确定(&O)"); }

}  // namespace

TfrmPath::TfrmPath(QWidget* parent) : QDialog(parent) {
  setObjectName("frmPath");
  setWindowTitle(kCaption());
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setFixedSize(323, 346);
  ShellTreeView1 = new FolderTree("ShellTreeView1", this);
  ShellTreeView1->setFrameShape(QFrame::NoFrame);
  ShellTreeView1->setGeometry(4, 0, 315, 315);
  BtnCancel = new QPushButton(kCancel(), this);
  BtnCancel->setObjectName("BtnCancel");
  BtnCancel->setGeometry((323 - 59) / 2, 318, 59, 25);  // in the middle, under the tree
  BtnOK = new QPushButton(kOK(), this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->setGeometry(256, 318, 59, 25);
  BtnOK->setDefault(true);
  connect(ShellTreeView1, &FolderTree::SelectionMoved, this, &TfrmPath::ShellTreeView1Change);
  connect(BtnOK, &QPushButton::clicked, this, &TfrmPath::BtnOKClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TfrmPath::BtnCancelClick);
}

void TfrmPath::showEvent(QShowEvent* event) {
  ChosenPath.clear();
  CentreOnOwner(this);
  QDialog::showEvent(event);
}

void TfrmPath::ShellTreeView1Change() { BtnOK->setEnabled(!ShellTreeView1->SelectedFolder().isEmpty()); }

void TfrmPath::BtnOKClick() {
  const QString folder = ShellTreeView1->SelectedFolder();
  if (!folder.isEmpty()) ChosenPath = folder;
  done(1);
}

void TfrmPath::BtnCancelClick() {
  ChosenPath.clear();
  done(2);
}

}  // namespace vorlanta::gui
