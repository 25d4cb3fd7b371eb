#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/SettingsStore.h"
#include "app/UnitMain.h"
#include "dialogs/UnitAbout.h"
#include "dialogs/UnitRewrite.h"
#include "settings/IniFile.h"
#include "source/FolderTree.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;

TEST(MainWindow, FirstStartWithoutSettingsFile) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  const QRect screen = window.screen()->geometry();
  EXPECT_EQ(window.size(), LimitWindowSize(QSize(839, 669), screen.size()));
  EXPECT_LE(std::abs(window.frameGeometry().center().x() - window.screen()->availableGeometry().center().x()), 2);
  EXPECT_EQ(window.windowTitle(), "Vorlanta");
  EXPECT_EQ(window.PageControl1->ActivePageIndex(), 0);
  for (int i = 0; i < window.ClbType->count(); ++i) EXPECT_EQ(window.ClbType->item(i)->checkState(), Qt::Checked);
  EXPECT_TRUE(window.findChild<QRadioButton*>("RbImage")->isChecked());
  EXPECT_FALSE(window.findChild<QCheckBox*>("ChkSubFolder")->isChecked());
  for (const char* log : {"Memo1", "MmPixel", "MmWORH", "Memo3", "Memo2", "Memo4", "MmWaterMark"}) {
    auto* box = window.findChild<QPlainTextEdit*>(log);
    ASSERT_NE(box, nullptr) << log;
    EXPECT_TRUE(box->isHidden()) << log;
  }
  EXPECT_EQ(window.GroupBox1->title(), QStringLiteral(" 源文件指定：%1 ").arg(window.ShellTreeView1->SelectedFolder()));
}

TEST(MainWindow, ExitMenuWritesTheSettingsLikeTheCloseBox) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Vorlanta.ini");
  {
    TfrmMain window(ini);
    window.show();
    window.mnuExit->trigger();
    EXPECT_FALSE(window.isVisible());
  }
  const settings::IniFile written(ini);
  EXPECT_EQ(written.ReadInteger("Page", "ActivePage", 99), 0);
  EXPECT_EQ(written.ReadString("Percent", "FileNamePrefix", "?"), "_s");
  EXPECT_EQ(written.ReadInteger("Watermark", "FontColor", 0), -16777208);
}

TEST(MainWindow, UnwritableSettingsKeepTheWindowOpen) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("missing/Vorlanta.ini");
  TfrmMain window(ini);
  window.show();
  ModalAnswerer answerer(ModalAnswerer::Accept);
  window.close();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].title, "Vorlanta");
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("Unable to write to %1.").arg(ini));
}

TEST(MainWindow, TabStripWrapsWhenNarrow) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.resize(839, 669);
  test::WaitUntil([&] { return window.PageControl1->Strip()->width() > 700; }, 2000);
  EXPECT_EQ(window.PageControl1->Strip()->Rows(), 1);
  window.resize(420, 669);
  test::WaitUntil([&] { return window.PageControl1->Strip()->width() < 430; }, 2000);
  EXPECT_GE(window.PageControl1->Strip()->Rows(), 2);
}

TEST(MainWindow, DialogsCaptionsAndAboutBox) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  EXPECT_EQ(window.frmAbout->windowTitle(), "Vorlanta");
  EXPECT_EQ(window.frmAbout->lblVersion->text(), "Vorlanta 3.45");
  EXPECT_TRUE(SupportMailUrl().startsWith("mailto:"));
  EXPECT_TRUE(SupportMailUrl().endsWith(QStringLiteral("?subject=关于Vorlanta")));
  EXPECT_EQ(window.frmRewrite->windowTitle(), "Vorlanta");
  EXPECT_FALSE(window.frmRewrite->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.frmRewrite->windowFlags() & Qt::WindowSystemMenuHint);
}

}  // namespace
}  // namespace vorlanta::gui
