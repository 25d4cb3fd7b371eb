// The window under a C locale, as the program starts it there: every text in English, Qt's own
// included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FitChecks.h"
#include "GuiTestSupport.h"
#include "app/AppSetup.h"
#include "app/PageControl.h"
#include "app/UnitMain.h"
#include "common/Messages.h"
#include "support/UserFolders.h"

namespace vorlanta::gui {
namespace {

// The ranges run over CJK punctuation, kana and ideographs, and over the full-width forms, so a
// leftover full-width question mark counts as Chinese text even without an ideograph beside it.
const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// The texts the window shows: captions, buttons, labels, lists, menus and hints.
QStringList ShownTexts(const QWidget& window) {
  QStringList texts;
  // findChildren goes down through every level and doesn't ask whether a widget is visible, so the
  // controls of the pages behind the front one are read too.
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    texts << w->toolTip();
    if (auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) texts << box->title();
    if (auto* combo = qobject_cast<const QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  }
  for (const QAction* action : window.findChildren<QAction*>()) texts << action->text();
  return texts;
}

TEST(EnglishWindow, NoChineseTextAnywhere) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  QStringList texts = ShownTexts(window);
  // The strip's captions are read by index, because ShownTexts collects nothing from the strip
  // itself.
  for (int i = 0; i < window.PageControl1->count(); ++i) texts << window.PageControl1->Strip()->Caption(i);
  for (const QString& text : texts) EXPECT_FALSE(text.contains(kChinese)) << qPrintable(text);
  // The loop above would also pass on empty texts; these three exact captions prove that English
  // is really there.
  EXPECT_EQ(window.PageControl1->Strip()->Caption(0), "Thumbnails by Percentage");
  EXPECT_EQ(test::Child<QPushButton>(&window, "BtnPercent")->text(), "&Create Thumbnails");
  EXPECT_EQ(window.mnuFile->title(), "&File");
}

TEST(EnglishWindow, NoPageScrollsAtTheDesignedSize) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  test::ExpectNoPageScrollsAtTheDesignedSize(window);
}

TEST(EnglishWindow, NarrowestWindowCutsNothing) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  test::ExpectNothingCutWhenNarrowest(window);
}

TEST(EnglishWindow, MessagesAndQtsOwnButtonsInEnglish) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  // The captions are gathered while the box is open, since the answerer's own record keeps just
  // title, text and icon.
  QStringList buttons;
  test::ModalAnswerer answerer([&](QWidget* modal) {
    for (const QAbstractButton* button : modal->findChildren<QAbstractButton*>()) buttons << button->text();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (QAbstractButton* no = box->button(QMessageBox::No)) no->click();
    }
    test::ModalAnswerer::Accept(modal);
  });
  // The Chinese sentence is the lookup key in the context JobFrame. If either differs from the
  // translation's entry, translate returns the key unchanged and the comparison with the English
  // text fails.
  AskYesNo(&window, QCoreApplication::translate("JobFrame", "缩略图输出路径不存在，是否创建？"));
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, "The thumbnail folder does not exist. Create it?");
  EXPECT_TRUE(buttons.contains("&Yes")) << qPrintable(buttons.join(','));
  EXPECT_TRUE(buttons.contains("&No")) << qPrintable(buttons.join(','));
}

}  // namespace
}  // namespace vorlanta::gui

int main(int argc, char** argv) {
  // The environment has to be complete before QApplication picks its platform and the system
  // locale is read. A platform chosen by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C");
  const vorlanta::testing::PrivateUserFolders folders;
  QApplication app(argc, argv);
  // Comes before the first window, which each test builds for itself.
  vorlanta::gui::SetUpApplication(app, vorlanta::settings::LocaleLanguage(QLocale::system()));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
