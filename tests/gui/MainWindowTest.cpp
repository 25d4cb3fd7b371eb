#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>

#include "FitChecks.h"
#include "GuiTestSupport.h"
#include "Version.h"
#include "app/SettingsStore.h"
#include "app/UnitMain.h"
#include "common/AppInfo.h"
#include "dialogs/UnitAbout.h"
#include "dialogs/UnitRewrite.h"
#include "settings/IniFile.h"
#include "source/FolderTree.h"
#include "tabs/JobTab.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/TabControls.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;

TEST(MainWindow, FirstStartWithoutSettingsFile) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  const QRect screen = window.screen()->geometry();
  EXPECT_EQ(window.size(), LimitWindowSize(QSize(839, 669), screen.size()));
  EXPECT_LE(std::abs(window.frameGeometry().center().x() - window.screen()->availableGeometry().center().x()),
            2);
  EXPECT_EQ(window.windowTitle(), "Vorlanta");
  EXPECT_EQ(window.PageControl1->ActivePageIndex(), 0);
  for (int i = 0; i < window.ClbType->count(); ++i)
    EXPECT_EQ(window.ClbType->item(i)->checkState(), Qt::Checked);
  EXPECT_TRUE(window.findChild<QRadioButton*>("RbImage")->isChecked());
  EXPECT_FALSE(window.findChild<QCheckBox*>("ChkSubFolder")->isChecked());
  for (const char* log : {"Memo1", "MmPixel", "MmWORH", "Memo3", "Memo2", "Memo4", "MmWaterMark"}) {
    auto* box = window.findChild<QPlainTextEdit*>(log);
    ASSERT_NE(box, nullptr) << log;
    EXPECT_TRUE(box->isHidden()) << log;
  }
  EXPECT_EQ(window.GroupBox1->title(),
            QStringLiteral(" 源文件指定：%1 ").arg(window.ShellTreeView1->SelectedFolder()));
}

// A stored width below the window's own minimum opens at the minimum, centred on that size.
TEST(MainWindow, StoredWidthBelowTheMinimumOpensCentredAtTheMinimum) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("Vorlanta.ini");
  {
    settings::IniFile file(ini);
    file.WriteInteger("Form", "Width", 300);
    file.WriteInteger("Form", "Height", 500);
    ASSERT_TRUE(file.Save());
  }
  TfrmMain window(ini);
  window.ShowCentred();
  QApplication::processEvents();
  EXPECT_GT(window.minimumWidth(), 300);
  EXPECT_EQ(window.width(), window.minimumWidth());
  EXPECT_LE(std::abs(window.frameGeometry().center().x() - window.screen()->availableGeometry().center().x()),
            2);
  EXPECT_LE(std::abs(window.frameGeometry().center().y() - window.screen()->availableGeometry().center().y()),
            2);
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

// The first close that cannot write the settings says so and keeps the window open; the next one
// closes it, so a file that can never be written does not trap the window.
TEST(MainWindow, UnwritableSettingsKeepTheWindowOpenOnce) {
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
  window.mnuExit->trigger();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(answerer.boxes.size(), 1u);
}

TEST(MainWindow, TabStripWrapsWhenNarrow) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.resize(839, 669);
  test::WaitUntil([&] { return window.PageControl1->Strip()->width() > 700; }, 2000);
  // The seven specified tabs fill the designed width: the recipes' tab takes a second row.
  EXPECT_EQ(window.PageControl1->Strip()->Rows(), 2);
  // As narrow as the window goes: the strip wraps, and no tab's boxes are pushed over each other.
  window.resize(1, 600);
  ASSERT_GT(window.width(), 500);
  test::WaitUntil([&] { return window.PageControl1->Strip()->width() < window.width(); }, 2000);
  EXPECT_GE(window.PageControl1->Strip()->Rows(), 2);
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    QWidget* page = window.PageControl1->Page(i);
    page->layout()->activate();
    QList<QGroupBox*> boxes = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    ASSERT_EQ(boxes.size(), 3) << i;
    for (int b = 1; b < boxes.size(); ++b)
      EXPECT_LT(boxes[b - 1]->geometry().right(), boxes[b]->x()) << page->objectName().toStdString();
    for (QGroupBox* box : boxes)  // two rows of tabs take height, yet no row of a box is squeezed
      EXPECT_GE(box->height(), box->minimumSizeHint().height()) << box->objectName().toStdString();
    EXPECT_LE(boxes.back()->geometry().right(), page->width()) << page->objectName().toStdString();
  }
  EXPECT_FALSE(window.ClbType->horizontalScrollBar()->isVisible());
}

TEST(MainWindow, NoPageScrollsAtTheDesignedSize) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  test::ExpectNoPageScrollsAtTheDesignedSize(window);
}

TEST(MainWindow, NarrowestWindowCutsNothing) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.ShowCentred();
  test::ExpectNothingCutWhenNarrowest(window);
}

TEST(MainWindow, KeysTurnThePages) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.activateWindow();  // shortcuts work in the active window
  ASSERT_TRUE(test::WaitUntil([&] { return window.isActiveWindow(); }));
  PageControl& pages = *window.PageControl1;
  pages.Strip()->setFocus();
  QTest::keyClick(pages.Strip(), Qt::Key_Left);  // no page before the first
  EXPECT_EQ(pages.ActivePageIndex(), 0);
  QTest::keyClick(pages.Strip(), Qt::Key_Right);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  QWidget* edit = window.findChild<QWidget*>("lbEdtWidth");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  const int last = pages.count() - 1;
  pages.SetActivePageIndex(last);
  QTest::keyClick(window.findChild<QWidget*>("EdtRecipeName"), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages.ActivePageIndex(), 0);  // round to the first again
  QTest::keyClick(window.findChild<QWidget*>("lbEdtRWidth"), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages.ActivePageIndex(), last);
  // Ctrl+PgDown and Ctrl+PgUp do the same, from an edit, a list, a check box and the result log.
  window.TabSheet1->BeginResults(true);
  const struct {
    const char* control;
    Qt::Key key;
    int from, to;
  } turns[] = {
      {"EdtWatermark", Qt::Key_PageDown, 6, 7},  {"EdtRecipeName", Qt::Key_PageDown, last, 0},
      {"lbEdtRWidth", Qt::Key_PageUp, 0, last},  {"CmbXfixPercent", Qt::Key_PageDown, 0, 1},
      {"ChkConstraint", Qt::Key_PageDown, 0, 1}, {"Memo1", Qt::Key_PageDown, 0, 1},
      {"Memo1", Qt::Key_PageUp, 0, last},        {"LstRecipeSteps", Qt::Key_PageUp, last, 6},
  };
  for (const auto& turn : turns) {
    pages.SetActivePageIndex(turn.from);
    QWidget* control = test::Child(&window, turn.control);
    control->setFocus();
    QTest::keyClick(control, turn.key, Qt::ControlModifier);
    EXPECT_EQ(pages.ActivePageIndex(), turn.to) << turn.control;
  }
}

// Tab reaches every control of the window, on every page and in every state that shows other
// controls, in the order of the rows: the strip, the page's first control, ..., its result log.
// A group of radio buttons is reached through one of them (the arrow keys choose within it).
TEST(MainWindow, TabReachesEveryControl) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return window.isActiveWindow(); }));
  const auto isControl = [](QWidget* w) {
    // A spin box takes the focus for its own edit.
    return (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<ClickFrame*>(w) ||
            qobject_cast<TabStrip*>(w) || qobject_cast<QAbstractSpinBox*>(w)) &&
           !qobject_cast<QHeaderView*>(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
           !w->objectName().isEmpty();
  };
  const auto groupReached = [](QWidget* w, const QList<QWidget*>& reached) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio || !radio->autoExclusive()) return false;
    return std::any_of(reached.begin(), reached.end(), [&](QWidget* other) {
      return qobject_cast<QRadioButton*>(other) && other->parentWidget() == w->parentWidget();
    });
  };
  const std::function<void()> states[] = {
      [] {},
      [&] {
        test::Child<QRadioButton>(&window, "RbScale")->click();  // the fill colour swatch shows
        test::Child<QRadioButton>(&window, "RbImgWatermark")->click();
        test::Child<QRadioButton>(&window, "RbWeb")->click();
        for (JobTab* tab : window.tabs) tab->BeginResults(true);
      },
  };
  for (const auto& state : states) {
    state();
    for (int page = 0; page < window.PageControl1->count(); ++page) {
      window.PageControl1->SetActivePageIndex(page);
      QApplication::processEvents();
      window.ShellTreeView1->setFocus();
      QList<QWidget*> reached;
      for (QWidget* focus = QApplication::focusWidget(); focus && !reached.contains(focus);
           focus = QApplication::focusWidget()) {
        reached.push_back(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
      }
      const QString name = window.PageControl1->Page(page)->objectName();
      for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !isControl(w)) continue;
        EXPECT_TRUE(reached.contains(w) || groupReached(w, reached))
            << name.toStdString() << ": " << w->objectName().toStdString();
      }
      // The page's controls follow the strip, the first row first; the result log comes last.
      const int strip = reached.indexOf(window.PageControl1->Strip());
      ASSERT_GE(strip, 0);
      ASSERT_LT(strip + 1, reached.size());
      QWidget* first = reached[strip + 1];
      EXPECT_FALSE(qobject_cast<QPlainTextEdit*>(first)) << name.toStdString();
      for (auto* log : window.PageControl1->Page(page)->findChildren<QPlainTextEdit*>())
        if (log->isVisible()) EXPECT_EQ(reached.last(), log) << name.toStdString();
    }
  }
}

// Takes the addresses that the desktop would open, so that no mail program starts.
class OpenedUrls : public QObject {
  Q_OBJECT
 public:
  explicit OpenedUrls(const QString& scheme) : scheme_(scheme) {
    QDesktopServices::setUrlHandler(scheme, this, "Open");
  }
  ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(scheme_); }
  QList<QUrl> urls;
 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }

 private:
  QString scheme_;
};

// The About box's support address is reached by Tab from its button and opened with Space or Enter.
TEST(MainWindow, AboutBoxAddressOpensFromTheKeyboard) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  OpenedUrls opened(QStringLiteral("mailto"));
  QList<QWidget*> reached;
  ModalAnswerer answerer([&](QWidget* modal) {
    if (modal != window.frmAbout) return;
    for (QWidget* focus = modal->focusWidget(); focus && !reached.contains(focus);
         focus = modal->focusWidget()) {
      reached.push_back(focus);
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QTest::keyClick(window.frmAbout->Label1, Qt::Key_Space);
    QTest::keyClick(window.frmAbout->Label1, Qt::Key_Return);
    window.frmAbout->Button1->click();
  });
  window.mnuAbout->trigger();
  EXPECT_TRUE(reached.contains(window.frmAbout->Label1));
  EXPECT_TRUE(reached.contains(window.frmAbout->Button1));
  ASSERT_EQ(opened.urls.size(), 2);
  EXPECT_EQ(opened.urls[0], QUrl(SupportMailUrl()));
}

// The fill colour swatch takes the focus and opens its colour dialog with Space or Enter.
TEST(MainWindow, SwatchOpensItsDialogFromTheKeyboard) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.PageControl1->SetActivePageIndex(1);
  test::Child<QRadioButton>(&window, "RbScale")->click();
  auto* swatch = test::Child<ClickFrame>(&window, "pnlBgColor");
  auto* dialog = test::Child<QColorDialog>(&window, "ColorDialog1");
  const QColor colours[] = {QColor(10, 200, 30), QColor(90, 20, 160)};
  int shown = 0;
  ModalAnswerer answerer([&](QWidget* modal) {
    if (modal != dialog) return;
    dialog->setCurrentColor(colours[shown++ % 2]);
    dialog->accept();
  });
  for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    window.activateWindow();  // again after the dialog
    ASSERT_TRUE(test::WaitUntil([&] { return window.isActiveWindow(); }));
    swatch->setFocus();
    ASSERT_TRUE(swatch->hasFocus()) << key;
    QTest::keyClick(swatch, key);
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(window.TabSheet5->Values().fill, colours[(shown + 1) % 2].rgb()) << key;
  }
  EXPECT_EQ(shown, 2);
}

// Drags the handle between the two panes of splitter so that the first pane gets size pixels.
void DragSplitter(QSplitter* splitter, int size) {
  QSplitterHandle* handle = splitter->handle(1);
  const bool vertical = splitter->orientation() == Qt::Vertical;
  const QPoint grip(handle->width() / 2, handle->height() / 2);
  const int along = size + (vertical ? grip.y() : grip.x()) - (vertical ? handle->y() : handle->x());
  QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, grip);
  QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier,
                      vertical ? QPoint(grip.x(), along) : QPoint(along, grip.y()));
}

TEST(MainWindow, PanesDraggedBelowThirtyPixelsSnapShut) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  window.show();
  window.resize(839, 669);
  for (QSplitter* splitter : {window.Splitter2, window.Splitter1}) {
    DragSplitter(splitter, 60);
    EXPECT_EQ(splitter->sizes()[0], 60) << splitter->objectName().toStdString();
    DragSplitter(splitter, 20);
    EXPECT_EQ(splitter->sizes()[0], 0) << splitter->objectName().toStdString();
    DragSplitter(splitter, 100);
    EXPECT_EQ(splitter->sizes()[0], 100) << splitter->objectName().toStdString();
  }
  // The tabs at the bottom snap shut as well.
  const int total = window.Splitter2->sizes()[0] + window.Splitter2->sizes()[1];
  DragSplitter(window.Splitter2, total - 20);
  EXPECT_EQ(window.Splitter2->sizes()[1], 0);
}

TEST(MainWindow, DialogsCaptionsAndAboutBox) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  EXPECT_EQ(window.frmAbout->windowTitle(), "Vorlanta");
  EXPECT_EQ(window.frmAbout->lblVersion->text(), QStringLiteral("Vorlanta ") + QLatin1String(kVersion));
  for (QLabel* label : {window.frmAbout->lblVersion, window.frmAbout->Label1}) {  // nothing cut off
    EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
    EXPECT_LE(label->geometry().right(), window.frmAbout->width());
  }
  EXPECT_TRUE(SupportMailUrl().startsWith("mailto:"));
  EXPECT_TRUE(SupportMailUrl().endsWith(QStringLiteral("?subject=关于Vorlanta")));
  EXPECT_EQ(window.frmRewrite->windowTitle(), "Vorlanta");
  EXPECT_FALSE(window.frmRewrite->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.frmRewrite->windowFlags() & Qt::WindowSystemMenuHint);
}

// "升级信息" and "更多好工具！" open the one web page the build names; a build that names none
// (the default) disables both instead of opening an address that leads nowhere.
TEST(MainWindow, WebPageCommandsFollowTheBuildsAddress) {
  QTemporaryDir dir;
  TfrmMain window(dir.filePath("Vorlanta.ini"));
  const bool named = !WebPageAddress().isEmpty();
  EXPECT_EQ(window.N2->text(), QStringLiteral("升级信息"));
  EXPECT_EQ(window.N2->isEnabled(), named);
  EXPECT_EQ(window.findChild<QPushButton*>("BtnGood")->isEnabled(), named);
  if (named) EXPECT_TRUE(QUrl(WebPageAddress()).scheme().startsWith("http")) << qPrintable(WebPageAddress());
  EXPECT_FALSE(WebPageAddress().contains(".example"));
}

// Under a dark palette the result boxes are dark too: their lines stay readable.
TEST(MainWindow, ResultBoxesFollowTheDarkPalette) {
  const QPalette before = QApplication::palette();
  QPalette dark(QColor(45, 45, 48), QColor(30, 30, 30));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  QApplication::setPalette(dark);
  {
    QTemporaryDir dir;
    TfrmMain window(dir.filePath("Vorlanta.ini"));
    for (const char* log : {"Memo1", "MmPixel", "MmWORH", "Memo3", "Memo2", "Memo4", "MmWaterMark"}) {
      auto* box = window.findChild<QPlainTextEdit*>(log);
      ASSERT_NE(box, nullptr) << log;
      EXPECT_EQ(box->palette().color(QPalette::Base), dark.color(QPalette::Base)) << log;
      EXPECT_EQ(box->palette().color(QPalette::Text), QColor(230, 230, 230)) << log;
    }
  }
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace vorlanta::gui

#include "MainWindowTest.moc"
