/*
 * Turns a pixel width and height, one of three fitting modes and a fill colour into a thumbnail
 * job. Values takes the mode from the radio buttons and the colour from fill_, which the
 * constructor and the colour dialog set through SetFillColor. The colour swatch is visible only in
 * the fill mode; RbScaleClick keeps that rule and has to run after every change of mode, including
 * those made in code. Load and Save handle the sizes, the mode and the affix, but not the fill
 * colour, the speed choice or the output folder.
 */
#include "PixelTab.h"

#include <QCoreApplication>

#include "TabLayout.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("PixelTab", "-缩略图形成规则-"); }
QString kWidth() { return QCoreApplication::translate("PixelTab", "宽"); }
QString kHeight() { return QCoreApplication::translate("PixelTab", "高"); }
QString kNoScale() { return QCoreApplication::translate("PixelTab", "严格按宽高像素创建缩略图"); }
QString kScale() {
  return QCoreApplication::translate("PixelTab", "按宽高创建缩略图时保持原图比例（自动填充）");
}
QString kScaleCut() {
  return QCoreApplication::translate("PixelTab", "按宽高创建缩略图时保持原图比例（自动裁减）");
}
QString kFillHint() { return QCoreApplication::translate("PixelTab", "请选择填充背景色"); }
QString kSavePath() { return QCoreApplication::translate("PixelTab", "缩略图存放路径：   "); }
QString kStart() { return QCoreApplication::translate("PixelTab", "创建缩略图(&C)"); }

}  // namespace

PixelTab::PixelTab(QWidget* parent)
    : JobTab({"TabSheet5", "GroupBox14", "GroupBox15", "GroupBox16", "MmPixel"}, kCaption(), 341, 124,
             parent),
      affix("CmbXFixPixel", "EdtPrefixPixel", jobs::PixelValues().output.affix, RulesBox()) {
  const jobs::PixelValues design;
  QGroupBox* box = RulesBox();
  lbEdtWidth = new LabeledEdit("lbEdtWidth", kWidth(), box);
  lbEdtHeight = new LabeledEdit("lbEdtHeight", kHeight(), box);
  for (LabeledEdit* edit : {lbEdtWidth, lbEdtHeight}) {
    edit->setMaxLength(3);
    InstallDigitFilter(edit);
  }
  RbNoScale = new QRadioButton(kNoScale(), box);
  RbNoScale->setObjectName("RbNoScale");
  RbScale = new QRadioButton(kScale(), box);
  RbScale->setObjectName("RbScale");
  RbScaleCut = new QRadioButton(kScaleCut(), box);
  RbScaleCut->setObjectName("RbScaleCut");
  // SimSun is tried first under both its names, and the button's former families stay behind it as
  // fallbacks where it is not installed.
  QFont song = RbScale->font();
  song.setFamilies(QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun")} + song.families());
  song.setPixelSize(12);
  RbScale->setFont(song);
  RbScaleCut->setFont(song);
  QRadioButton* const modes[] = {RbNoScale, RbScale, RbScaleCut};
  // The mode is used as an index, so the buttons must stand in the order of jobs::PixelMode's
  // values. Load and Save use the same numbering.
  modes[static_cast<int>(design.mode)]->setChecked(true);
  pnlBgColor = new ClickFrame(box);
  pnlBgColor->setObjectName("pnlBgColor");
  pnlBgColor->setFrameShape(QFrame::Box);
  pnlBgColor->setAutoFillBackground(true);
  pnlBgColor->setCursor(Qt::PointingHandCursor);
  pnlBgColor->setToolTip(kFillHint());
  pnlBgColor->setAccessibleName(kFillHint());
  pnlBgColor->setFixedSize(36, 16);
  // Needs pnlBgColor to exist already, and gives fill_ its first value, as the member has no
  // initializer.
  SetFillColor(design.fill);
  ColorDialog1 = new QColorDialog(Qt::black, this);
  ColorDialog1->setObjectName("ColorDialog1");
  output =
      new OutputRow({"EdtSavePixel", "BtnPathPixel", "PPMPixel", "MenuItem5", "MenuItem6"}, kSavePath(), box);
  EdtSavePixel = output->Edit();
  CmbXFixPixel = affix.Combo();
  EdtPrefixPixel = affix.Edit();

  QVBoxLayout* rows = RulesLayout(box);
  QHBoxLayout* sizes = AddRow(rows);
  AddEdit(sizes, lbEdtWidth, 48);
  sizes->addSpacing(12);
  AddEdit(sizes, lbEdtHeight, 48);
  sizes->addStretch(1);
  AddRow(rows)->addWidget(RbNoScale);
  QHBoxLayout* fillRow = AddRow(rows);
  fillRow->addWidget(RbScale);
  fillRow->addWidget(pnlBgColor);
  fillRow->addStretch(1);
  AddRow(rows)->addWidget(RbScaleCut);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  rows->addStretch(1);

  BtnPixel = AddStartButton("BtnPixel", kStart());
  // Radio buttons exclude each other within one parent. This pair lives in the button box and the
  // modes in the rules box, so the two choices stay independent.
  std::tie(Rb2, Rb2X) = AddSpeedChoice("Rb2", "Rb2X", design.fast);
  MmPixel = ResultLog();

  for (QRadioButton* rb : {RbNoScale, RbScale, RbScaleCut})
    connect(rb, &QRadioButton::clicked, this, &PixelTab::RbScaleClick);
  connect(pnlBgColor, &ClickFrame::Clicked, this, &PixelTab::pnlBgColorClick);
  connect(BtnPixel, &QPushButton::clicked, this, &PixelTab::BtnPixelClick);
  // The mode was checked in code, which emits no clicked, so the swatch's visibility is settled
  // here once.
  RbScaleClick();
  OrderFocusByRows();
}

void PixelTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  output->SetHost(host);
}

void PixelTab::SetFillColor(QRgb color) {
  // Forces full opacity: 0x0040C080 becomes 0xFF40C080. The swatch and the job's fill therefore
  // share one opaque colour.
  fill_ = color | 0xFF000000u;
  pnlBgColor->SetColor(fill_);
}

jobs::PixelValues PixelTab::Values() const {
  jobs::PixelValues values;
  values.width = lbEdtWidth->text();
  values.height = lbEdtHeight->text();
  // Strict is also the answer when none of the three buttons is checked.
  values.mode = RbScale->isChecked()      ? jobs::PixelMode::Fill
                : RbScaleCut->isChecked() ? jobs::PixelMode::Crop
                                          : jobs::PixelMode::Strict;
  values.fill = fill_;
  values.fast = Rb2->isChecked();
  values.output = ReadOutput(*output, affix);
  return values;
}

void PixelTab::RbScaleClick() { pnlBgColor->setVisible(RbScale->isChecked()); }

// The dialog starts from the colour it returned last, not from the swatch.
void PixelTab::pnlBgColorClick() {
  ColorDialog1->setCurrentColor(dialogColor_);
  // A cancelled dialog changes neither the swatch nor the colour that the next opening starts
  // from.
  if (ColorDialog1->exec() != QDialog::Accepted) return;
  dialogColor_ = ColorDialog1->selectedColor();
  SetFillColor(dialogColor_.rgb());
}

void PixelTab::BtnPixelClick() {
  if (StopIfRunning()) return;
  StartJob<jobs::PixelValues>(Values(), &jobs::RunPixelJob, nullptr);
}

void PixelTab::Load(const settings::IniFile& ini) {
  const jobs::PixelValues d;
  lbEdtWidth->setText(ini.ReadString("Pixel", "Width", d.width));
  lbEdtHeight->setText(ini.ReadString("Pixel", "Height", d.height));
  const int rb = ini.ReadInteger("Pixel", "RB", int(d.mode));
  // Any other value selects nothing, and the design choice stays.
  QRadioButton* const modes[] = {RbNoScale, RbScale, RbScaleCut};
  // For 1 this checks RbScale; LoadRadio returns true for a selected button, and RbScaleClick then
  // shows the swatch, which setChecked alone would not do. With 5 the range test fails first and
  // the array is not touched.
  if (rb >= 0 && rb <= 2 && LoadRadio(modes[rb], true)) RbScaleClick();
  EdtPrefixPixel->setText(ini.ReadString("Pixel", "FileNamePrefix", d.output.affix));
  LoadIndex(CmbXFixPixel, ini.ReadInteger("Pixel", "CmbXFixPixel", int(d.output.position)));
}

void PixelTab::Save(settings::IniFile& ini) const {
  ini.WriteString("Pixel", "Width", lbEdtWidth->text());
  ini.WriteString("Pixel", "Height", lbEdtHeight->text());
  // These numbers are the positions in Load's array of buttons, so the two must change together.
  ini.WriteInteger("Pixel", "Rb", RbScale->isChecked() ? 1 : RbScaleCut->isChecked() ? 2 : 0);
  ini.WriteString("Pixel", "FileNamePrefix", EdtPrefixPixel->text());
  ini.WriteInteger("Pixel", "CmbXFixPixel", CmbXFixPixel->currentIndex());
}

QWidget* PixelTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::PixelValues::Field;
  return ControlOf<Field>(
      ref, {{Field::Width, lbEdtWidth}, {Field::Height, lbEdtHeight}, {Field::OutputFolder, EdtSavePixel}});
}

}  // namespace vorlanta::gui
