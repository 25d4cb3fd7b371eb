// Each tab through its own interface: its settings entries in and out, the values it hands to its
// job, and the control that takes the focus for each field a check can refuse.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "jobs/UiColor.h"
#include "support/Files.h"
#include "tabs/ConvertTab.h"
#include "tabs/CropTab.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/RenameTab.h"
#include "tabs/WOrHTab.h"
#include "tabs/WatermarkTab.h"

namespace vorlanta::gui {
namespace {

using jobs::AffixPosition;
using jobs::FieldRef;

class TabState : public ::testing::Test {
 protected:
  // Loads the tab from a file holding text; what the tab then saves into a new file.
  QByteArray LoadAndSave(JobTab& tab, const QByteArray& text) {
    const QString in = dir_.filePath(QStringLiteral("in%1.ini").arg(++files_));
    const QString out = dir_.filePath(QStringLiteral("out%1.ini").arg(files_));
    testing::WriteBytes(in, text);
    tab.Load(settings::IniFile(in));
    settings::IniFile saved(out);
    tab.Save(saved);
    EXPECT_TRUE(saved.Save());
    return testing::ReadBytes(out);
  }

  // Every field of the tab's values focuses the control of that name.
  void ExpectFocus(JobTab& tab, const std::vector<std::pair<FieldRef, const char*>>& fields) {
    tab.show();
    for (const auto& [field, name] : fields) {
      tab.FocusField(field);
      ASSERT_NE(tab.focusWidget(), nullptr) << name;
      EXPECT_EQ(tab.focusWidget()->objectName(), QLatin1String(name));
    }
    QWidget* before = tab.focusWidget();
    tab.FocusField(FieldRef());                     // no field: the focus stays
    tab.FocusField(jobs::CropValues::Field::Left);  // another tab's field is none of this one's
    if (!dynamic_cast<CropTab*>(&tab)) EXPECT_EQ(tab.focusWidget(), before);
  }

  QTemporaryDir dir_;
  int files_ = 0;
};

TEST_F(TabState, Percent) {
  PercentTab tab;
  // Written in the save order, whatever the order read.
  EXPECT_EQ(
      LoadAndSave(tab,
                  "[percent]\nPConstraint=0\nPwidth=40\nPHeight=60\nFileNamePrefix=_t\nCmbXfixPercent=5\n"),
      "[Percent]\nPWidth=40\nPHeight=60\nPConstraint=0\nFileNamePrefix=_t\nCmbXfixPercent=1\n");
  const jobs::PercentValues v = tab.Values();
  EXPECT_EQ(v.width, "40");
  EXPECT_EQ(v.height, "60");
  EXPECT_FALSE(v.constraint);
  EXPECT_EQ(v.output.affix, "_t");
  EXPECT_EQ(v.output.position, AffixPosition::Prefix);
  // The constraint's copy effect: both edits end with the height.
  LoadAndSave(tab, "[Percent]\nPWidth=10\nPHeight=20\n");
  EXPECT_EQ(tab.Values().width, "20");
  using Field = jobs::PercentValues::Field;
  ExpectFocus(tab, {{Field::Width, "lbEdtRWidth"},
                    {Field::Height, "lbEdtRHeight"},
                    {Field::OutputFolder, "lbEdtSavePath"}});
}

TEST_F(TabState, Pixel) {
  PixelTab tab;
  EXPECT_EQ(LoadAndSave(tab, "[Pixel]\nWidth=120\nHeight=90\nRB=2\nFileNamePrefix=_p\nCmbXFixPixel=1\n"),
            "[Pixel]\nWidth=120\nHeight=90\nRb=2\nFileNamePrefix=_p\nCmbXFixPixel=1\n");
  const jobs::PixelValues v = tab.Values();
  EXPECT_EQ(v.width, "120");
  EXPECT_EQ(v.height, "90");
  EXPECT_EQ(v.mode, jobs::PixelMode::Crop);
  EXPECT_EQ(v.output.position, AffixPosition::Prefix);
  using Field = jobs::PixelValues::Field;
  ExpectFocus(
      tab,
      {{Field::Width, "lbEdtWidth"}, {Field::Height, "lbEdtHeight"}, {Field::OutputFolder, "EdtSavePixel"}});
}

TEST_F(TabState, WidthOrHeight) {
  WOrHTab tab;
  // Only the chosen side is read and written.
  EXPECT_EQ(LoadAndSave(tab,
                        "[worh]\nRB=2\nWidth=120\nHeight=80\nFileNamePrefix=_h\nChkSkipSmaller=1\n"
                        "cmbxfixworh=1\n"),
            "[WOrH]\nHeight=80\nRB=2\nFileNamePrefix=_h\nChkSkipSmaller=1\nCmbXFixWOrH=1\n");
  const jobs::WOrHValues v = tab.Values();
  EXPECT_EQ(v.direction, jobs::Direction::Height);
  EXPECT_EQ(v.height, "80");
  EXPECT_EQ(v.width, "");
  EXPECT_TRUE(v.skipSmaller);
  EXPECT_EQ(v.output.position, AffixPosition::Prefix);
  using Field = jobs::WOrHValues::Field;
  ExpectFocus(tab, {{Field::Height, "EdtHOnly"}, {Field::OutputFolder, "EdtWOrHPath"}});
  LoadAndSave(tab, "[WOrH]\nRB=1\nWidth=7\n");  // the width edit shows only in the width mode
  EXPECT_EQ(tab.Values().width, "7");
  ExpectFocus(tab, {{Field::Width, "EdtWOnly"}});
}

TEST_F(TabState, Rename) {
  RenameTab tab;
  EXPECT_EQ(LoadAndSave(tab, "[Rename]\nNamePrefix=trip \nNumberPrefix=0\nRandomPrefix=1\n"),
            "[Rename]\nNamePrefix=trip \nNumberPrefix=0\nRandomPrefix=1\n");
  EXPECT_EQ(tab.Values().prefix, "trip ");
  EXPECT_FALSE(tab.Values().numberMode);
  ExpectFocus(tab, {});  // no field of its own
}

TEST_F(TabState, Convert) {
  ConvertTab tab;
  EXPECT_EQ(LoadAndSave(tab, "[TypeChange]\nlbEdtPrefix2=_v\nCmbXFix2=1\n"),
            "[TypeChange]\nlbEdtPrefix2=_v\nCmbXFix2=1\n");
  EXPECT_EQ(tab.Values().output.affix, "_v");
  EXPECT_EQ(tab.Values().output.position, AffixPosition::Prefix);
  ExpectFocus(tab, {{jobs::ConvertValues::Field::OutputFolder, "lbEdtSavePath2"}});
}

TEST_F(TabState, Crop) {
  CropTab tab;
  EXPECT_EQ(LoadAndSave(tab, "[Crop]\nLeft=1\nTop=2\nBottom=3\nRight=4\nFileNamePrefix=_k\nCmbXFixCut=1\n"),
            "[Crop]\nLeft=1\nTop=2\nRight=4\nBottom=3\nFileNamePrefix=_k\nCmbXFixCut=1\n");
  const jobs::CropValues v = tab.Values();
  EXPECT_EQ(v.left + v.top + v.right + v.bottom, "1243");
  EXPECT_EQ(v.output.affix, "_k");
  using Field = jobs::CropValues::Field;
  ExpectFocus(tab, {{Field::Left, "EdtLeft"},
                    {Field::Top, "EdtTop"},
                    {Field::Right, "EdtRight"},
                    {Field::Bottom, "EdtBottom"},
                    {Field::OutputFolder, "EdtCutSave"}});
}

TEST_F(TabState, Watermark) {
  WatermarkTab tab;
  const QByteArray entries =
      "[Watermark]\nText=hi\nFontName=DejaVu Sans\nFontSize=12\nFontCharset=1\nFontColor=255\nFontBold=1\n"
      "FontItalic=0\nFontUnderline=0\nFontStrikeOut=1\nWatermarkX=5\nWatermarkY=6\nOpacity=50\n"
      "FileNamePrefix=_m\nRbText=1\nCmbXFixWatermark=1\nCmbOrigin=1\n";
  EXPECT_EQ(LoadAndSave(tab, entries), entries);
  const jobs::WatermarkValues v = tab.Values();
  EXPECT_EQ(v.text, "hi");
  EXPECT_EQ(v.font.family, "DejaVu Sans");
  EXPECT_EQ(v.font.pointSize, 12);
  EXPECT_EQ(v.font.color, 255);  // red
  EXPECT_TRUE(v.font.bold && v.font.strikeOut && !v.font.italic);
  EXPECT_EQ(v.origin, jobs::Origin::TopLeft);
  EXPECT_EQ(v.opacity, "50");
  EXPECT_TRUE(v.textMode);
  EXPECT_EQ(test::Child<LabeledEdit>(&tab, "EdtWatermarkFont")->text(), "DejaVu Sans [12]");
  using Field = jobs::WatermarkValues::Field;
  ExpectFocus(tab, {{Field::X, "EdtWatermarkX"},
                    {Field::Y, "EdtWatermarkY"},
                    {Field::Opacity, "EdtWatermarkOpacity"},
                    {Field::Text, "EdtWatermark"},
                    {Field::MinWidth, "EdtMinWidth"},
                    {Field::OutputFolder, "EdtWatermarkSave"}});
}

// The default text colour is the desktop's window text: the tab resolves it for the job, and the
// settings file keeps the system colour's number.
TEST_F(TabState, WatermarkSystemColourIsResolvedForTheJobOnly) {
  const QPalette before = QGuiApplication::palette();
  QPalette palette = before;
  palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
  QGuiApplication::setPalette(palette);
  WatermarkTab tab;
  EXPECT_EQ(tab.Values().font.color, jobs::RgbToUiColor(qRgb(1, 2, 3)));
  EXPECT_TRUE(LoadAndSave(tab, "").contains("\nFontColor=-16777208\n"));
  QGuiApplication::setPalette(before);
}

}  // namespace
}  // namespace vorlanta::gui
