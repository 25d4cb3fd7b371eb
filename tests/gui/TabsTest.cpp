/*
 * Drives the tabs inside a real main window with synthesized key, click and input-method events,
 * then checks what a user would see: texts, visibility, focus, dialogs and the values a tab hands
 * out. A test picks its page before it looks at visibility or focus, because controls on a hidden
 * page report neither usefully. Modal dialogs are answered by a callback that has to be in place
 * before the action that opens them. The keyboard tests also make the window active first, since
 * the application has no focus widget without an active window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "common/AppInfo.h"
#include "tabs/CropTab.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/WOrHTab.h"
#include "tabs/WatermarkTab.h"

namespace vorlanta::gui {
namespace {

// googletest builds a new fixture for each test, so a test starts with its own window and an empty
// settings folder, and edits made in one test don't reach the next.
class Tabs : public ::testing::Test {
 protected:
  // The window is shown at once because a child of a hidden window reports isVisible() as false,
  // whatever its tab has set.
  Tabs() : window_(ini_.filePath("Vorlanta.ini")) { window_.show(); }
  // Declared before window_: members are built in this order, so the folder exists when its path
  // is passed on, and it is removed only after the window is destroyed.
  QTemporaryDir ini_;
  TfrmMain window_;
};

TEST_F(Tabs, DigitFilterSwallowsEveryOtherCharacter) {
  const char* edits[] = {"lbEdtRWidth", "lbEdtWidth", "EdtLeft",       "EdtBottom",
                         "EdtWOnly",    "EdtHOnly",   "EdtWatermarkX", "EdtWatermarkOpacity",
                         "EdtMinWidth"};
  for (const char* name : edits) {
    auto* edit = window_.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name;
    edit->clear();
    // Of the seven characters only 1, 2 and 3 get in. Backspace then takes the 3 away and leaves
    // "12", which also shows that the filter lets this control key through.
    QTest::keyClicks(edit, "1a-2 .3");
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12") << name;
    // The Delete key types DEL: it edits like backspace, forwards.
    QTest::keyClick(edit, Qt::Key_Home);
    // Built by hand so that the event carries the DEL character as its text, which a filter on
    // typed characters gets to see. With the cursor at the start, "12" becomes "2".
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(edit, &del);
    EXPECT_EQ(edit->text(), "2") << name;
    edit->setText("12");
    QInputMethodEvent input;
    // The commit mixes a letter, an ASCII digit, a Chinese numeral and a full-width 4. Only the
    // ASCII 3 may stay, giving "123"; a test for Unicode digits would let the full-width one in
    // too.
    input.setCommitString(QStringLiteral("a3一４"));  // an input method's commit is typed text too
    QApplication::sendEvent(edit, &input);
    EXPECT_EQ(edit->text(), "123") << name;
    edit->setText("12");
    edit->insert("x");  // pasting is not filtered
    EXPECT_EQ(edit->text(), "12x") << name;
  }
  EXPECT_EQ(test::Child<LabeledEdit>(window_.TabSheet1, "lbEdtRWidth")->maxLength(), 3);
  EXPECT_EQ(test::Child<LabeledEdit>(window_.TabSheet4, "EdtBottom")->maxLength(), 4);
}

TEST_F(Tabs, PercentConstraintCopiesBetweenTheEdits) {
  PercentTab& t = *window_.TabSheet1;
  // Emptied first so that the two keystrokes alone make up the value: "4", then "40", with the
  // height following.
  test::Child<LabeledEdit>(&t, "lbEdtRWidth")->clear();
  QTest::keyClicks(test::Child<LabeledEdit>(&t, "lbEdtRWidth"), "4");
  QTest::keyClicks(test::Child<LabeledEdit>(&t, "lbEdtRWidth"), "0");
  EXPECT_EQ(test::Child<LabeledEdit>(&t, "lbEdtRHeight")->text(), "40");
  test::Child<QCheckBox>(&t, "ChkConstraint")->click();  // off
  EXPECT_FALSE(test::Child<QLabel>(&t, "Image2")->isVisible());
  // With the constraint off the edits are independent: 60 goes into the height and the width stays
  // at 40.
  test::Child<LabeledEdit>(&t, "lbEdtRHeight")->setText("60");
  EXPECT_EQ(test::Child<LabeledEdit>(&t, "lbEdtRWidth")->text(), "40");
  test::Child<QCheckBox>(&t, "ChkConstraint")->click();  // on again: the height takes the width
  EXPECT_TRUE(test::Child<QLabel>(&t, "Image2")->isVisible());
  EXPECT_EQ(test::Child<LabeledEdit>(&t, "lbEdtRHeight")->text(), "40");
  const jobs::PercentValues v = t.Values();
  EXPECT_EQ(v.width, "40");
  EXPECT_FALSE(v.fast);
  EXPECT_EQ(v.output.affix, "_s");
}

TEST_F(Tabs, ModeButtonsShowTheirControls) {
  PixelTab& p = *window_.TabSheet5;
  // Without this the swatch would be invisible merely because its page is, and the next check
  // would prove nothing.
  window_.PageControl1->SetActivePageIndex(1);
  EXPECT_FALSE(test::Child<ClickFrame>(&p, "pnlBgColor")->isVisible());
  test::Child<QRadioButton>(&p, "RbScale")->click();
  EXPECT_TRUE(test::Child<ClickFrame>(&p, "pnlBgColor")->isVisible());
  EXPECT_EQ(p.Values().mode, jobs::PixelMode::Fill);
  EXPECT_EQ(p.Values().fill, 0xFFFFFFFFu);
  test::Child<QRadioButton>(&p, "RbScaleCut")->click();
  EXPECT_FALSE(test::Child<ClickFrame>(&p, "pnlBgColor")->isVisible());

  WOrHTab& o = *window_.TabSheet6;
  window_.PageControl1->SetActivePageIndex(2);
  // Both edits show until one of the two mode buttons is clicked.
  EXPECT_TRUE(test::Child<LabeledEdit>(&o, "EdtWOnly")->isVisible() &&
              test::Child<LabeledEdit>(&o, "EdtHOnly")->isVisible());
  window_.activateWindow();
  // Activation may arrive later through the event loop, and the focus checks below depend on it.
  ASSERT_TRUE(test::WaitUntil([&] { return window_.isActiveWindow(); }));
  test::Child<QRadioButton>(&o, "RbHOnly")->click();
  EXPECT_EQ(window_.focusWidget(),
            test::Child<LabeledEdit>(&o, "EdtHOnly"));  // the active window moves the focus
  EXPECT_FALSE(test::Child<LabeledEdit>(&o, "EdtWOnly")->isVisible());
  // The label is a widget apart from its edit, so it has to be hidden along with it.
  EXPECT_FALSE(test::Child<LabeledEdit>(&o, "EdtWOnly")->Label()->isVisible());
  EXPECT_TRUE(test::Child<LabeledEdit>(&o, "EdtHOnly")->isVisible());
  EXPECT_EQ(test::Child<QCheckBox>(&o, "ChkSkipSmaller")->text(),
            QStringLiteral("当源文件高度已经小于缩略目标值时则不作处理"));
  test::Child<QRadioButton>(&o, "RbWOnly")->click();
  EXPECT_EQ(window_.focusWidget(), test::Child<LabeledEdit>(&o, "EdtWOnly"));
  EXPECT_EQ(test::Child<QCheckBox>(&o, "ChkSkipSmaller")->text(),
            QStringLiteral("当源文件宽度已经小于缩略目标值时则不作处理"));
  // Carries out any pending layout now; otherwise the x positions compared next could date from
  // before the edit was hidden.
  o.findChild<QGroupBox*>("GroupBox17")->layout()->activate();
  EXPECT_EQ(
      test::Child<QRadioButton>(&o, "RbHOnly")->x(),
      test::Child<QRadioButton>(&o, "RbWOnly")->x());  // a button whose edit is hidden stays where it was
  EXPECT_EQ(o.Values().direction, jobs::Direction::Width);

  WatermarkTab& m = *window_.TabSheet7;
  window_.PageControl1->SetActivePageIndex(6);
  EXPECT_TRUE(test::Child<LabeledEdit>(&m, "EdtWatermark")->isVisible() &&
              test::Child<LabeledEdit>(&m, "EdtWatermarkFont")->isVisible());
  EXPECT_FALSE(test::Child<LabeledEdit>(&m, "EdtWatermarkPic")->isVisible());
  test::Child<QRadioButton>(&m, "RbImgWatermark")->click();
  EXPECT_FALSE(test::Child<LabeledEdit>(&m, "EdtWatermark")->isVisible() ||
               test::Child<QToolButton>(&m, "BtnWatermarkFont")->isVisible());
  EXPECT_TRUE(test::Child<LabeledEdit>(&m, "EdtWatermarkPic")->isVisible() &&
              test::Child<QToolButton>(&m, "BtnWatermarkPicPath")->isVisible());
  // The font edit is hidden in picture mode but still holds its text, family and size.
  EXPECT_EQ(test::Child<LabeledEdit>(&m, "EdtWatermarkFont")->text(), "MS Sans Serif [8]");
  EXPECT_FALSE(m.Values().textMode);
}

TEST_F(Tabs, TypingIntoThePicturePathOpensTheFileDialog) {
  WatermarkTab& m = *window_.TabSheet7;
  window_.PageControl1->SetActivePageIndex(6);
  test::Child<QRadioButton>(&m, "RbImgWatermark")->click();
  // setText sends no key event, so filling in the path here opens no dialog.
  test::Child<LabeledEdit>(&m, "EdtWatermarkPic")->setText("/pictures/mark.png");
  int dialogs = 0;
  test::ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      ++dialogs;
      files->reject();
    }
  });
  // Keys that move the cursor or only modify others must not count as typing.
  for (Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_End, Qt::Key_Shift})
    QTest::keyClick(test::Child<LabeledEdit>(&m, "EdtWatermarkPic"), key);
  EXPECT_EQ(dialogs, 0);
  for (Qt::Key key : {Qt::Key_A, Qt::Key_5, Qt::Key_Return}) {
    // Sent from a timer because a key that opens a modal dialog may not return until the dialog
    // closes. The wait below runs the event loop, and goes on only once a dialog was counted and
    // none is open.
    QTimer::singleShot(0, [&] { QTest::keyClick(test::Child<LabeledEdit>(&m, "EdtWatermarkPic"), key); });
    ASSERT_TRUE(test::WaitUntil([&] { return dialogs > 0 && !QApplication::activeModalWidget(); }));
    dialogs = 0;
  }
  // Every dialog was rejected, so the path is unchanged; the typed "a" and "5" didn't get into the
  // edit either.
  EXPECT_EQ(test::Child<LabeledEdit>(&m, "EdtWatermarkPic")->text(), "/pictures/mark.png");
}

TEST_F(Tabs, WatermarkFontEditKeepsTheHeightOfAnEdit) {
  WatermarkTab& m = *window_.TabSheet7;
  for (const int size : {6, 8, 24, 72}) {
    jobs::FontValues font;
    font.family = QStringLiteral("DejaVu Serif");
    font.pointSize = size;
    font.bold = true;
    m.SetWatermarkFont(font);
    EXPECT_EQ(test::Child<LabeledEdit>(&m, "EdtWatermarkFont")->text(),
              QStringLiteral("DejaVu Serif [%1]").arg(size));
    EXPECT_TRUE(test::Child<LabeledEdit>(&m, "EdtWatermarkFont")->font().bold());
    // The edit takes on the chosen font, as the bold check shows, but its height must not grow
    // with the size: at 72 points it may still be no taller than the plain text edit beside it.
    EXPECT_LE(test::Child<LabeledEdit>(&m, "EdtWatermarkFont")->sizeHint().height(),
              test::Child<LabeledEdit>(&m, "EdtWatermark")->sizeHint().height())
        << size;
  }
}

TEST_F(Tabs, FillColourDialogStartsFromItsLastAnswer) {
  PixelTab& p = *window_.TabSheet5;
  QColor startedAt;
  QColor answer = Qt::red;
  bool confirm = true;
  // The callback reads answer and confirm when a dialog appears, so the test changes its reply by
  // setting them before the next click.
  test::ModalAnswerer answerer([&](QWidget* modal) {
    if (modal != test::Child<QColorDialog>(&p, "ColorDialog1")) return;
    startedAt = test::Child<QColorDialog>(&p, "ColorDialog1")->currentColor();
    test::Child<QColorDialog>(&p, "ColorDialog1")->setCurrentColor(answer);
    confirm ? test::Child<QColorDialog>(&p, "ColorDialog1")->accept()
            : test::Child<QColorDialog>(&p, "ColorDialog1")->reject();
  });
  p.pnlBgColorClick();
  EXPECT_EQ(startedAt, QColor(Qt::black));  // not the white of the swatch
  // The fill is alpha, red, green, blue from the top byte down: opaque red is 0xFFFF0000.
  EXPECT_EQ(p.Values().fill, 0xFFFF0000u);
  answer = Qt::blue;
  confirm = false;
  p.pnlBgColorClick();
  // The second dialog opens on red, the answer accepted the first time.
  EXPECT_EQ(startedAt, QColor(Qt::red));
  EXPECT_EQ(p.Values().fill, 0xFFFF0000u);  // a cancelled dialog changes nothing
}

TEST_F(Tabs, CropMarginsMayBeEmpty) {
  CropTab& c = *window_.TabSheet4;
  EXPECT_EQ(test::Child<LabeledEdit>(&c, "EdtLeft")->text(), "0");
  EXPECT_EQ(test::Child<LabeledEdit>(&c, "EdtBottom")->text(), "");
  // The casts give the list one element type; edits and labels mixed would not let the loop deduce
  // it.
  for (QWidget* w : {static_cast<QWidget*>(test::Child<LabeledEdit>(&c, "EdtLeft")),
                     static_cast<QWidget*>(test::Child<QLabel>(&c, "Label3")),
                     static_cast<QWidget*>(test::Child<LabeledEdit>(&c, "EdtCutSave"))})
    EXPECT_EQ(w->toolTip(), QStringLiteral("可以为空"));
  EXPECT_EQ(c.Values().output.affix, "_c");
}

}  // namespace
}  // namespace vorlanta::gui

namespace vorlanta::gui {
namespace {

// The Tab key's stops from the tab strip on, by object name, until it leaves the page.
QStringList StopsAfterTheStrip(TfrmMain& window, int page) {
  // The caller must have made the window active, or focusWidget() below gives null.
  window.PageControl1->SetActivePageIndex(page);
  window.PageControl1->Strip()->setFocus();
  QStringList stops;
  // The bound ends the walk if the focus never leaves the page. The longest row expected below has
  // 14 stops, so 30 leaves room to report extra ones.
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !window.tabs[page]->isAncestorOf(focus)) break;
    stops.push_back(focus->objectName());
  }
  return stops;
}

// Row by row, each "..." button after its edit, the affix row after the output row. A group of
// radio buttons is one stop (the arrow keys move inside it).
TEST_F(Tabs, TabKeyFollowsTheRows) {
  QApplication::setActiveWindow(&window_);
  const QStringList expected[] = {
      {"lbEdtRWidth", "lbEdtRHeight", "ChkConstraint", "lbEdtSavePath", "SpeedButton1", "CmbXfixPercent",
       "lbEdtPrefix", "BtnPercent", "Rb1"},
      {"lbEdtWidth", "lbEdtHeight", "RbNoScale", "EdtSavePixel", "BtnPathPixel", "CmbXFixPixel",
       "EdtPrefixPixel", "BtnPixel", "Rb2"},
      {"RbWOnly", "EdtWOnly", "EdtHOnly", "ChkSkipSmaller", "EdtWOrHPath", "SBtnWOrH", "CmbXFixWorH",
       "EdtPrefixWOrH", "BtnWOrH", "Rb3"},
      {"EdtNewName", "RbRenameNumber", "BtnRename"},
      {"CmbD", "lbEdtSavePath2", "SpeedButton2", "CmbXFix2", "lbEdtPrefix2", "BtnConvert", "BtnGood"},
      {"EdtLeft", "EdtTop", "EdtBottom", "EdtRight", "EdtCutSave", "SpeedButton3", "CmbXFixCut",
       "EdtCutPrefix", "BtnCut"},
      {"CmbOrigin", "EdtWatermarkX", "EdtWatermarkY", "EdtWatermarkOpacity", "RbText", "EdtWatermark",
       "EdtWatermarkFont", "BtnWatermarkFont", "EdtWatermarkSave", "BtnWatermarkPath", "CmbXFixWatermark",
       "EdtWatermarkPrefix", "EdtMinWidth", "BtnWaterMark"},
  };
  for (int page = 0; page < 7; ++page) {
    // A copy, since the expected rows are const and one stop may have to be taken out.
    QStringList stops = expected[page];
    if (WebPageAddress().isEmpty()) stops.removeAll("BtnGood");  // disabled without a web page
    EXPECT_EQ(StopsAfterTheStrip(window_, page), stops) << page;
  }
}

TEST_F(Tabs, PathButtonsOpenTheirMenuFromTheKeyboard) {
  QApplication::setActiveWindow(&window_);
  window_.PageControl1->SetActivePageIndex(0);
  auto* button = test::Child<QToolButton>(&window_, "SpeedButton1");
  auto* menu = test::Child<QMenu>(&window_, "PopupMenu1");
  auto* edit = test::Child<QLineEdit>(&window_, "lbEdtSavePath");
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    // Starts again from the edit for each key, so the button is reached by Tab every time.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Tab);  // the button is the next stop after its edit
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, key);
    EXPECT_TRUE(menu->isVisible()) << key;
    // Closed again so that the next key has to open the menu itself.
    menu->hide();
  }
}

TEST_F(Tabs, AltWithALetterTypesNothing) {
  QApplication::setActiveWindow(&window_);
  auto* edit = test::Child<QLineEdit>(&window_, "lbEdtSavePath");
  edit->setText("/p");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(edit, Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(edit->text(), "/p");
  // Shows that the edit does accept this letter, so it was Alt that kept it out above.
  QTest::keyClick(edit, Qt::Key_Q);  // without Alt the letter is typed
  EXPECT_EQ(edit->text(), "/pq");
  // An accelerator still works: Alt+F opens the file menu.
  QMenu* file = window_.mnuFile;
  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
  // The menu need not be open yet when the key click returns, hence the wait.
  EXPECT_TRUE(test::WaitUntil([&] { return file->isVisible(); }, 2000));
  file->hide();
}

}  // namespace
}  // namespace vorlanta::gui
