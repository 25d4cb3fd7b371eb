/*
 * Checks that the settings survive the trip from ini file to main window and back. The fixture
 * tests mostly put text into an ini file in a temporary folder, start a window on it, inspect the
 * widgets, close the window and read the file again. The file is the only thing passed from one
 * start to the next, so the order write, start, close, read matters. Two free-standing tests
 * settle where that file lives, and one checks the limits on a stored window size without opening
 * a window.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/SettingsStore.h"
#include "app/UnitMain.h"
#include "settings/IniFile.h"
#include "source/FileListModel.h"
#include "source/FolderTree.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/RenameTab.h"
#include "tabs/WOrHTab.h"
#include "tabs/WatermarkTab.h"

namespace vorlanta::gui {
namespace {

class Settings : public ::testing::Test {
 protected:
  QString Ini() const { return dir_.filePath("Vorlanta.ini"); }
  // Replaces the whole file, so keys left by an earlier start are gone. The QFile closes when
  // Write returns, which puts the bytes on disk before a window reads them. A failed ASSERT leaves
  // only this method, not the calling test.
  void Write(const QByteArray& text) {
    QFile file(Ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  // Starts a window on the file, lets check look at it, then closes it (which writes the file).
  void StartAndClose(const std::function<void(TfrmMain&)>& check) {
    // Built anew on each call, so nothing but the file can carry a value from one start to the
    // next.
    TfrmMain window(Ini());
    window.show();
    check(window);
    window.close();
  }
  // Parses the file afresh on each call; call it after the window has closed, or it shows the
  // state before that closing.
  settings::IniFile Written() const { return settings::IniFile(Ini()); }

 private:
  QTemporaryDir dir_;
};

// The file is the user's own, in the configuration folder, even where the executable's folder
// could be written (a run as root); only a copy already beside the executable that this user can
// write is used there.
TEST(SettingsFile, StaysInTheConfigurationFolderUnlessAPortableCopyIsThere) {
  QTemporaryDir root;
  const QString program = root.filePath("bin");
  const QString config = root.filePath("home/.config/Vorlanta");
  ASSERT_TRUE(QDir().mkpath(program));
  const QString beside = QDir(program).filePath("Vorlanta.ini");
  const QString own = QDir(config).filePath("Vorlanta.ini");
  // The test made only the program folder. That the configuration folder exists afterwards, as the
  // next line expects, is the work of this call.
  EXPECT_EQ(SettingsFilePath(program, config), own);  // the folder is writable, yet nothing goes there
  EXPECT_TRUE(QFileInfo(config).isDir());
  EXPECT_FALSE(QFileInfo::exists(beside));

  ASSERT_TRUE(QDir().mkdir(beside));  // a folder of that name is no copy
  EXPECT_EQ(SettingsFilePath(program, config), own);
  ASSERT_TRUE(QDir().rmdir(beside));

  QFile copy(beside);
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  // The copy is empty: being a writable file is enough to be chosen, whatever it contains.
  copy.close();
  EXPECT_EQ(SettingsFilePath(program, config), beside);

  // One this user cannot write belongs to someone else. Root writes every file: not seen there.
  ASSERT_TRUE(copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadOther));
  if (!QFileInfo(beside).isWritable()) EXPECT_EQ(SettingsFilePath(program, config), own);
}

// The window's own: in the configuration folder under the program's name, whatever the
// executable is called (the application's name is still that until the window sets it up), and
// nothing beside it.
TEST(SettingsFile, IsTheUsersUnderTheProgramsName) {
  QTemporaryDir home;
  // An unset variable reads as empty bytes, the same as one set to nothing, so an empty value is
  // put back below by removing the variable.
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  const QString name = QCoreApplication::applicationName();
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
  QCoreApplication::setApplicationName(QStringLiteral("vorlanta-copy"));
  const QString path = TfrmMain::DefaultIniPath();
  // Name and environment belong to the whole process. Both are restored right after the call,
  // before anything is checked, so that later tests see the old values.
  QCoreApplication::setApplicationName(name);
  qputenv("XDG_CONFIG_HOME", before);
  if (before.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(path, QDir(home.path()).filePath("Vorlanta/Vorlanta.ini"));
  EXPECT_FALSE(QFileInfo::exists(QDir(QCoreApplication::applicationDirPath()).filePath("Vorlanta.ini")));
}

TEST_F(Settings, SectionAndKeyNamesIgnoreCase) {
  // Sections and keys are spelt in other cases than the program's own, and the value 1 must pick
  // the second suffix choice by its text.
  Write("[percent]\npwidth=50\npheight=50\n[WORH]\ncmbxfixworh=1\n");
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRWidth")->text(), "50");
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRHeight")->text(), "50");
    EXPECT_EQ(test::Child<QComboBox>(w.TabSheet6, "CmbXFixWorH")->currentText(), QStringLiteral("前缀"));
  });
}

// Both a number past the last tab and a negative one end as -1, in the window and in the file.
TEST_F(Settings, ActivePageOutsideTheTabsLeavesNoneActive) {
  for (const char* page : {"9", "-1"}) {
    Write(QByteArray("[Page]\nActivePage=") + page + "\n");
    StartAndClose([](TfrmMain& w) { EXPECT_EQ(w.PageControl1->ActivePageIndex(), -1); });
    EXPECT_EQ(Written().ReadInteger("Page", "ActivePage", 0), -1) << page;
  }
}

TEST_F(Settings, WindowSizeLimitsAgainstTheScreen) {
  // A side outside its limits takes the screen's side, not the nearest limit: width 5 becomes 1024
  // and height 9 becomes 768. The height may exceed the screen by 10, so 778 stays while 779 falls
  // back to 768. Each side is judged alone: 5 x 600 keeps its 600.
  const QSize screen(1024, 768);
  const struct {
    QSize stored, expected;
  } cases[] = {
      {{5, 600}, {1024, 600}},  {{1025, 600}, {1024, 600}}, {{1024, 778}, {1024, 778}},
      {{800, 779}, {800, 768}}, {{800, 9}, {800, 768}},     {{839, 669}, {839, 669}},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitWindowSize(c.stored, screen), c.expected) << c.stored.width();
}

TEST_F(Settings, StoredWindowSizeIsUsedAndWrittenBack) {
  Write("[Form]\nWidth=700\nheight=640\n");
  StartAndClose([](TfrmMain& w) { EXPECT_EQ(w.size(), QSize(700, 640)); });
  EXPECT_EQ(Written().ReadInteger("Form", "Width", 0), 700);
  EXPECT_EQ(Written().ReadInteger("Form", "Height", 0), 640);
  {
    TfrmMain window(Ini());
    // Closing a maximised window must leave the stored 700 alone, or the next start would open at
    // the screen's width as its normal size.
    window.showMaximized();
    window.close();
  }
  EXPECT_EQ(Written().ReadInteger("Form", "Width", 0), 700);
}

TEST_F(Settings, WidthOrHeightKeepsTheSizeOfTheOtherMode) {
  StartAndClose([](TfrmMain& w) {
    // click() rather than setChecked(), so that handlers of the clicked signal run as they would
    // for a user.
    test::Child<QRadioButton>(w.TabSheet6, "RbWOnly")->click();
    test::Child<LabeledEdit>(w.TabSheet6, "EdtWOnly")->setText("120");
  });
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet6, "EdtWOnly")->text(), "120");
    EXPECT_TRUE(test::Child<LabeledEdit>(w.TabSheet6, "EdtHOnly")->isHidden());
    test::Child<QRadioButton>(w.TabSheet6, "RbHOnly")->click();
    test::Child<LabeledEdit>(w.TabSheet6, "EdtHOnly")->setText("80");
  });
  // The last closing was in height mode, yet the 120 typed two starts ago is still in the file
  // beside the new 80.
  EXPECT_EQ(Written().ReadString("WOrH", "Width", ""), "120");
  EXPECT_EQ(Written().ReadString("WOrH", "Height", ""), "80");
  EXPECT_EQ(Written().ReadInteger("WOrH", "RB", 0), 2);
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet6, "EdtHOnly")->text(), "80");
    // Only the edit of the stored mode is filled on loading: the file holds 120 for the width, but
    // this edit starts empty.
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet6, "EdtWOnly")->text(), "");
    EXPECT_TRUE(test::Child<QRadioButton>(w.TabSheet6, "RbHOnly")->isChecked());
    // The caption speaks of the height, so it has to follow the stored mode too.
    EXPECT_EQ(test::Child<QCheckBox>(w.TabSheet6, "ChkSkipSmaller")->text(),
              QStringLiteral("当源文件高度已经小于缩略目标值时则不作处理"));
  });
}

TEST_F(Settings, OutOfRangeChoicesAreNormalisedOnWriting) {
  // Each value tests a different fallback: 7 names no scaling mode and becomes 0, index 5 becomes
  // 1, two zero prefixes leave both rename buttons unchecked, and the hexadecimal 0x1 is read as 1
  // and written back as such.
  Write(
      "[Pixel]\nRB=7\n[Percent]\nCmbXfixPercent=5\n[Rename]\nNumberPrefix=0\nRandomPrefix=0\n"
      "[Watermark]\nRbText=0\nCmbOrigin=0x1\n");
  StartAndClose([](TfrmMain& w) {
    EXPECT_TRUE(test::Child<QRadioButton>(w.TabSheet5, "RbNoScale")->isChecked());
    EXPECT_TRUE(test::Child<ClickFrame>(w.TabSheet5, "pnlBgColor")->isHidden());
    EXPECT_EQ(test::Child<QComboBox>(w.TabSheet1, "CmbXfixPercent")->currentIndex(), 1);
    EXPECT_FALSE(test::Child<QRadioButton>(w.TabSheet3, "RbRenameNumber")->isChecked());
    EXPECT_FALSE(test::Child<QRadioButton>(w.TabSheet3, "RbRenameRandom")->isChecked());
    EXPECT_TRUE(test::Child<QRadioButton>(w.TabSheet7, "RbImgWatermark")->isChecked());
    EXPECT_FALSE(test::Child<LabeledEdit>(w.TabSheet7, "EdtWatermarkPic")->isHidden());
    EXPECT_TRUE(test::Child<LabeledEdit>(w.TabSheet7, "EdtWatermark")->isHidden());
    EXPECT_EQ(test::Child<QComboBox>(w.TabSheet7, "CmbOrigin")->currentIndex(), 1);
  });
  const settings::IniFile ini = Written();
  // The default of -1 tells a written 0 from a key that is not there.
  EXPECT_EQ(ini.ReadInteger("Pixel", "Rb", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Percent", "CmbXfixPercent", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Rename", "NumberPrefix", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Rename", "RandomPrefix", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Watermark", "RbText", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Watermark", "CmbOrigin", -1), 1);
}

TEST_F(Settings, WatermarkFontRoundTrip) {
  // Only the low byte of the charset counts: 0x186 becomes 0x86. The colour keeps red in its
  // lowest byte, so 255 is pure red and not blue.
  Write("[Watermark]\nFontName=DejaVu Sans\nFontsize=14\nFontCharset=0x186\nFontColor=255\nFontBold=1\n");
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet7, "EdtWatermarkFont")->text(), "DejaVu Sans [14]");
    EXPECT_EQ(w.TabSheet7->WatermarkFont().charset, 0x86);
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet7, "EdtWatermarkFont")->palette().color(QPalette::Text),
              QColor(255, 0, 0));
  });
  const settings::IniFile ini = Written();
  EXPECT_EQ(ini.ReadString("Watermark", "FontName", ""), "DejaVu Sans");
  EXPECT_EQ(ini.ReadInteger("Watermark", "FontSize", 0), 14);
  EXPECT_EQ(ini.ReadInteger("Watermark", "FontColor", 0), 255);
  EXPECT_EQ(ini.ReadInteger("Watermark", "FontBold", 0), 1);
}

TEST_F(Settings, ConstraintCopiesWhileLoading) {
  // Without PConstraint the two sides are linked. The file has no PHeight, and that empty height
  // wipes the 50 from the width as well; with PConstraint=0 the 50 stays.
  Write("[Percent]\nPWidth=50\n");
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRWidth")->text(), "");
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRHeight")->text(), "");
    // isVisibleTo asks about the label within its page, so the answer does not depend on which tab
    // is in front.
    EXPECT_TRUE(test::Child<QLabel>(w.TabSheet1, "Image2")->isVisibleTo(w.TabSheet1));
  });
  Write("[Percent]\nPConstraint=0\nPWidth=50\n");
  StartAndClose([](TfrmMain& w) {
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRWidth")->text(), "50");
    EXPECT_EQ(test::Child<LabeledEdit>(w.TabSheet1, "lbEdtRHeight")->text(), "");
    EXPECT_FALSE(test::Child<QLabel>(w.TabSheet1, "Image2")->isVisibleTo(w.TabSheet1));
  });
}

TEST_F(Settings, FirstCloseWritesTheSaveListInOrder) {
  StartAndClose([](TfrmMain&) {});
  QFile file(Ini());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList sections;
  // The order is taken from the raw text, since looking up keys through IniFile would not reveal
  // it.
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith('[')) sections << QString::fromUtf8(line);
  EXPECT_EQ(sections, QStringList({"[Form]", "[Page]", "[Percent]", "[Pixel]", "[WOrH]", "[Rename]",
                                   "[Watermark]", "[Crop]", "[TypeChange]", "[Language]", "[Source]",
                                   "[Photo]", "[Run]", "[Recipe]"}));
  // Getting the default back proves that the key itself is not written while no size has been
  // entered.
  EXPECT_EQ(Written().ReadString("WOrH", "Width", "absent"), "absent");
  EXPECT_EQ(Written().ReadInteger("Watermark", "FontColor", 0), -16777208);
}

// The list's folder is stored at closing and opened at the next start while it is still there.
TEST_F(Settings, LastSourceFolderOpensAgainWhileItExists) {
  QTemporaryDir pictures;
  QFile(pictures.filePath("a.jpg")).open(QIODevice::WriteOnly);
  // The window reports clean paths, so the expected one is brought to the same form before
  // comparing.
  const QString folder = QDir::cleanPath(pictures.path());
  StartAndClose([&](TfrmMain& w) { w.ShellTreeView1->SelectFolder(folder); });
  EXPECT_EQ(Written().ReadString("Source", "LastFolder", ""), folder);
  StartAndClose([&](TfrmMain& w) {
    EXPECT_EQ(w.listModel->Folder(), folder);
    EXPECT_EQ(w.ShellTreeView1->SelectedFolder(), folder);
    ASSERT_EQ(w.listModel->Entries().size(), 1);
    EXPECT_EQ(w.GroupBox1->title(), QStringLiteral(" 源文件指定：%1 ").arg(folder));
  });
  // The stored folder does not exist. The tree must then have some other folder selected, and the
  // list must show that same one.
  Write(QByteArray("[Source]\nLastFolder=") + QDir(folder).filePath("gone").toUtf8() + "\n");
  StartAndClose([&](TfrmMain& w) {
    EXPECT_FALSE(w.ShellTreeView1->SelectedFolder().isEmpty());
    EXPECT_NE(w.listModel->Folder(), QDir(folder).filePath("gone"));
    EXPECT_EQ(w.listModel->Folder(), QDir::cleanPath(w.ShellTreeView1->SelectedFolder()));
  });
}

}  // namespace
}  // namespace vorlanta::gui
