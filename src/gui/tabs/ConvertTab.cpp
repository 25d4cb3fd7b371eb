/*
 * Builds the form for converting pictures and turns its controls into a jobs::ConvertValues.
 * Values() reads the controls afresh at each call, and both the start button and ResultJob() use
 * it with RunConvertJob, so preview and run work from the same settings. Load() and Save() carry
 * just the affix and its position; the target type and the output folder are not stored by them.
 */
#include "ConvertTab.h"

#include <QCoreApplication>

#include "TabLayout.h"
#include "common/AppInfo.h"
#include "formats/PictureTypes.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("ConvertTab", "-指量类型转换规则-"); }
QString kTarget() { return QCoreApplication::translate("ConvertTab", "新文件类型："); }
QString kSavePath() { return QCoreApplication::translate("ConvertTab", "新文件存放路径：   "); }
QString kStart() { return QCoreApplication::translate("ConvertTab", "类型转换(&R)"); }
QString kGood() { return QCoreApplication::translate("ConvertTab", "更多好工具！"); }

}  // namespace

// The base class is constructed before the members, so RulesBox() can already be passed to affix
// here. The default affix comes from a temporary because design exists only in the body.
ConvertTab::ConvertTab(QWidget* parent)
    : JobTab({"TabSheet2", "GroupBox5", "GroupBox6", "GroupBox7", "Memo2"}, kCaption(), 341, 124, parent),
      affix("CmbXFix2", "lbEdtPrefix2", jobs::ConvertValues().output.affix, RulesBox()) {
  const jobs::ConvertValues design;
  QGroupBox* box = RulesBox();
  auto* targetLabel = new QLabel(kTarget(), box);
  CmbD = new QComboBox(box);
  CmbD->setObjectName("CmbD");
  // The items are the picture-type table's, translated in this tab's context.
  for (const imaging::PictureType* type : imaging::ConversionTargets())
    CmbD->addItem(QCoreApplication::translate("ConvertTab", type->conversionCaption));
  // The items stand in the order of ConversionTargets(), and Values() turns the index back into a
  // type with ConversionTarget(). Sorting or filtering the items would make the index stand for
  // another type.
  CmbD->setCurrentIndex(imaging::ConversionIndex(design.target));
  targetLabel->setBuddy(CmbD);
  output = new OutputRow({"lbEdtSavePath2", "SpeedButton2", "PMConvert", "MenuItem1", "MenuItem2"},
                         kSavePath(), box);
  lbEdtSavePath2 = output->Edit();
  CmbXFix2 = affix.Combo();
  lbEdtPrefix2 = affix.Edit();

  QVBoxLayout* rows = RulesLayout(box);
  QHBoxLayout* target = AddRow(rows);
  target->addWidget(targetLabel);
  target->addWidget(CmbD, 1);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  rows->addStretch(1);

  BtnConvert = AddStartButton("BtnConvert", kStart());
  BtnGood = new QPushButton(kGood(), ButtonBox());
  BtnGood->setObjectName("BtnGood");
  BtnGood->setEnabled(!WebPageAddress().isEmpty());
  auto* buttons = static_cast<QVBoxLayout*>(ButtonBox()->layout());
  // The stretch must go in first: it takes index 1, and BtnGood then follows it at index 2, pushed
  // away from what stands at index 0.
  buttons->insertStretch(1, 1);
  buttons->insertWidget(2, BtnGood);
  Memo2 = ResultLog();
  connect(BtnConvert, &QPushButton::clicked, this, &ConvertTab::BtnConvertClick);
  connect(BtnGood, &QPushButton::clicked, this, &ConvertTab::BtnGoodClick);
  OrderFocusByRows();
}

void ConvertTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  output->SetHost(host);
}

jobs::ConvertValues ConvertTab::Values() const {
  jobs::ConvertValues values;
  values.target = imaging::ConversionTarget(CmbD->currentIndex());
  values.output = ReadOutput(*output, affix);
  return values;
}

void ConvertTab::BtnConvertClick() {
  // When this returns true the click is used up and no new job begins.
  if (StopIfRunning()) return;
  StartJob<jobs::ConvertValues>(Values(), &jobs::RunConvertJob, nullptr);
}

void ConvertTab::BtnGoodClick() { OpenWebPage(); }

void ConvertTab::Load(const settings::IniFile& ini) {
  const jobs::ConvertValues d;
  lbEdtPrefix2->setText(ini.ReadString("TypeChange", "lbEdtPrefix2", d.output.affix));
  // The default position is an enum value used as an item index, so the enum and the combo's items
  // must keep the same order.
  LoadIndex(CmbXFix2, ini.ReadInteger("TypeChange", "CmbXFix2", int(d.output.position)));
}

void ConvertTab::Save(settings::IniFile& ini) const {
  ini.WriteString("TypeChange", "lbEdtPrefix2", lbEdtPrefix2->text());
  ini.WriteInteger("TypeChange", "CmbXFix2", CmbXFix2->currentIndex());
}

QWidget* ConvertTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::ConvertValues::Field;
  return ControlOf<Field>(ref, {{Field::OutputFolder, lbEdtSavePath2}});
}

}  // namespace vorlanta::gui
