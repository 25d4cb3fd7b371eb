#include "SettingsStore.h"

#include <QScreen>

#include "UnitMain.h"
#include "settings/IniFile.h"
#include "tabs/ConvertTab.h"
#include "tabs/CropTab.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/RenameTab.h"
#include "tabs/WOrHTab.h"
#include "tabs/WatermarkTab.h"

namespace vorlanta::gui {
namespace {

using settings::IniFile;

constexpr int kDesignWidth = 839;
constexpr int kDesignHeight = 669;

// A check box's click rule runs after every load of its value.
template <typename Tab>
void LoadTick(QCheckBox* box, bool ticked, Tab* tab, void (Tab::*rule)()) {
  box->setChecked(ticked);
  if (rule) (tab->*rule)();
}

// A radio button loaded as selected runs its click rule; one loaded as not selected runs none.
template <typename Tab>
void LoadRadio(QRadioButton* button, bool selected, Tab* tab, void (Tab::*rule)()) {
  if (selected) {
    button->setChecked(true);
    if (rule) (tab->*rule)();
  } else if (button->isChecked()) {
    // Unselecting the selected button of a group leaves the group without a choice.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

// Affix positions and the anchor: any value other than 0 selects the second item.
void LoadIndex(QComboBox* combo, int value) { combo->setCurrentIndex(value != 0 ? 1 : 0); }

void LoadPercent(const IniFile& ini, PercentTab& t) {
  const jobs::PercentValues d;
  LoadTick(t.ChkConstraint, ini.ReadBool("Percent", "PConstraint", d.constraint), &t, &PercentTab::ChkConstraintClick);
  t.lbEdtRWidth->setText(ini.ReadString("percent", "Pwidth", d.width));
  t.lbEdtRHeight->setText(ini.ReadString("percent", "PHeight", d.height));
  t.lbEdtPrefix->setText(ini.ReadString("Percent", "FileNamePrefix", d.output.affix));
  LoadIndex(t.CmbXfixPercent, ini.ReadInteger("percent", "CmbXfixPercent", int(d.output.position)));
}

void LoadPixel(const IniFile& ini, PixelTab& t) {
  const jobs::PixelValues d;
  t.lbEdtWidth->setText(ini.ReadString("Pixel", "Width", d.width));
  t.lbEdtHeight->setText(ini.ReadString("Pixel", "Height", d.height));
  const int rb = ini.ReadInteger("Pixel", "RB", int(d.mode));
  // Any other value selects nothing, and the design choice stays.
  QRadioButton* const modes[] = {t.RbNoScale, t.RbScale, t.RbScaleCut};
  if (rb >= 0 && rb <= 2) LoadRadio(modes[rb], true, &t, &PixelTab::RbScaleClick);
  t.EdtPrefixPixel->setText(ini.ReadString("Pixel", "FileNamePrefix", d.output.affix));
  LoadIndex(t.CmbXFixPixel, ini.ReadInteger("Pixel", "CmbXFixPixel", int(d.output.position)));
}

void LoadWOrH(const IniFile& ini, WOrHTab& t) {
  const jobs::WOrHValues d;
  const int rb = ini.ReadInteger("WOrH", "RB", int(d.direction));
  if (rb == 1) {
    t.EdtWOnly->setText(ini.ReadString("WOrH", "Width", d.width));
    LoadRadio(t.RbWOnly, true, &t, &WOrHTab::RbWOnlyClick);
  } else if (rb == 2) {
    t.EdtHOnly->setText(ini.ReadString("WOrH", "Height", d.height));
    LoadRadio(t.RbHOnly, true, &t, &WOrHTab::RbHOnlyClick);
  }
  t.EdtPrefixWOrH->setText(ini.ReadString("WOrH", "FileNamePrefix", d.output.affix));
  t.ChkSkipSmaller->setChecked(ini.ReadBool("WOrH", "ChkSkipSmaller", d.skipSmaller));
  LoadIndex(t.CmbXFixWorH, ini.ReadInteger("WorH", "CmbXFixWorH", int(d.output.position)));
}

void LoadRename(const IniFile& ini, RenameTab& t) {
  const jobs::RenameValues d;
  t.EdtNewName->setText(ini.ReadString("Rename", "NamePrefix", d.prefix));
  LoadRadio<RenameTab>(t.RbRenameNumber, ini.ReadBool("Rename", "NumberPrefix", d.numberMode), &t, nullptr);
  if (ini.ReadBool("Rename", "RandomPrefix", !d.numberMode)) {
    LoadRadio<RenameTab>(t.RbRenameRandom, true, &t, nullptr);
  }
}

void LoadCrop(const IniFile& ini, CropTab& t) {
  const jobs::CropValues d;
  t.EdtLeft->setText(ini.ReadString("Crop", "Left", d.left));
  t.EdtTop->setText(ini.ReadString("Crop", "Top", d.top));
  t.EdtBottom->setText(ini.ReadString("Crop", "Bottom", d.bottom));
  t.EdtRight->setText(ini.ReadString("Crop", "Right", d.right));
  t.EdtCutPrefix->setText(ini.ReadString("Crop", "FileNamePrefix", d.output.affix));
  LoadIndex(t.CmbXFixCut, ini.ReadInteger("Crop", "CmbXFixCut", int(d.output.position)));
}

void LoadWatermark(const IniFile& ini, WatermarkTab& t) {
  const jobs::WatermarkValues d;
  t.EdtWatermark->setText(ini.ReadString("Watermark", "Text", d.text));
  jobs::FontValues font;
  font.pointSize = ini.ReadInteger("Watermark", "Fontsize", d.font.pointSize);
  font.family = ini.ReadString("Watermark", "FontName", d.font.family);
  font.charset = ini.ReadInteger("Watermark", "FontCharset", d.font.charset) & 0xFF;
  font.color = ini.ReadInteger("Watermark", "FontColor", d.font.color);
  font.bold = ini.ReadBool("Watermark", "FontBold", d.font.bold);
  font.italic = ini.ReadBool("Watermark", "FontItalic", d.font.italic);
  font.underline = ini.ReadBool("Watermark", "FontUnderline", d.font.underline);
  font.strikeOut = ini.ReadBool("Watermark", "FontStrikeOut", d.font.strikeOut);
  t.EdtWatermarkX->setText(ini.ReadString("Watermark", "WatermarkX", d.x));
  t.EdtWatermarkY->setText(ini.ReadString("Watermark", "WatermarkY", d.y));
  t.EdtWatermarkOpacity->setText(ini.ReadString("Watermark", "Opacity", d.opacity));
  t.EdtWatermarkPrefix->setText(ini.ReadString("Watermark", "FileNamePrefix", d.output.affix));
  t.SetWatermarkFont(font);
  const bool text = ini.ReadBool("Watermark", "RbText", d.textMode);
  LoadRadio(t.RbText, text, &t, &WatermarkTab::RbImgWatermarkClick);
  LoadRadio(t.RbImgWatermark, !text, &t, &WatermarkTab::RbImgWatermarkClick);
  LoadIndex(t.CmbXFixWatermark, ini.ReadInteger("Watermark", "CmbXFixWatermark", int(d.output.position)));
  LoadIndex(t.CmbOrigin, ini.ReadInteger("Watermark", "CmbOrigin", int(d.origin)));
  t.CmbOriginChange();
}

void LoadConvert(const IniFile& ini, ConvertTab& t) {
  const jobs::ConvertValues d;
  t.lbEdtPrefix2->setText(ini.ReadString("TypeChange", "lbEdtPrefix2", d.output.affix));
  LoadIndex(t.CmbXFix2, ini.ReadInteger("TypeChange", "CmbXFix2", int(d.output.position)));
}

}  // namespace

QSize LimitWindowSize(QSize stored, QSize screen) {
  int w = stored.width();
  int h = stored.height();
  if (w < 10 || w > screen.width()) w = screen.width();
  if (h < 10 || h > screen.height() + 10) h = screen.height();
  return QSize(w, h);
}

void LoadWindowSize(const QString& iniPath, TfrmMain& window) {
  const IniFile ini(iniPath);
  const QSize stored(ini.ReadInteger("Form", "Width", kDesignWidth), ini.ReadInteger("Form", "height", kDesignHeight));
  const QScreen* screen = window.screen();
  const QSize limited = LimitWindowSize(stored, screen ? screen->geometry().size() : stored);
  window.resize(limited);
}

void LoadTabs(const QString& iniPath, TfrmMain& window) {
  const IniFile ini(iniPath);
  window.PageControl1->SetActivePageIndex(ini.ReadInteger("Page", "ActivePage", 0));
  LoadPercent(ini, *window.TabSheet1);
  LoadPixel(ini, *window.TabSheet5);
  LoadWOrH(ini, *window.TabSheet6);
  LoadRename(ini, *window.TabSheet3);
  LoadCrop(ini, *window.TabSheet4);
  LoadWatermark(ini, *window.TabSheet7);
  LoadConvert(ini, *window.TabSheet2);
}

bool SaveSettings(const QString& iniPath, TfrmMain& w) {
  // Read again: what another program changed meanwhile is kept, as profile writes would.
  IniFile ini(iniPath);
  if (!w.isMaximized() && !w.isMinimized()) {
    ini.WriteInteger("Form", "width", w.width());
    ini.WriteInteger("Form", "Height", w.height());
  }
  ini.WriteInteger("Page", "ActivePage", w.PageControl1->ActivePageIndex());

  const PercentTab& p = *w.TabSheet1;
  ini.WriteString("Percent", "PWidth", p.lbEdtRWidth->text());
  ini.WriteString("Percent", "PHeight", p.lbEdtRHeight->text());
  ini.WriteBool("Percent", "PConstraint", p.ChkConstraint->isChecked());
  ini.WriteString("Percent", "FileNamePrefix", p.lbEdtPrefix->text());
  ini.WriteInteger("Percent", "CmbXfixPercent", p.CmbXfixPercent->currentIndex());

  const PixelTab& x = *w.TabSheet5;
  ini.WriteString("Pixel", "Width", x.lbEdtWidth->text());
  ini.WriteString("Pixel", "Height", x.lbEdtHeight->text());
  ini.WriteInteger("Pixel", "Rb", x.RbScale->isChecked() ? 1 : x.RbScaleCut->isChecked() ? 2 : 0);
  ini.WriteString("Pixel", "FileNamePrefix", x.EdtPrefixPixel->text());
  ini.WriteInteger("Pixel", "CmbXFixPixel", x.CmbXFixPixel->currentIndex());

  // The size of the direction not selected keeps its older value.
  const WOrHTab& o = *w.TabSheet6;
  if (o.RbWOnly->isChecked()) ini.WriteString("WOrH", "Width", o.EdtWOnly->text());
  if (o.RbHOnly->isChecked()) ini.WriteString("WOrH", "Height", o.EdtHOnly->text());
  ini.WriteInteger("WOrH", "RB", o.RbWOnly->isChecked() ? 1 : o.RbHOnly->isChecked() ? 2 : 0);
  ini.WriteString("WOrH", "FileNamePrefix", o.EdtPrefixWOrH->text());
  ini.WriteBool("WOrH", "ChkSkipSmaller", o.ChkSkipSmaller->isChecked());
  ini.WriteInteger("WOrH", "CmbXFixWOrH", o.CmbXFixWorH->currentIndex());

  const RenameTab& r = *w.TabSheet3;
  ini.WriteString("Rename", "NamePrefix", r.EdtNewName->text());
  ini.WriteBool("Rename", "NumberPrefix", r.RbRenameNumber->isChecked());
  ini.WriteBool("Rename", "RandomPrefix", r.RbRenameRandom->isChecked());

  const WatermarkTab& m = *w.TabSheet7;
  const jobs::FontValues& font = m.WatermarkFont();
  ini.WriteString("Watermark", "Text", m.EdtWatermark->text());
  ini.WriteString("Watermark", "FontName", font.family);
  ini.WriteInteger("Watermark", "FontSize", font.pointSize);
  ini.WriteInteger("Watermark", "FontCharset", font.charset);
  ini.WriteInteger("Watermark", "FontColor", font.color);
  ini.WriteBool("Watermark", "FontBold", font.bold);
  ini.WriteBool("Watermark", "FontItalic", font.italic);
  ini.WriteBool("Watermark", "FontUnderline", font.underline);
  ini.WriteBool("Watermark", "FontStrikeOut", font.strikeOut);
  ini.WriteString("Watermark", "WatermarkX", m.EdtWatermarkX->text());
  ini.WriteString("Watermark", "WatermarkY", m.EdtWatermarkY->text());
  ini.WriteString("Watermark", "Opacity", m.EdtWatermarkOpacity->text());
  ini.WriteString("Watermark", "FileNamePrefix", m.EdtWatermarkPrefix->text());
  ini.WriteBool("Watermark", "RbText", m.RbText->isChecked());
  ini.WriteInteger("Watermark", "CmbXFixWatermark", m.CmbXFixWatermark->currentIndex());
  ini.WriteInteger("Watermark", "CmbOrigin", m.CmbOrigin->currentIndex());

  const CropTab& c = *w.TabSheet4;
  ini.WriteString("Crop", "Left", c.EdtLeft->text());
  ini.WriteString("Crop", "Top", c.EdtTop->text());
  ini.WriteString("Crop", "Right", c.EdtRight->text());
  ini.WriteString("Crop", "Bottom", c.EdtBottom->text());
  ini.WriteString("Crop", "FileNamePrefix", c.EdtCutPrefix->text());
  ini.WriteInteger("Crop", "CmbXFixCut", c.CmbXFixCut->currentIndex());

  const ConvertTab& v = *w.TabSheet2;
  ini.WriteString("TypeChange", "lbEdtPrefix2", v.lbEdtPrefix2->text());
  ini.WriteInteger("TypeChange", "CmbXFix2", v.CmbXFix2->currentIndex());
  return ini.Save();
}

}  // namespace vorlanta::gui
