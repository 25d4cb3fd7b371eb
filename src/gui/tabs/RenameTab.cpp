/*
 * Builds the controls for renaming files with a prefix and either a serial number or random
 * characters, and starts the job from them. Default-constructed RenameValues supply both the first
 * state of the controls and the fallbacks when settings are read. Values copies the controls into
 * a plain value, which a click hands to RunRenameJob; the callback given along with it has the
 * host refresh its file list.
 */
#include "RenameTab.h"

#include <QCoreApplication>

#include "TabLayout.h"

namespace vorlanta::gui {
namespace {

// The captions are functions, not constants, so the lookup happens when the tab is built and a
// translator can already be installed.
QString kCaption() { return QCoreApplication::translate("RenameTab", " 重命名规则 "); }
QString kNewName() { return QCoreApplication::translate("RenameTab", "新文件名前缀："); }
QString kNumber() { return QCoreApplication::translate("RenameTab", "自动增加数字序号1、2、3..."); }
QString kRandom() { return QCoreApplication::translate("RenameTab", "增加随机产生三位字符"); }
QString kStart() { return QCoreApplication::translate("RenameTab", "文件重命名(&R)"); }

}  // namespace

RenameTab::RenameTab(QWidget* parent)
    : JobTab({"TabSheet3", "GroupBox10", "GroupBox8", "GroupBox9", "Memo3"}, kCaption(), 341, 124, parent) {
  const jobs::RenameValues design;
  QGroupBox* box = RulesBox();
  EdtNewName = new LabeledEdit("EdtNewName", kNewName(), box);
  EdtNewName->setText(design.prefix);
  RbRenameNumber = new QRadioButton(kNumber(), box);
  RbRenameNumber->setObjectName("RbRenameNumber");
  RbRenameRandom = new QRadioButton(kRandom(), box);
  RbRenameRandom->setObjectName("RbRenameRandom");
  (design.numberMode ? RbRenameNumber : RbRenameRandom)->setChecked(true);

  QVBoxLayout* rows = RulesLayout(box);
  rows->addWidget(EdtNewName->Label());  // the label stands above its edit
  rows->addWidget(EdtNewName);
  rows->addSpacing(6);
  rows->addWidget(RbRenameNumber);
  rows->addWidget(RbRenameRandom);
  rows->addStretch(1);

  BtnRename = AddStartButton("BtnRename", kStart());
  // The cast is unchecked and relies on the button box having a QVBoxLayout; the stretch goes in
  // after its first item.
  static_cast<QVBoxLayout*>(ButtonBox()->layout())->insertStretch(1, 1);
  Memo3 = ResultLog();
  connect(BtnRename, &QPushButton::clicked, this, &RenameTab::BtnRenameClick);
  OrderFocusByRows();
}

jobs::RenameValues RenameTab::Values() const {
  jobs::RenameValues values;
  values.prefix = EdtNewName->text();
  // The two radio buttons share a parent and so exclude each other: reading one is enough, and
  // false means random.
  values.numberMode = RbRenameNumber->isChecked();
  return values;
}

void RenameTab::Load(const settings::IniFile& ini) {
  const jobs::RenameValues d;
  EdtNewName->setText(ini.ReadString("Rename", "NamePrefix", d.prefix));
  LoadRadio(RbRenameNumber, ini.ReadBool("Rename", "NumberPrefix", d.numberMode));
  // Applied second, so the random choice has the last word when both entries are true.
  if (ini.ReadBool("Rename", "RandomPrefix", !d.numberMode)) LoadRadio(RbRenameRandom, true);
}

void RenameTab::Save(settings::IniFile& ini) const {
  ini.WriteString("Rename", "NamePrefix", EdtNewName->text());
  ini.WriteBool("Rename", "NumberPrefix", RbRenameNumber->isChecked());
  ini.WriteBool("Rename", "RandomPrefix", RbRenameRandom->isChecked());
}

void RenameTab::BtnRenameClick() {
  if (StopIfRunning()) return;
  // The list shows the new names afterwards.
  StartJob<jobs::RenameValues>(Values(), &jobs::RunRenameJob, [this](const jobs::RenameValues&) {
    if (host_) host_->RefreshFileList();
  });
}

}  // namespace vorlanta::gui
