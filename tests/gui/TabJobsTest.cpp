// Each job tab run from the window through its real start button, its controls found by name.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolTip>
#include <functional>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "dialogs/UnitRewrite.h"
#include "imaging/Source.h"
#include "picture/Picture.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "tabs/RecipeTab.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;

// Runs the main window's job tabs the way a user does and checks three things against each other:
// the files on disk, the lines in the tab's result box and the result preview. ShowSource goes
// first, because both the jobs and the preview work on the pictures in the list; the controls are
// then set by object name, and Start runs a job or ResultOf shows its preview. A test that
// compares the two takes the preview before the run, since an output that already exists changes
// the preview's text. Every test gets its own window and its own settings, source and output
// folders.
class TabJobs : public ::testing::Test {
 protected:
  // The settings path points into a temporary folder, so no test sees the settings of another. The
  // window must be shown, because isVisible() on a child is false while its window is hidden, and
  // the log checks rely on it.
  TabJobs() : window_(ini_.filePath("Vorlanta.ini")) { window_.show(); }

  // Pictures of the given sizes, each half red, half blue, in the source folder shown in the list.
  void ShowSource(const std::vector<std::pair<QString, QSize>>& pictures) {
    // The file extension picks the format that save() writes, so "b.jpg" really is a JPEG.
    for (const auto& [name, size] : pictures) {
      QImage image(size, QImage::Format_RGB32);
      image.fill(Qt::red);
      // Blue starts at width / 2: for 300 pixels, x = 0 to 149 is red and 150 to 299 is blue.
      // Tests that look at single pixels count on red at the left and blue at the right.
      for (int y = 0; y < size.height(); ++y)
        for (int x = size.width() / 2; x < size.width(); ++x) image.setPixel(x, y, qRgb(0, 0, 255));
      ASSERT_TRUE(image.save(source_.filePath(name)));
    }
    window_.ShellTreeView1->SelectFolder(source_.path());
    // The list may fill after SelectFolder returns, so wait for it. Only the number of entries is
    // compared, which is enough because the source folder starts empty. An ASSERT here leaves this
    // helper only, and the test itself goes on.
    ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Entries().size() == int(pictures.size()); }));
  }
  template <typename T>
  T* Find(const char* name) {
    // findChild searches the whole widget tree and matches type as well as name, so a control that
    // exists under the name but has another class also gives null.
    T* control = window_.findChild<T*>(QLatin1String(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // setText emits textChanged but not textEdited, which Qt keeps for typing by the user.
  void SetText(const char* edit, const QString& text) { Find<QLineEdit>(edit)->setText(text); }
  // Presses the start button and answers every box with OK or Yes; the lines of the result box.
  QStringList Start(const char* button, const char* log,
                    const QString& closing = QStringLiteral("处理完成！")) {
    QPushButton* start = Find<QPushButton>(button);
    // The page is found through the button it holds, so tests do not depend on the order of the
    // tabs. It has to be the current page for the visibility check on the log below.
    for (int i = 0; i < window_.PageControl1->count(); ++i) {
      if (window_.PageControl1->Page(i)->isAncestorOf(start)) window_.PageControl1->SetActivePageIndex(i);
    }
    // Must exist before the click: a box can open inside click() and keep it from returning until
    // something answers.
    ModalAnswerer answerer(ModalAnswerer::Accept);
    start->click();
    // Both conditions are needed. A box alone could be a question asked in the middle of the job,
    // and an idle window alone could be seen before the closing box has come up.
    EXPECT_TRUE(test::WaitUntil([&] { return !window_.JobRunning() && !answerer.boxes.empty(); }));
    // A box is on record before it has necessarily closed; the next step must not start under a
    // modal window.
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_FALSE(answerer.boxes.empty());
    // EXPECT does not stop the function, so back() on an empty list has to be kept out here.
    if (!answerer.boxes.empty()) {
      // Only the last box is compared; prompts answered earlier in the job are passed over.
      EXPECT_EQ(answerer.boxes.back().text, closing);
    }
    auto* memo = Find<QPlainTextEdit>(log);
    EXPECT_TRUE(memo->isVisible());
    // The whole text of the box is returned, so after a second job in the same test the lines of
    // the first come before the new ones.
    return memo->toPlainText().split('\n', Qt::SkipEmptyParts);
  }
  // Shows the result preview of the tab that holds button for the list's entry name.
  PreviewPane& ResultOf(const char* button, const QString& name) {
    QWidget* start = Find<QWidget>(button);
    for (int i = 0; i < window_.PageControl1->count(); ++i) {
      if (window_.PageControl1->Page(i)->isAncestorOf(start)) window_.PageControl1->SetActivePageIndex(i);
    }
    PreviewPane& pane = *window_.Panel1;
    // click() is used because setChecked() would not emit clicked(). When the result view is
    // already on, it is left alone.
    if (!pane.RbResult->isChecked()) pane.RbResult->click();
    // The row is looked up by name because the list decides its own order. A name that is not
    // there leaves row one past the last entry.
    int row = 0;
    while (row < window_.listModel->Entries().size() && window_.listModel->Entries()[row].name != name) ++row;
    window_.ShellListView1->setCurrentIndex(window_.listModel->index(row, 0));
    // Without this the wait below could end at once on the text of the preceding preview.
    pane.resultInfo->clear();
    // Setting the current index does not produce a mouse click, so the window's click handler is
    // called directly.
    window_.ShellListView1Click();
    // Refusals also put text into resultInfo, so a filled text together with an idle pane marks
    // the end for pictures and messages alike.
    EXPECT_TRUE(test::WaitUntil([&] { return !pane.Busy() && !pane.resultInfo->text().isEmpty(); }, 60000));
    return pane;
  }
  // Expected log lines are built from this path, so it is cleaned to have one spelling, without
  // doubled separators or dots.
  QString Src(const QString& name) const { return QDir::cleanPath(source_.filePath(name)); }
  QString Out(const QString& name) const { return output_.filePath(name); }

  // Members are built in this order and destroyed in reverse: the settings folder exists before
  // window_ takes a path in it, and the folders are removed only after the window is gone.
  QTemporaryDir ini_, source_, output_;
  TfrmMain window_;
};

// 300 x 200 fitted into 100 x 100 becomes about 100 x 67, leaving bands of roughly 16 rows above
// and below. Row 5 therefore lies in the fill and row 50 in the picture, where x = 10 is in the
// red half and x = 90 in the blue one.
TEST_F(TabJobs, PixelFillsAroundTheFittedPicture) {
  ShowSource({{"a.png", {300, 200}}});
  SetText("lbEdtWidth", "100");
  SetText("lbEdtHeight", "100");
  Find<QRadioButton>("RbScale")->click();
  SetText("EdtSavePixel", output_.path());
  EXPECT_EQ(Start("BtnPixel", "MmPixel"), QStringList{Src("a.png") + "创建缩略图成功！"});
  const QImage out(Out("a_s.png"));
  ASSERT_EQ(out.size(), QSize(100, 100));
  EXPECT_EQ(out.pixel(50, 5), qRgb(255, 255, 255));  // the white fill band
  EXPECT_EQ(qRed(out.pixel(10, 50)), 255);
  EXPECT_EQ(qBlue(out.pixel(90, 50)), 255);
}

// The height follows from the width: 768 * 100 / 1024 = 75.
TEST_F(TabJobs, WOrHScalesToTheWidth) {
  ShowSource({{"a.png", {1024, 768}}});
  Find<QRadioButton>("RbWOnly")->click();
  SetText("EdtWOnly", "100");
  SetText("EdtWOrHPath", output_.path());
  EXPECT_EQ(Start("BtnWOrH", "MmWORH"), QStringList{Src("a.png") + "创建缩略图成功。"});
  EXPECT_EQ(QImageReader(Out("a_s.png")).size(), QSize(100, 75));
  // The folder was entered without a final separator; the job adds it to the edit.
  EXPECT_TRUE(Find<QLineEdit>("EdtWOrHPath")->text().endsWith('/'));
}

// The new name is the typed text, the position in the list counted from 0, and the old extension:
// "trip_" gives trip_0.png and trip_1.jpg.
TEST_F(TabJobs, RenameRefreshesTheListAndKeepsEarlierLines) {
  ShowSource({{"a.png", {4, 4}}, {"b.jpg", {4, 4}}});
  SetText("EdtNewName", "trip_");
  const QStringList first{Src("a.png") + "重命名成功！", Src("b.jpg") + "重命名成功！"};
  EXPECT_EQ(Start("BtnRename", "Memo3"), first);
  EXPECT_EQ(QDir(source_.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"trip_0.png", "trip_1.jpg"}));
  // The second job takes its files from the list, so it may start only once the list shows the new
  // names; with the old ones its paths would no longer exist.
  ASSERT_TRUE(test::WaitUntil([&] {
    const auto& entries = window_.listModel->Entries();
    return entries.size() == 2 && entries[0].name == "trip_0.png" && entries[1].name == "trip_1.jpg";
  }));
  // The second job renames what the list shows now, and its lines follow those of the first.
  SetText("EdtNewName", "x");
  const QStringList second{Src("trip_0.png") + "重命名成功！", Src("trip_1.jpg") + "重命名成功！"};
  EXPECT_EQ(Start("BtnRename", "Memo3"), first + second);
  EXPECT_TRUE(QFile::exists(Src("x1.jpg")));
}

// "." as the new name would make ".0.png", which Unix systems treat as hidden. The job has to fail
// and leave the file as it was.
TEST_F(TabJobs, RenameNeverHidesAPicture) {
  ShowSource({{"a.png", {4, 4}}});
  SetText("EdtNewName", ".");
  EXPECT_EQ(Start("BtnRename", "Memo3"), QStringList{Src("a.png") + "重命名失败！"});
  // QDir::Hidden is needed here: without it a picture renamed to a dot name would just be absent
  // from the listing.
  EXPECT_EQ(QDir(source_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.png"});
}

TEST_F(TabJobs, ConvertWritesTheChosenType) {
  ShowSource({{"a.jpg", {40, 30}}});
  Find<QComboBox>("CmbD")->setCurrentIndex(3);  // PNG
  SetText("lbEdtSavePath2", output_.path());
  EXPECT_EQ(Start("BtnConvert", "Memo2"), QStringList{Src("a.jpg") + "类型转换成功！"});
  // Format and size are read from the written file, so a JPEG that was merely given the new
  // extension would not pass.
  QImageReader reader(Out("a.png"));
  EXPECT_EQ(reader.format(), "png");
  EXPECT_EQ(reader.size(), QSize(40, 30));
}

TEST_F(TabJobs, ConvertIntoTheSourceFolderKeepsTheOtherPictureAndSaysWhy) {
  // a.jpeg would be copied onto a.jpg: its line fails without a question, its reason in the tip.
  ShowSource({{"a.jpg", {40, 30}}, {"a.jpeg", {60, 30}}});
  // The bytes are kept rather than the size in pixels, because a JPEG encoded again would have the
  // same dimensions but other content.
  const QByteArray before = [&] {
    QFile file(Src("a.jpg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  Find<QComboBox>("CmbD")->setCurrentIndex(0);  // JPG
  SetText("lbEdtSavePath2", source_.path());
  EXPECT_EQ(Start("BtnConvert", "Memo2"),
            (QStringList{Src("a.jpeg") + "没有进行类型转换！", Src("a.jpg") + "类型转换成功！"}));
  QFile after(Src("a.jpg"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
  auto* log = Find<QPlainTextEdit>("Memo2");
  // Block 0 is the first line of the log, the one for a.jpeg. cursorRect gives viewport
  // coordinates, which is why the event goes to the viewport and not to the edit.
  const QRect line = log->cursorRect(QTextCursor(log->document()->findBlockByNumber(0)));
  const QPoint pos(line.left() + 5, line.center().y());
  QHelpEvent help(QEvent::ToolTip, pos, log->viewport()->mapToGlobal(pos));
  QApplication::sendEvent(log->viewport(), &help);
  // A tip that is not showing counts as an empty string, so a stale text cannot pass.
  EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(),
            QStringLiteral("输出文件是本次处理的源图片，未覆盖"));
}

// Each side loses its own margin: 800 - 10 - 30 = 760 and 600 - 20 - 40 = 540. Four different
// values would expose swapped edits wherever a horizontal margin trades places with a vertical
// one.
TEST_F(TabJobs, CropCutsTheMargins) {
  ShowSource({{"a.png", {800, 600}}});
  SetText("EdtLeft", "10");
  SetText("EdtTop", "20");
  SetText("EdtRight", "30");
  SetText("EdtBottom", "40");
  SetText("EdtCutSave", output_.path());
  EXPECT_EQ(Start("BtnCut", "Memo4"), QStringList{Src("a.png") + "剪裁完成！"});
  EXPECT_EQ(QImageReader(Out("a_c.png")).size(), QSize(760, 540));
}

TEST_F(TabJobs, WatermarkFillsAnEmptyOpacityAndEndsWithItsOwnMessage) {
  ShowSource({{"a.png", {120, 80}}});
  SetText("EdtWatermarkX", "0");
  SetText("EdtWatermarkY", "0");
  SetText("EdtWatermarkOpacity", "");
  SetText("EdtWatermark", "WM");
  Find<QComboBox>("CmbOrigin")->setCurrentIndex(1);  // top-left
  const QString folder = output_.filePath("new");    // created on the way
  SetText("EdtWatermarkSave", folder);
  EXPECT_EQ(Start("BtnWaterMark", "MmWaterMark", "水印添加完成！"),
            QStringList{Src("a.png") + "增加水印标签完成！"});
  // An empty opacity is filled in with 100 and the job goes on, whereas "0" is refused, as the
  // test of the failed checks shows.
  EXPECT_EQ(Find<QLineEdit>("EdtWatermarkOpacity")->text(), "100");
  const QImage marked(folder + "/a_w.png");
  ASSERT_EQ(marked.size(), QSize(120, 80));
  // With the origin at the top left and both offsets 0, the mark has to touch this corner. QImage
  // counts images of different formats as unequal, so the source is converted first; otherwise the
  // check would pass without any mark.
  EXPECT_NE(marked.copy(0, 0, 30, 20),
            QImage(Src("a.png")).convertToFormat(marked.format()).copy(0, 0, 30, 20));
}

// The output folder edit gets its final separator as the job starts; what is typed into it while
// the job runs stays there afterwards.
TEST_F(TabJobs, OutputFolderTypedDuringAJobIsKept) {
  ShowSource({{"a.png", {20, 10}}});
  // Its 4 x 4 size differs from the expected 10 x 5, so the last check also proves that the file
  // was replaced.
  QImage(4, 4, QImage::Format_RGB32).save(Out("a_s.png"));  // brings up the overwrite prompt
  SetText("lbEdtRWidth", "50");
  auto* edit = Find<QLineEdit>("lbEdtSavePath");
  edit->setText(output_.path());
  window_.PageControl1->SetActivePageIndex(0);
  QString shownDuringJob;
  // The overwrite prompt holds the job in the middle of its run, which gives a fixed moment to
  // read the edit and then type into it. Start is not used because it brings an answerer of its
  // own that accepts every box.
  ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* prompt = qobject_cast<TfrmRewrite*>(modal)) {
      shownDuringJob = edit->text();
      edit->setText("/next/job");
      prompt->BtnYes->click();
    } else {
      ModalAnswerer::Accept(modal);
    }
  });
  Find<QPushButton>("BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning() && !answerer.boxes.empty(); }));
  EXPECT_EQ(shownDuringJob, output_.path() + "/");
  EXPECT_EQ(edit->text(), "/next/job");
  EXPECT_EQ(QImageReader(Out("a_s.png")).size(), QSize(10, 5));
}

// A failed check names its control by objectName: the message, the focus in that edit, and the
// result box untouched, except the cropping tab, which clears and shows it before its margins.
TEST_F(TabJobs, FailedChecksFocusTheirEditOnEveryTab) {
  ShowSource({{"a.png", {8, 8}}});
  const QString out = output_.path();
  // The cases share one window and run in this order, each building on the values left by those
  // before it. The one for lbEdtHeight, for instance, first repairs the width so that the check
  // gets as far as the height.
  const struct {
    const char* button;
    std::function<void()> setUp;
    QString message;
    const char* focus;
    const char* log;
    bool logShown;
  } cases[] = {
      {"BtnPixel", [this] { SetText("lbEdtWidth", " "); }, QStringLiteral("请正确设置缩略图创建规则！"),
       "lbEdtWidth", "MmPixel", false},
      {"BtnPixel",
       [this] {
         SetText("lbEdtWidth", "10");
         SetText("lbEdtHeight", "0");
       },
       QStringLiteral("请正确设置缩略图创建规则！"), "lbEdtHeight", "MmPixel", false},
      {"BtnPixel",
       [this] {
         SetText("lbEdtHeight", "10");
         SetText("EdtSavePixel", "  ");
       },
       QStringLiteral("请输入缩略图存放目录？"), "EdtSavePixel", "MmPixel", false},
      {"BtnWOrH",
       [this] {
         Find<QRadioButton>("RbHOnly")->click();
         // Digits only, yet the value is zero, so it has to be refused like an empty edit.
         SetText("EdtHOnly", "00");
       },
       QStringLiteral("请正确设置缩略图创建规则！"), "EdtHOnly", "MmWORH", false},
      {"BtnConvert", [this] { SetText("lbEdtSavePath2", "\t"); }, QStringLiteral("请输入新文件存放目录？"),
       "lbEdtSavePath2", "Memo2", false},
      {"BtnCut", [this] { SetText("EdtCutSave", ""); }, QStringLiteral("请输入新文件存放目录？"),
       "EdtCutSave", "Memo4", false},
      {"BtnCut",
       [this, out] {
         SetText("EdtCutSave", out);
         SetText("EdtRight", "1x");
       },
       QStringLiteral("“1x”不是有效的整数值。"), "EdtRight", "Memo4", true},
      {"BtnWaterMark",
       [this, out] {
         SetText("EdtWatermarkSave", out);
         // The refusal puts the edit back to "100", and that is what lets the following cases pass
         // the opacity check and reach the position.
         SetText("EdtWatermarkOpacity", "0");
       },
       QStringLiteral("请输入水印标签不透明度(100%为完全不透明)？"), "EdtWatermarkOpacity", "MmWaterMark",
       false},
      {"BtnWaterMark", [this] { SetText("EdtWatermarkX", ""); }, QStringLiteral("请输入水印标签位置！"),
       "EdtWatermarkX", "MmWaterMark", false},
      {"BtnWaterMark",
       [this] {
         SetText("EdtWatermarkX", "1");
         SetText("EdtWatermarkY", "");
       },
       QStringLiteral("请输入水印标签位置！"), "EdtWatermarkY", "MmWaterMark", false},
      {"BtnWaterMark",
       [this] {
         SetText("EdtWatermarkY", "1");
         SetText("EdtWatermark", "");
       },
       QStringLiteral("请输入水印标签？"), "EdtWatermark", "MmWaterMark", false},
  };
  for (const auto& c : cases) {
    c.setUp();
    QPushButton* start = Find<QPushButton>(c.button);
    for (int i = 0; i < window_.PageControl1->count(); ++i) {
      if (window_.PageControl1->Page(i)->isAncestorOf(start)) window_.PageControl1->SetActivePageIndex(i);
    }
    // Created anew for each case, so boxes holds the messages of this one only.
    ModalAnswerer answerer(ModalAnswerer::Accept);
    start->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning() && !answerer.boxes.empty(); })) << c.focus;
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    // Exactly one box: the check stops the job, and no closing message follows.
    ASSERT_EQ(answerer.boxes.size(), 1u) << c.focus;
    EXPECT_EQ(answerer.boxes[0].text, c.message) << c.focus;
    // The window's own focusWidget() is asked because it names the focused child even when the
    // window is not the active one on the desktop.
    EXPECT_EQ(window_.focusWidget(), Find<QWidget>(c.focus)) << c.focus;
    EXPECT_EQ(Find<QPlainTextEdit>(c.log)->isVisible(), c.logShown) << c.focus;
  }
  // The refused opacity reads "100" again.
  EXPECT_EQ(Find<QLineEdit>("EdtWatermarkOpacity")->text(), "100");
}

}  // namespace
}  // namespace vorlanta::gui

namespace vorlanta::gui {
namespace {

// The result preview of each tab is the file that the tab's job then writes, pixel for pixel.
TEST_F(TabJobs, ResultPreviewIsWhatTheJobWrites) {
  // Both a PNG and a JPEG source are used. For a JPEG output the pixels can agree only if the
  // preview went through the same lossy encoding as the file.
  ShowSource({{"a.png", {300, 200}}, {"b.jpg", {120, 90}}});
  // The mark lies beside the settings, outside the source folder, where it would join the list,
  // and outside the output folder, which is emptied before each case.
  const QString mark = ini_.filePath("mark.png");
  QImage markPicture(12, 8, QImage::Format_ARGB32);
  // An alpha of 200 out of 255 makes the mark partly transparent, so the blending is compared too.
  markPicture.fill(qRgba(0, 255, 0, 200));
  ASSERT_TRUE(markPicture.save(mark));
  const struct {
    const char* button;
    const char* log;
    std::function<void()> set;
    const char* source;
    const char* written;
    const char* closing;
  } cases[] = {
      {"BtnPercent", "Memo1",
       [&] {
         SetText("lbEdtRWidth", "37");
         SetText("lbEdtRHeight", "37");
         SetText("lbEdtSavePath", output_.path());
       },
       "b.jpg", "b_s.jpg", "处理完成！"},
      {"BtnPixel", "MmPixel",
       [&] {
         SetText("lbEdtWidth", "64");
         SetText("lbEdtHeight", "64");
         Find<QRadioButton>("RbScaleCut")->click();
         SetText("EdtSavePixel", output_.path());
       },
       "a.png", "a_s.png", "处理完成！"},
      {"BtnWOrH", "MmWORH",
       [&] {
         Find<QRadioButton>("RbWOnly")->click();
         SetText("EdtWOnly", "50");
         SetText("EdtWOrHPath", output_.path());
       },
       "b.jpg", "b_s.jpg", "处理完成！"},
      {"BtnConvert", "Memo2",
       [&] {
         Find<QComboBox>("CmbD")->setCurrentIndex(0);  // JPEG
         SetText("lbEdtSavePath2", output_.path());
       },
       "a.png", "a.jpg", "处理完成！"},
      {"BtnCut", "Memo4",
       [&] {
         // 7 pixels off each side turn 120 x 90 into 106 x 76.
         for (const char* edit : {"EdtLeft", "EdtTop", "EdtRight", "EdtBottom"}) SetText(edit, "7");
         SetText("EdtCutSave", output_.path());
       },
       "b.jpg", "b_c.jpg", "处理完成！"},
      {"BtnWaterMark", "MmWaterMark",
       [&] {
         SetText("EdtWatermarkX", "5");
         SetText("EdtWatermarkY", "6");
         SetText("EdtWatermarkOpacity", "70");
         SetText("EdtWatermark", "WM");
         SetText("EdtWatermarkSave", output_.path());
       },
       "a.png", "a_w.png", "水印添加完成！"},
      {"BtnWaterMark", "MmWaterMark",
       [&] {
         // Position, opacity and output folder stay as the case before set them. The new suffix
         // goes after the base name, which makes b.jpg into b_m.jpg.
         Find<QRadioButton>("RbImgWatermark")->click();
         SetText("EdtWatermarkPic", mark);
         SetText("EdtWatermarkPrefix", "_m");
       },
       "b.jpg", "b_m.jpg", "水印添加完成！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button + std::string(" ") + c.written);
    // Each job writes every picture of the list: no output of an earlier case is asked about.
    for (const QString& name : QDir(output_.path()).entryList(QDir::Files))
      QFile::remove(output_.filePath(name));
    c.set();
    // Taken while the output folder is empty; with the file already there, the info text would
    // gain a line about overwriting.
    PreviewPane& pane = ResultOf(c.button, c.source);
    const QImage preview = pane.resultImage->Picture();
    ASSERT_FALSE(preview.isNull()) << pane.resultInfo->text().toStdString();
    Start(c.button, c.log, c.closing);
    const imaging::Picture written = imaging::Load(Out(c.written));
    ASSERT_FALSE(written.IsNull());
    EXPECT_TRUE(written.Pixels() == preview);
    // The byte count comes from the file on disk and is formatted with the default locale, so the
    // preview must know the exact encoded size before the job has written anything.
    EXPECT_EQ(pane.resultInfo->text(), QStringLiteral("%1：%2 × %3 像素，%4 字节")
                                           .arg(c.written)
                                           .arg(preview.width())
                                           .arg(preview.height())
                                           .arg(QLocale().toString(QFileInfo(Out(c.written)).size())));
  }
}

// Where the job writes a copy and reports a failure, or renames nothing, the preview says so: the
// file it writes (a copy too), the name, and the line the job then gives with its reason.
TEST_F(TabJobs, ResultPreviewSaysWhatTheJobDoesWithCopiesAndFailures) {
  // trip_0.png occupies the name that a.png would get in the rename case. The number follows the
  // position in the list, also after a failure: a.png fails at 0, bad.png becomes trip_1.png and
  // trip_0.png becomes trip_2.png.
  ShowSource({{"a.png", {30, 20}}, {"trip_0.png", {8, 8}}});
  QFile damaged(Src("bad.png"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // 3000 bytes of plain "x" carry an image extension but no image, which gives the unreadable
  // source. The file is written after ShowSource, so the list has to be refreshed by hand.
  damaged.write(QByteArray(3000, 'x'));
  damaged.close();
  window_.RefreshList();
  ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Entries().size() == 3; }));
  // The preview gives the reason in brackets after the job's line; the log line itself, in the
  // field line below, ends before it.
  const QString skipped = QStringLiteral("没有创建缩略图。（按本页设置不作处理）");
  const QString unreadable = QStringLiteral("没有创建缩略图。（不是图片或图片已损坏）");
  const struct {
    const char* what;
    const char* button;
    const char* log;
    std::function<void()> set;
    const char* source;
    QString text;     // the preview's, the size in bytes filled in
    QString written;  // the job's output, empty for none
    QString line;     // what the job's line gives after the path
  } cases[] = {
      {"skip smaller copies", "BtnWOrH", "MmWORH",
       [&] {
         // The source is 30 pixels wide and 100 are asked for, so with this option it is copied at
         // 30 x 20 and still reported as not created. The next case keeps these settings and
         // changes only the source.
         Find<QRadioButton>("RbWOnly")->click();
         SetText("EdtWOnly", "100");
         Find<QCheckBox>("ChkSkipSmaller")->setChecked(true);
         SetText("EdtWOrHPath", output_.path());
       },
       "a.png", QStringLiteral("a_s.png：30 × 20 像素，%1 字节\n任务将报告：") + skipped, "a_s.png",
       QStringLiteral("没有创建缩略图。")},
      {"unreadable source copied", "BtnWOrH", "MmWORH", [] {}, "bad.png",
       QStringLiteral("bad_s.png：%1 字节\n任务将报告：") + unreadable, "bad_s.png",
       QStringLiteral("没有创建缩略图。")},
      {"new name taken", "BtnRename", "Memo3", [&] { SetText("EdtNewName", "trip_"); }, "a.png",
       QStringLiteral("新文件名：trip_0.png\n任务将报告：重命名失败！（输出文件已存在，未覆盖）"), QString(),
       QStringLiteral("重命名失败！")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each job writes every picture of the list: no output of an earlier case is asked about.
    for (const QString& name : QDir(output_.path()).entryList(QDir::Files))
      QFile::remove(output_.filePath(name));
    c.set();
    PreviewPane& pane = ResultOf(c.button, c.source);
    // Picture and text are read before Start, so they show what was foretold and not what a
    // refresh after the job might display.
    const QImage preview = pane.resultImage->Picture();
    const QString text = pane.resultInfo->text();
    Start(c.button, c.log);
    const QStringList lines = Find<QPlainTextEdit>(c.log)->toPlainText().split('\n');
    // Searched for rather than compared as a whole, because the box also holds the lines of the
    // other pictures and of earlier cases.
    EXPECT_TRUE(lines.contains(Src(c.source) + c.line)) << lines.join('\n').toStdString();
    // Nothing is written in this case, so there is no size to fill in and no file to load.
    if (c.written.isEmpty()) {
      EXPECT_EQ(text, c.text);
      continue;
    }
    EXPECT_EQ(text, c.text.arg(QLocale().toString(QFileInfo(Out(c.written)).size())));
    const imaging::Picture written = imaging::Load(Out(c.written));
    // A damaged source is copied as it is: neither the copy nor the preview yields a picture, and
    // the two must agree on that.
    EXPECT_EQ(written.IsNull(), preview.isNull());
    if (!preview.isNull()) EXPECT_TRUE(written.Pixels() == preview);
  }
  // The job renamed the others only; the preview renamed nothing.
  EXPECT_EQ(QDir(source_.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"a.png", "trip_1.png", "trip_2.png"}));
}

// An output that would replace another picture of the list is refused by the preview as by the
// job: a.jpeg converted to JPEG beside a.jpg.
TEST_F(TabJobs, ResultPreviewRefusesWhatTheRunRefuses) {
  // Different sizes tell the files apart: if a.jpeg had replaced a.jpg, the last check would read
  // 30 x 20 instead of 16 x 16.
  ShowSource({{"a.jpeg", {30, 20}}, {"a.jpg", {16, 16}}});
  Find<QComboBox>("CmbD")->setCurrentIndex(0);  // JPEG
  SetText("lbEdtSavePath2", source_.path());
  PreviewPane& pane = ResultOf("BtnConvert", "a.jpeg");
  const QString text = pane.resultInfo->text();
  EXPECT_TRUE(pane.resultImage->Picture().isNull());
  const QStringList lines = Start("BtnConvert", "Memo2");
  ASSERT_EQ(lines.size(), 2);
  // Fatal, because the text expected below is cut from this line by the length of the path.
  ASSERT_TRUE(lines[0].startsWith(Src("a.jpeg")));
  // What follows the path in the job's own line is put into the expected text, so the preview has
  // to use the same words as the log.
  EXPECT_EQ(text,
            QStringLiteral("此图片不会生成输出文件\n任务将报告：%1（输出文件是本次处理的源图片，未覆盖）")
                .arg(lines[0].mid(Src("a.jpeg").size())));
  EXPECT_EQ(QImageReader(Src("a.jpg")).size(), QSize(16, 16));  // not replaced
}

// An output that is there already: the preview says that the job will ask first, as it does.
TEST_F(TabJobs, ResultPreviewSaysTheJobWillAskBeforeReplacing) {
  ShowSource({{"a.png", {30, 20}}});
  SetText("lbEdtRWidth", "50");
  SetText("lbEdtSavePath", output_.path());
  PreviewPane& pane = ResultOf("BtnPercent", "a.png");
  // Notes are added on lines of their own, so a text without a line break carries no warning.
  EXPECT_FALSE(pane.resultInfo->text().contains('\n')) << pane.resultInfo->text().toStdString();
  // Created between the two previews: the same settings must now give another text, so the second
  // call has to look at the folder again.
  QImage(4, 4, QImage::Format_RGB32).save(Out("a_s.png"));
  ResultOf("BtnPercent", "a.png");
  EXPECT_TRUE(pane.resultInfo->text().endsWith(QStringLiteral("\n输出文件已存在：任务将先询问是否覆盖")))
      << pane.resultInfo->text().toStdString();
  // Counted to show that the prompt comes once for the one existing output, just as the preview
  // announced.
  int asked = 0;
  ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* prompt = qobject_cast<TfrmRewrite*>(modal)) {
      ++asked;
      prompt->BtnYes->click();
    } else {
      ModalAnswerer::Accept(modal);
    }
  });
  Find<QPushButton>("BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning() && !answerer.boxes.empty(); }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(QImageReader(Out("a_s.png")).size(), QSize(15, 10));
}

// A previewed file renamed in the list (F2) is previewed under its new name.
TEST_F(TabJobs, ResultPreviewFollowsARenameInTheList) {
  ShowSource({{"a.png", {30, 20}}});
  SetText("lbEdtRWidth", "50");
  PreviewPane& pane = ResultOf("BtnPercent", "a.png");
  EXPECT_TRUE(pane.resultInfo->text().startsWith(QStringLiteral("a_s.png：")))
      << pane.resultInfo->text().toStdString();
  // Setting the edit role is what the list's in-place editor does when a new name is confirmed. No
  // click follows, so the preview has to move to the new file by itself.
  ASSERT_TRUE(
      window_.listModel->setData(window_.listModel->index(0, 0), QStringLiteral("c.png"), Qt::EditRole));
  ASSERT_TRUE(test::WaitUntil([&] {
    return !pane.Busy() && pane.resultInfo->text().startsWith(QStringLiteral("c_s.png："));
  })) << pane.resultInfo->text().toStdString();
  SetText("lbEdtRWidth", "40");  // an edit previews the renamed file again
  // 40 percent of 30 x 20 is 12 x 8, while the earlier preview measured 15 x 10, so the wait
  // cannot end on the old picture.
  ASSERT_TRUE(test::WaitUntil([&] {
    return !pane.Busy() && pane.resultImage->Picture().size() == QSize(12, 8);
  })) << pane.resultInfo->text().toStdString();
  EXPECT_TRUE(pane.resultInfo->text().startsWith(QStringLiteral("c_s.png：")));
}

// A value the tab would refuse shows the tab's own message instead of a picture; renaming shows
// the new name and renames nothing; an edit is previewed again shortly after.
TEST_F(TabJobs, ResultPreviewShowsRefusalsNamesAndFollowsEdits) {
  ShowSource({{"a.png", {30, 20}}, {"b.png", {30, 20}}});
  SetText("lbEdtRWidth", "abc");
  PreviewPane& pane = ResultOf("BtnPercent", "a.png");
  EXPECT_TRUE(pane.resultImage->Picture().isNull());
  ModalAnswerer answerer(ModalAnswerer::Accept);
  Find<QPushButton>("BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !answerer.boxes.empty(); }));
  // The message of the real start button is the reference, so preview and job cannot drift apart
  // in their wording.
  EXPECT_EQ(pane.resultInfo->text(), answerer.boxes.back().text);

  SetText("lbEdtRWidth", "50");
  SetText("lbEdtRHeight", "50");
  // ResultOf is not called again: changing the edits alone has to bring the new preview.
  ASSERT_TRUE(
      test::WaitUntil([&] { return !pane.Busy() && pane.resultImage->Picture().size() == QSize(15, 10); }));

  SetText("EdtNewName", "trip_");
  // b.png is the second entry and so gets number 1, although only this one picture is previewed.
  ResultOf("BtnRename", "b.png");
  EXPECT_EQ(pane.resultInfo->text(), QStringLiteral("新文件名：trip_1.png"));
  EXPECT_EQ(QDir(source_.path()).entryList(QDir::Files, QDir::Name), (QStringList{"a.png", "b.png"}));
  EXPECT_TRUE(QDir(output_.path()).isEmpty());
}

// The recipes' tab runs its steps in one pass into the output folder, named by its template, and
// its result preview is the file the run then writes.
TEST_F(TabJobs, RecipeRunsItsStepsAndPreviewsItsOutput) {
  // One landscape and one portrait picture show that the steps are worked out for each: 200 x 300
  // is halved to 100 x 150 and cut to 90 x 150.
  ShowSource({{"land.png", {300, 200}}, {"port.png", {200, 300}}});
  recipes::Recipe recipe;
  recipes::ResizeStep resize;
  resize.mode = recipes::ResizeMode::Percent;
  resize.widthPercent = resize.heightPercent = 50;
  recipes::CropStep crop;
  crop.margins.right = 10;
  // The order counts: halving 300 x 200 and then cutting 10 from the right gives 140 x 100, while
  // cutting first would give 145 x 100.
  recipe.steps = {resize, crop};
  window_.TabSheet8->SetValues(recipe);
  auto* type = Find<QComboBox>("CmbRecipeType");
  // Chosen by its text, so the test does not depend on the order of the types.
  type->setCurrentIndex(type->findText("PNG"));
  SetText("EdtRecipeName", "{name}_r");
  SetText("EdtRecipeSave", output_.path());

  PreviewPane& pane = ResultOf("BtnRecipe", "land.png");
  const QImage preview = pane.resultImage->Picture();
  ASSERT_EQ(preview.size(), QSize(140, 100)) << pane.resultInfo->text().toStdString();
  EXPECT_TRUE(QDir(output_.path()).isEmpty());
  EXPECT_EQ(Start("BtnRecipe", "MmRecipe"),
            (QStringList{Src("land.png") + "处理成功！", Src("port.png") + "处理成功！"}));
  const imaging::Picture land = imaging::Load(Out("land_r.png"));
  ASSERT_FALSE(land.IsNull());
  EXPECT_TRUE(land.Pixels() == preview);
  // Halved, the picture changes colour at x = 75. Both points lie well away from that edge, and
  // PNG is lossless, so the exact colours can be expected.
  EXPECT_EQ(land.Pixels().pixel(5, 50), qRgb(255, 0, 0));
  EXPECT_EQ(land.Pixels().pixel(135, 50), qRgb(0, 0, 255));
  EXPECT_EQ(QImageReader(Out("port_r.png")).size(), QSize(90, 150));
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files).size(), 2);

  // A recipe its file could not hold starts nothing: the box names the field.
  SetText("EdtRecipeName", "{name}_{nope}");
  ModalAnswerer answerer(ModalAnswerer::Accept);
  Find<QPushButton>("BtnRecipe")->click();
  // Checked without waiting: the recipe is refused inside the click, and its box has been answered
  // by the time click() returns.
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_TRUE(answerer.boxes[0].text.contains("nope")) << answerer.boxes[0].text.toStdString();
  EXPECT_FALSE(window_.JobRunning());
  // Still the two files of the first run.
  EXPECT_EQ(QDir(output_.path()).entryList(QDir::Files).size(), 2);
}

}  // namespace
}  // namespace vorlanta::gui
