/*
 * Turns a width and a height percentage into a thumbnail job. The constructor fills the boxes
 * JobTab made, and Values reads the controls back whenever a job starts or a preview asks for one.
 * While the constraint box is ticked, the two change handlers copy each edit into the other,
 * whether the text was typed or loaded. Load and Save carry the rules to and from the settings
 * file, without the output folder and the speed choice.
 */
#include "PercentTab.h"

#include <QCoreApplication>

#include "TabLayout.h"
#include "common/Pictures.h"

namespace vorlanta::gui {
namespace {

// The captions are functions rather than constants so that each is translated when the tab is
// built, not at program start before a translator can be installed.
QString kCaption() { return QCoreApplication::translate("PercentTab", "-缩略图形成规则-"); }
QString kWidth() { return QCoreApplication::translate("PercentTab", "宽％ "); }
QString kHeight() { return QCoreApplication::translate("PercentTab", "高％ "); }
QString kConstraint() { return QCoreApplication::translate("PercentTab", "宽高强制约束"); }
QString kSavePath() { return QCoreApplication::translate("PercentTab", "缩略图存放路径：   "); }
QString kStart() { return QCoreApplication::translate("PercentTab", "创建缩略图(&C)"); }

}  // namespace

// affix may use RulesBox() here because the JobTab base, which makes that box, is constructed
// before the members.
PercentTab::PercentTab(QWidget* parent)
    : JobTab({"TabSheet1", "GroupBox2", "GroupBox4", "GroupBox3", "Memo1"}, kCaption(), 341, 124, parent),
      affix("CmbXfixPercent", "lbEdtPrefix", jobs::PercentValues().output.affix, RulesBox()) {
  const jobs::PercentValues design;
  QGroupBox* box = RulesBox();
  lbEdtRWidth = new LabeledEdit("lbEdtRWidth", kWidth(), box);
  lbEdtRHeight = new LabeledEdit("lbEdtRHeight", kHeight(), box);
  for (LabeledEdit* edit : {lbEdtRWidth, lbEdtRHeight}) {
    edit->setMaxLength(3);
    InstallDigitFilter(edit);
  }
  Image2 = new QLabel(box);
  Image2->setObjectName("Image2");
  Image2->setPixmap(ChainBracketPixmap());
  ChkConstraint = new QCheckBox(kConstraint(), box);
  ChkConstraint->setObjectName("ChkConstraint");
  ChkConstraint->setChecked(design.constraint);
  output = new OutputRow({"lbEdtSavePath", "SpeedButton1", "PopupMenu1", "mnuCurrentDir", "mnuBrowse"},
                         kSavePath(), box);
  lbEdtSavePath = output->Edit();
  CmbXfixPercent = affix.Combo();
  lbEdtPrefix = affix.Edit();

  QVBoxLayout* rows = RulesLayout(box);
  QHBoxLayout* sizes = AddRow(rows);
  auto* edits = new QVBoxLayout;
  for (LabeledEdit* edit : {lbEdtRWidth, lbEdtRHeight}) {
    auto* row = new QHBoxLayout;
    AddEdit(row, edit, 48);
    edits->addLayout(row);
  }
  sizes->addLayout(edits);
  sizes->addWidget(Image2);
  sizes->addSpacing(8);
  sizes->addWidget(ChkConstraint);
  sizes->addStretch(1);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  rows->addStretch(1);

  BtnPercent = AddStartButton("BtnPercent", kStart());
  // The pair and its stretch go in at places 1 to 3 of the button layout, so the start button must
  // already hold place 0.
  std::tie(Rb1, Rb1X) = AddSpeedChoice("Rb1", "Rb1X", design.fast);
  Memo1 = ResultLog();

  connect(lbEdtRWidth, &QLineEdit::textChanged, this, &PercentTab::lbEdtRWidthChange);
  connect(lbEdtRHeight, &QLineEdit::textChanged, this, &PercentTab::lbEdtRHeightChange);
  connect(ChkConstraint, &QCheckBox::clicked, this, &PercentTab::ChkConstraintClick);
  connect(BtnPercent, &QPushButton::clicked, this, &PercentTab::BtnPercentClick);
  // Has to stay last: it walks the finished layouts and connects ValuesEdited to the controls that
  // exist by now.
  OrderFocusByRows();
}

void PercentTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  output->SetHost(host);
}

jobs::PercentValues PercentTab::Values() const {
  jobs::PercentValues values;
  values.width = lbEdtRWidth->text();
  values.height = lbEdtRHeight->text();
  values.constraint = ChkConstraint->isChecked();
  values.fast = Rb1->isChecked();
  values.output = ReadOutput(*output, affix);
  return values;
}

// Setting an edit to the text it already holds raises no change, so the copying stops after one
// exchange.
void PercentTab::lbEdtRWidthChange() {
  if (ChkConstraint->isChecked()) lbEdtRHeight->setText(lbEdtRWidth->text());
}

void PercentTab::lbEdtRHeightChange() {
  if (ChkConstraint->isChecked()) lbEdtRWidth->setText(lbEdtRHeight->text());
}

// When the lock is ticked the width wins: 50 and 80 become 50 and 50.
void PercentTab::ChkConstraintClick() {
  Image2->setVisible(ChkConstraint->isChecked());
  if (ChkConstraint->isChecked() && lbEdtRWidth->text() != lbEdtRHeight->text())
    lbEdtRHeight->setText(lbEdtRWidth->text());
}

void PercentTab::BtnPercentClick() {
  if (StopIfRunning()) return;
  // The template argument is spelled out because Values cannot be deduced from nullptr. Without a
  // write-back, the job's own copy of the values is dropped when it ends.
  StartJob<jobs::PercentValues>(Values(), &jobs::RunPercentJob, nullptr);
}

void PercentTab::Load(const settings::IniFile& ini) {
  const jobs::PercentValues d;
  // A check box's click rule runs after every load of its value.
  ChkConstraint->setChecked(ini.ReadBool("Percent", "PConstraint", d.constraint));
  // setChecked does not emit clicked, hence the direct call. The lock is set before the texts, so
  // it acts on them: with it on, 50 and 60 in the file end as 60 and 60, as the height is set
  // last.
  ChkConstraintClick();
  lbEdtRWidth->setText(ini.ReadString("percent", "Pwidth", d.width));
  lbEdtRHeight->setText(ini.ReadString("percent", "PHeight", d.height));
  lbEdtPrefix->setText(ini.ReadString("Percent", "FileNamePrefix", d.output.affix));
  LoadIndex(CmbXfixPercent, ini.ReadInteger("percent", "CmbXfixPercent", int(d.output.position)));
}

void PercentTab::Save(settings::IniFile& ini) const {
  ini.WriteString("Percent", "PWidth", lbEdtRWidth->text());
  ini.WriteString("Percent", "PHeight", lbEdtRHeight->text());
  ini.WriteBool("Percent", "PConstraint", ChkConstraint->isChecked());
  ini.WriteString("Percent", "FileNamePrefix", lbEdtPrefix->text());
  ini.WriteInteger("Percent", "CmbXfixPercent", CmbXfixPercent->currentIndex());
}

QWidget* PercentTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::PercentValues::Field;
  // A field missing from this table gives nullptr, and FocusField then leaves the focus alone.
  return ControlOf<Field>(
      ref,
      {{Field::Width, lbEdtRWidth}, {Field::Height, lbEdtRHeight}, {Field::OutputFolder, lbEdtSavePath}});
}

}  // namespace vorlanta::gui
