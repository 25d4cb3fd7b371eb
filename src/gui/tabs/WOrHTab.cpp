/*
 * Builds the rules for thumbnails sized by width or by height alone, and runs the job for them.
 * The two radio buttons pick the direction, and ShowDirection then shows the matching size edit,
 * hides the other and rewords the skip option, which both directions share. Values reads the
 * controls for a job, while Load and Save move them to and from the settings. Since checking a
 * button in code emits no clicked signal, Load calls the click handlers itself.
 */
#include "WOrHTab.h"

#include <QCoreApplication>

#include "TabLayout.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("WOrHTab", "-缩略图形成规则-"); }
QString kWOnly() { return QCoreApplication::translate("WOrHTab", "缩略图宽："); }
QString kHOnly() { return QCoreApplication::translate("WOrHTab", "缩略图高："); }
QString kKeepRatio() { return QCoreApplication::translate("WOrHTab", "保持原图宽高比例不变             "); }
QString kSkipWidth() {
  return QCoreApplication::translate("WOrHTab", "当源文件宽度已经小于缩略目标值时则不作处理");
}
QString kSkipHeight() {
  return QCoreApplication::translate("WOrHTab", "当源文件高度已经小于缩略目标值时则不作处理");
}
QString kSavePath() { return QCoreApplication::translate("WOrHTab", "缩略图存放路径：   "); }
QString kStart() { return QCoreApplication::translate("WOrHTab", "创建缩略图(&C)"); }

}  // namespace

WOrHTab::WOrHTab(QWidget* parent)
    : JobTab({"TabSheet6", "GroupBox17", "GroupBox18", "GroupBox19", "MmWORH"}, kCaption(), 341, 124, parent),
      affix("CmbXFixWorH", "EdtPrefixWOrH", jobs::WOrHValues().output.affix, RulesBox()) {
  const jobs::WOrHValues design;
  QGroupBox* box = RulesBox();
  RbWOnly = new QRadioButton(kWOnly(), box);
  RbWOnly->setObjectName("RbWOnly");
  EdtWOnly = new LabeledEdit("EdtWOnly", kKeepRatio(), box);
  RbHOnly = new QRadioButton(kHOnly(), box);
  RbHOnly->setObjectName("RbHOnly");
  EdtHOnly = new LabeledEdit("EdtHOnly", kKeepRatio(), box);
  for (LabeledEdit* edit : {EdtWOnly, EdtHOnly}) InstallDigitFilter(edit);
  ChkSkipSmaller = new QCheckBox(kSkipWidth(), box);
  ChkSkipSmaller->setObjectName("ChkSkipSmaller");
  ChkSkipSmaller->setChecked(design.skipSmaller);
  // The row is a child of the box, which deletes it; its widgets are children of the box as well.
  output = new OutputRow({"EdtWOrHPath", "SBtnWOrH", "PMWOrH", "PMWOrHC", "PMWOrHB"}, kSavePath(), box);
  EdtWOrHPath = output->Edit();
  CmbXFixWorH = affix.Combo();
  EdtPrefixWOrH = affix.Edit();

  QVBoxLayout* rows = RulesLayout(box);
  for (auto [rb, edit] : {std::pair{RbWOnly, EdtWOnly}, std::pair{RbHOnly, EdtHOnly}}) {
    QHBoxLayout* row = AddRow(rows);
    rb->setFixedWidth(86);
    row->addWidget(rb);
    edit->setFixedWidth(48);
    row->addWidget(edit);
    row->addWidget(edit->Label(), 1);  // the label stands on the edit's right
    row->addStretch(0);                // holds the button at the left while its edit and label are hidden
  }
  AddRow(rows)->addWidget(ChkSkipSmaller);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  rows->addStretch(1);

  BtnWOrH = AddStartButton("BtnWOrH", kStart());
  // The first button of the pair stands for the fast choice, which is how Values reads it.
  std::tie(Rb3, Rb3X) = AddSpeedChoice("Rb3", "Rb3X", design.fast);
  MmWORH = ResultLog();

  // clicked, not toggled, so the button that loses its check does not run its own handler.
  connect(RbWOnly, &QRadioButton::clicked, this, &WOrHTab::RbWOnlyClick);
  connect(RbHOnly, &QRadioButton::clicked, this, &WOrHTab::RbHOnlyClick);
  connect(BtnWOrH, &QPushButton::clicked, this, &WOrHTab::BtnWOrHClick);
  OrderFocusByRows();
}

void WOrHTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  // The path menu needs the host too: without it, browsing does nothing and the current-folder
  // item only clears the edit.
  output->SetHost(host);
}

jobs::WOrHValues WOrHTab::Values() const {
  jobs::WOrHValues values;
  // With neither button checked the direction is None, and the job has to deal with that.
  values.direction = RbWOnly->isChecked()   ? jobs::Direction::Width
                     : RbHOnly->isChecked() ? jobs::Direction::Height
                                            : jobs::Direction::None;
  // Both sizes go along as text, even the one whose edit is hidden, so the direction decides which
  // of them counts.
  values.width = EdtWOnly->text();
  values.height = EdtHOnly->text();
  values.skipSmaller = ChkSkipSmaller->isChecked();
  values.fast = Rb3->isChecked();
  values.output = ReadOutput(*output, affix);
  return values;
}

// Visibility follows the buttons' real state, not the argument alone. After a click on width,
// RbWOnly is checked and the width edit shows while the height edit hides; the labels follow
// through LabeledEdit::setVisible. If the button named by the argument were not checked, its edit
// would hide and the other would show.
void WOrHTab::ShowDirection(bool width) {
  EdtWOnly->setVisible(width ? RbWOnly->isChecked() : !RbHOnly->isChecked());
  EdtHOnly->setVisible(width ? !RbWOnly->isChecked() : RbHOnly->isChecked());
  // Only while the window is the active one, so loading the settings at start moves no focus.
  if (window()->isActiveWindow()) (width ? EdtWOnly : EdtHOnly)->setFocus();
  ChkSkipSmaller->setText(width ? kSkipWidth() : kSkipHeight());
}

void WOrHTab::RbWOnlyClick() { ShowDirection(true); }

void WOrHTab::RbHOnlyClick() { ShowDirection(false); }

void WOrHTab::BtnWOrHClick() {
  if (StopIfRunning()) return;
  // The values are read at the click; unlike renaming, this job passes no callback.
  StartJob<jobs::WOrHValues>(Values(), &jobs::RunWOrHJob, nullptr);
}

void WOrHTab::Load(const settings::IniFile& ini) {
  const jobs::WOrHValues d;
  // 1 is width and 2 is height. The fallback is a cast of the enum, so its Width and Height must
  // keep these numbers for a default direction to work.
  const int rb = ini.ReadInteger("WOrH", "RB", int(d.direction));
  if (rb == 1) {
    EdtWOnly->setText(ini.ReadString("WOrH", "Width", d.width));
    // The handler runs only if LoadRadio reports true. For any other RB value both edits stay as
    // the constructor left them.
    if (LoadRadio(RbWOnly, true)) RbWOnlyClick();
  } else if (rb == 2) {
    EdtHOnly->setText(ini.ReadString("WOrH", "Height", d.height));
    if (LoadRadio(RbHOnly, true)) RbHOnlyClick();
  }
  EdtPrefixWOrH->setText(ini.ReadString("WOrH", "FileNamePrefix", d.output.affix));
  ChkSkipSmaller->setChecked(ini.ReadBool("WOrH", "ChkSkipSmaller", d.skipSmaller));
  LoadIndex(CmbXFixWorH, ini.ReadInteger("WorH", "CmbXFixWorH", int(d.output.position)));
}

// The size of the direction not selected keeps its older value.
void WOrHTab::Save(settings::IniFile& ini) const {
  if (RbWOnly->isChecked()) ini.WriteString("WOrH", "Width", EdtWOnly->text());
  if (RbHOnly->isChecked()) ini.WriteString("WOrH", "Height", EdtHOnly->text());
  // These numbers must match the ones that Load compares with; 0 records that no direction was
  // chosen.
  ini.WriteInteger("WOrH", "RB", RbWOnly->isChecked() ? 1 : RbHOnly->isChecked() ? 2 : 0);
  ini.WriteString("WOrH", "FileNamePrefix", EdtPrefixWOrH->text());
  ini.WriteBool("WOrH", "ChkSkipSmaller", ChkSkipSmaller->isChecked());
  ini.WriteInteger("WOrH", "CmbXFixWOrH", CmbXFixWorH->currentIndex());
}

// Links a job's field to the edit that holds it. A new field needs its own entry here before it
// can be traced to a control.
QWidget* WOrHTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::WOrHValues::Field;
  return ControlOf<Field>(
      ref, {{Field::Width, EdtWOnly}, {Field::Height, EdtHOnly}, {Field::OutputFolder, EdtWOrHPath}});
}

}  // namespace vorlanta::gui
