/*
 * Builds the form for cropping margins and turns its controls into a jobs::CropValues. The margins
 * stay text all the way: Values() copies the four edits without parsing them, so an empty margin
 * reaches the job as an empty string and its meaning is settled there. The start button and
 * ResultJob() both combine Values() with RunCropJob. Load() and Save() keep the margins, the affix
 * and its position under the "Crop" section, but not the output folder.
 */
#include "CropTab.h"

#include <QCoreApplication>

#include "TabLayout.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("CropTab", "-剪切图形成规则-"); }
QString kLeft() { return QCoreApplication::translate("CropTab", "剪裁左边距："); }
QString kTop() { return QCoreApplication::translate("CropTab", "剪裁上边距："); }
QString kBottom() { return QCoreApplication::translate("CropTab", "剪裁下边距："); }
QString kRight() { return QCoreApplication::translate("CropTab", "剪裁右边距："); }
QString kUnit() { return QCoreApplication::translate("CropTab", "单位：像素"); }
QString kMayBeEmpty() { return QCoreApplication::translate("CropTab", "可以为空"); }
QString kSavePath() { return QCoreApplication::translate("CropTab", "剪切图存放路径：   "); }
QString kStart() { return QCoreApplication::translate("CropTab", "创建剪切图(&C)"); }

}  // namespace

// affix can be built in the initialiser list because the base class, which supplies RulesBox(), is
// complete by then. It takes its default from a temporary CropValues, as design is created later,
// in the body.
CropTab::CropTab(QWidget* parent)
    : JobTab({"TabSheet4", "GroupBox13", "GroupBox11", "GroupBox12", "Memo4"}, kCaption(), 341, 124, parent),
      affix("CmbXFixCut", "EdtCutPrefix", jobs::CropValues().output.affix, RulesBox()) {
  const jobs::CropValues design;
  QGroupBox* box = RulesBox();
  EdtLeft = new LabeledEdit("EdtLeft", kLeft(), box);
  EdtLeft->setText(design.left);
  EdtTop = new LabeledEdit("EdtTop", kTop(), box);
  EdtTop->setText(design.top);
  EdtBottom = new LabeledEdit("EdtBottom", kBottom(), box);
  EdtBottom->setText(design.bottom);
  EdtRight = new LabeledEdit("EdtRight", kRight(), box);
  EdtRight->setText(design.right);
  // Left and top take up to three characters, bottom and right up to four. With digits alone that
  // allows at most 999 for the first two and 9999 for the others.
  EdtLeft->setMaxLength(3);
  EdtTop->setMaxLength(3);
  EdtBottom->setMaxLength(4);
  EdtRight->setMaxLength(4);
  for (LabeledEdit* edit : {EdtLeft, EdtTop, EdtBottom, EdtRight}) InstallDigitFilter(edit);
  Label3 = new QLabel(kUnit(), box);
  Label3->setObjectName("Label3");
  output =
      new OutputRow({"EdtCutSave", "SpeedButton3", "PopupMenu3", "MenuItem3", "MenuItem4"}, kSavePath(), box);
  EdtCutSave = output->Edit();
  CmbXFixCut = affix.Combo();
  EdtCutPrefix = affix.Edit();
  // The box and everything in it without a hint of its own tell that the margins may stay empty.
  box->setToolTip(kMayBeEmpty());
  // findChildren() searches at every depth, so controls nested inside others get the hint too. The
  // loop reaches just what exists at this moment: a control added to the box further down would go
  // without it, and a hint set earlier is kept.
  for (QWidget* child : box->findChildren<QWidget*>()) {
    if (child->toolTip().isEmpty()) child->setToolTip(kMayBeEmpty());
  }

  QVBoxLayout* rows = RulesLayout(box);
  QHBoxLayout* first = AddRow(rows);
  AddEdit(first, EdtLeft, 44);
  first->addSpacing(10);
  AddEdit(first, EdtTop, 44);
  first->addStretch(1);
  QHBoxLayout* second = AddRow(rows);
  AddEdit(second, EdtBottom, 44);
  second->addSpacing(10);
  AddEdit(second, EdtRight, 44);
  second->addStretch(1);
  QHBoxLayout* unit = AddRow(rows);
  unit->addStretch(1);
  unit->addWidget(Label3);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  rows->addStretch(1);

  BtnCut = AddStartButton("BtnCut", kStart());
  // Index 1 puts the stretch straight after the first item of the button box, so the free height
  // gathers below it. The cast is unchecked and relies on the box having a QVBoxLayout.
  static_cast<QVBoxLayout*>(ButtonBox()->layout())->insertStretch(1, 1);
  Memo4 = ResultLog();
  connect(BtnCut, &QPushButton::clicked, this, &CropTab::BtnCutClick);
  OrderFocusByRows();
}

void CropTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  // The output row needs the host as well as the tab does. The row is created in the constructor,
  // so this must not be called before that has finished.
  output->SetHost(host);
}

jobs::CropValues CropTab::Values() const {
  jobs::CropValues values;
  values.left = EdtLeft->text();
  values.top = EdtTop->text();
  values.right = EdtRight->text();
  values.bottom = EdtBottom->text();
  values.output = ReadOutput(*output, affix);
  return values;
}

void CropTab::BtnCutClick() {
  // A click that this call answers with true ends here, before the controls are read.
  if (StopIfRunning()) return;
  StartJob<jobs::CropValues>(Values(), &jobs::RunCropJob, nullptr);
}

void CropTab::Load(const settings::IniFile& ini) {
  const jobs::CropValues d;
  EdtLeft->setText(ini.ReadString("Crop", "Left", d.left));
  EdtTop->setText(ini.ReadString("Crop", "Top", d.top));
  EdtBottom->setText(ini.ReadString("Crop", "Bottom", d.bottom));
  EdtRight->setText(ini.ReadString("Crop", "Right", d.right));
  EdtCutPrefix->setText(ini.ReadString("Crop", "FileNamePrefix", d.output.affix));
  // The position is stored as the combo's index, with the enum value as default. Reordering the
  // items or the enum would change what an already saved number means.
  LoadIndex(CmbXFixCut, ini.ReadInteger("Crop", "CmbXFixCut", int(d.output.position)));
}

void CropTab::Save(settings::IniFile& ini) const {
  ini.WriteString("Crop", "Left", EdtLeft->text());
  ini.WriteString("Crop", "Top", EdtTop->text());
  ini.WriteString("Crop", "Right", EdtRight->text());
  ini.WriteString("Crop", "Bottom", EdtBottom->text());
  ini.WriteString("Crop", "FileNamePrefix", EdtCutPrefix->text());
  ini.WriteInteger("Crop", "CmbXFixCut", CmbXFixCut->currentIndex());
}

QWidget* CropTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::CropValues::Field;
  // Pairs each field with the edit that Values() filled it from. A new field with a control of its
  // own needs an entry here as well as a line in Values().
  return ControlOf<Field>(ref, {{Field::Left, EdtLeft},
                                {Field::Top, EdtTop},
                                {Field::Right, EdtRight},
                                {Field::Bottom, EdtBottom},
                                {Field::OutputFolder, EdtCutSave}});
}

}  // namespace vorlanta::gui
