// The options menu: its place and items, its entries of the settings file, and its choices
// reaching the jobs run from the window and the result preview.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "GuiTestSupport.h"
#include "app/OptionsMenu.h"
#include "app/UnitMain.h"
#include "settings/IniFile.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "support/JpegQuality.h"
#include "support/OrientedPictures.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;
using vorlanta::testing::JpegFirstQuantizer;

// An unopened file gives an empty array, just as an empty file does, so a missing file shows up in
// the caller's own comparison and not here.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new fixture, and so a new directory, is made for each test: no settings file exists until a
// window or Write makes one. Windows opened in turn on the same path stand for successive starts
// of the program.
class Options : public ::testing::Test {
 protected:
  QString Ini() const { return dir_.filePath("Vorlanta.ini"); }
  // Truncating lets one case replace the text of the one before. The file is closed when the local
  // QFile goes, so a window built afterwards reads the whole text.
  void Write(const QByteArray& text) {
    QFile file(Ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
  }
  // Answers the quality dialog with value.
  static void AnswerQuality(QWidget* modal, int value) {
    // The cast gives null for any other modal widget, and the assertion then leaves before the
    // pointer is used.
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "frmJpegQuality");
    EXPECT_EQ(dialog->windowTitle(), "Vorlanta");
    EXPECT_EQ(dialog->intMinimum(), 1);
    EXPECT_EQ(dialog->intMaximum(), 100);
    // The value goes in before accept, which ends the dialog; a value set later would come too
    // late.
    dialog->setIntValue(value);
    dialog->accept();
  }

  QTemporaryDir dir_;
};

TEST_F(Options, MenuBetweenFileAndHelpWithItsDefaults) {
  TfrmMain window(Ini());
  window.show();
  // The actions stand in the order of the bar, so the indexes below check position as well as
  // presence.
  QList<QAction*> bar = window.menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0]->menu(), window.mnuFile);
  EXPECT_EQ(bar[1]->menu(), window.options->Menu());
  EXPECT_EQ(bar[2]->menu(), window.mnuHelp);
  EXPECT_EQ(bar[1]->text(), QStringLiteral("选项(&O)"));
  EXPECT_EQ(window.options->Menu()->objectName(), "mnuOptions");

  // The quality item is not in this table: it has no tick to compare and its text carries the
  // current value, so it is checked by itself below.
  const struct {
    const char* name;
    const char* text;
    bool checked;
  } items[] = {
      {"mnuOrientation", "按拍摄方向转正图片(&R)", true},
      {"mnuMetadata", "保留元数据与色彩配置文件（EXIF、XMP、IPTC、ICC）(&M)", true},
      {"mnuStripGps", "去除GPS位置信息(&G)", false},
      {"mnuPlainCopies", "副本与源文件逐字节相同，不去除任何内容(&B)", false},
      {"mnuSkipExisting", "跳过已存在的输出文件(&S)", false},
      {"mnuDryRun", "试运行：只列出将写入的文件，不写入(&D)", false},
      {"mnuKeepDates", "输出文件保留源文件的修改时间(&K)", false},
  };
  QStringList names;
  // Separators are skipped, so they may be moved without failing the test, while the order of the
  // real items is fixed.
  for (const QAction* action : window.options->Menu()->actions())
    if (!action->isSeparator()) names << action->objectName();
  EXPECT_EQ(names, (QStringList{"mnuOrientation", "mnuMetadata", "mnuStripGps", "mnuPlainCopies",
                                "mnuJpegQuality", "mnuSkipExisting", "mnuDryRun", "mnuKeepDates"}));
  for (const auto& item : items) {
    QAction* action = test::Child<QAction>(&window, item.name);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(item.text)) << item.name;
    EXPECT_TRUE(action->isCheckable()) << item.name;
    EXPECT_EQ(action->isChecked(), item.checked) << item.name;
  }
  EXPECT_EQ(window.options->mnuJpegQuality->text(), QStringLiteral("JPEG质量(&Q)：75..."));
  // A default-made policy must equal what the untouched menu gives. Changing a default in one
  // place alone fails here.
  EXPECT_EQ(window.options->Policy(), imaging::PhotoPolicy());

  // Without metadata there is no position to remove: the item waits, its tick kept. Copies differ
  // from their files only where something is stripped.
  EXPECT_FALSE(window.options->mnuPlainCopies->isEnabled());
  // Trigger toggles a checkable item. GPS on enables the plain copies; metadata off then greys the
  // GPS item but leaves it ticked, and the plain copies stay enabled because dropping the metadata
  // is stripping too; metadata on again frees the GPS item.
  window.options->mnuStripGps->trigger();
  EXPECT_TRUE(window.options->mnuPlainCopies->isEnabled());
  window.options->mnuMetadata->trigger();
  EXPECT_FALSE(window.options->mnuStripGps->isEnabled());
  EXPECT_TRUE(window.options->mnuStripGps->isChecked());
  EXPECT_TRUE(window.options->mnuPlainCopies->isEnabled());
  window.options->mnuMetadata->trigger();
  EXPECT_TRUE(window.options->mnuStripGps->isEnabled());
}

TEST_F(Options, ChoicesAreStoredAfterTheOtherSectionsAndReadAtTheNextStart) {
  {
    TfrmMain window(Ini());
    window.show();
    // Orientation starts ticked, so one trigger turns it off and "0" is expected below. GPS
    // removal goes on before the plain copies, whose item is disabled until something is stripped.
    window.options->mnuOrientation->trigger();
    window.options->mnuStripGps->trigger();
    window.options->mnuPlainCopies->trigger();
    // The answerer has to exist before the trigger, because the new text is checked straight after
    // it, when the dialog must already have been answered.
    ModalAnswerer answerer([](QWidget* modal) { AnswerQuality(modal, 40); });
    window.options->mnuJpegQuality->trigger();
    EXPECT_EQ(window.options->mnuJpegQuality->text(), QStringLiteral("JPEG质量(&Q)：40..."));
    window.close();
  }
  const settings::IniFile ini(Ini());
  // The fallback "?" is no stored value, so a key that was not written fails instead of passing as
  // a default.
  EXPECT_EQ(ini.ReadString("Photo", "Orientation", "?"), "0");
  EXPECT_EQ(ini.ReadString("Photo", "Metadata", "?"), "1");
  EXPECT_EQ(ini.ReadString("Photo", "StripGps", "?"), "1");
  EXPECT_EQ(ini.ReadString("Photo", "PlainCopies", "?"), "1");
  EXPECT_EQ(ini.ReadString("Photo", "JpegQuality", "?"), "40");
  QString text = QString::fromUtf8(ReadAll(Ini()));
  // indexOf gives -1 for text that is not found, so a missing [Photo] cannot pass as coming later.
  EXPECT_GT(text.indexOf("[Photo]"), text.indexOf("[TypeChange]"));
  {
    TfrmMain window(Ini());
    imaging::PhotoPolicy expected;
    expected.applyOrientation = false;
    expected.stripGps = true;
    expected.plainCopies = true;
    expected.jpegQuality = 40;
    // The whole policy is compared, so a field that was not touched must also come back with its
    // default.
    EXPECT_EQ(window.options->Policy(), expected);
    EXPECT_FALSE(window.options->mnuOrientation->isChecked());
    EXPECT_TRUE(window.options->mnuStripGps->isChecked());
  }

  // Values written by hand: what cannot be read, or a quality outside 1 to 100, gives the default.
  const struct {
    // The first case has lower-case names and a hexadecimal number: 0x64 is 6 * 16 + 4 = 100, the
    // top of the range. In the second, "yes" and an empty value fall back to true, while 2 counts
    // as on, since the default of StripGps is false. Qualities 0 and 101 lie just outside the
    // range and give 75; 1 is the lowest that is kept.
    const char* file;
    bool orientation, metadata, stripGps;
    int quality;
  } cases[] = {
      {"[photo]\norientation=0\nmetadata=0\nstripgps=1\njpegquality=0x64\n", false, false, true, 100},
      {"[Photo]\nOrientation=yes\nMetadata=\nStripGps=2\nJpegQuality=0\n", true, true, true, 75},
      {"[Photo]\nJpegQuality=101\n", true, true, false, 75},
      {"[Photo]\nJpegQuality=high\n", true, true, false, 75},
      {"[Photo]\nJpegQuality=1\n", true, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write(c.file);
    // Each case needs its own window, as the file is read when a window starts. It is gone by the
    // end of the pass, before the next Write.
    TfrmMain window(Ini());
    const imaging::PhotoPolicy policy = window.options->Policy();
    EXPECT_EQ(policy.applyOrientation, c.orientation);
    EXPECT_EQ(policy.keepMetadata, c.metadata);
    EXPECT_EQ(policy.stripGps, c.stripGps);
    EXPECT_EQ(policy.jpegQuality, c.quality);
  }
}

TEST_F(Options, QualityDialogCancelledChangesNothing) {
  TfrmMain window(Ini());
  window.show();
  ModalAnswerer answerer([](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->intValue(), 75);
    // The number is changed before the rejection, so code that took the dialog's value without
    // looking at its result would store 12 and fail.
    dialog->setIntValue(12);
    dialog->reject();
  });
  window.options->mnuJpegQuality->trigger();
  EXPECT_EQ(window.options->Policy().jpegQuality, 75);
}

// The choices reach a job started from a tab and the result preview; a change of them shows the
// preview again.
TEST_F(Options, JobsAndTheResultPreviewTakeTheChoices) {
  QTemporaryDir source, output;
  // Red reaches 63 * 4 = 252 and green 47 * 5 = 235, both within a byte; blue is wrapped at 256.
  // The varied pixels make the size of the JPEG depend on its quality.
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
  ASSERT_TRUE(picture.save(source.filePath("a.jpg"), "JPEG", 90));
  {
    // Stored 20 x 40, seen 40 x 20: taken as stored while the orientation is not applied.
    QFile turned(source.filePath("t.png"));
    ASSERT_TRUE(turned.open(QIODevice::WriteOnly));
    turned.write(testing::OrientedPng(testing::SeenRamp(QSize(40, 20)), 6));
  }
  TfrmMain window(Ini());
  window.show();
  window.ShellTreeView1->SelectFolder(source.path());
  // Rows are addressed by index further down, so both files must be listed first.
  ASSERT_TRUE(test::WaitUntil([&] { return window.listModel->Entries().size() == 2; }));
  imaging::PhotoPolicy policy;
  policy.jpegQuality = 10;
  policy.applyOrientation = false;
  // The policy is set directly here, not through the menu; the job options must then return the
  // same one.
  window.options->SetPolicy(policy);
  EXPECT_EQ(window.JobOptions().photo, policy);

  PreviewPane& pane = *window.Panel1;
  // Half of each side: the stored 20 x 40 becomes 10 x 20, and the upright 40 x 20 becomes 20 x
  // 10.
  window.findChild<QLineEdit*>("lbEdtRWidth")->setText("50");
  window.findChild<QLineEdit*>("lbEdtRHeight")->setText("50");
  window.findChild<QLineEdit*>("lbEdtSavePath")->setText(output.path());
  pane.RbResult->click();
  window.ShellListView1->setCurrentIndex(window.listModel->index(0, 0));
  window.ShellListView1Click();
  // Not being busy is not enough, since that also holds before the work begins; the text shows
  // that a result has arrived.
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy() && !pane.resultInfo->text().isEmpty(); }));
  const QString previewed = pane.resultInfo->text();

  ModalAnswerer answerer(ModalAnswerer::Accept);
  window.findChild<QPushButton*>("BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !window.JobRunning() && !answerer.boxes.empty(); }));
  const QString written = output.filePath("a_s.jpg");
  // The usual JPEG luminance table begins with 16. Quality 10 scales it by 5000 / 10 = 500
  // percent, and 16 * 5 = 80, so the quality came from the policy and not from the source's 90.
  EXPECT_EQ(JpegFirstQuantizer(ReadAll(written)), 80);
  EXPECT_EQ(QImage(output.filePath("t_s.png")).size(), QSize(10, 20));
  // The byte count told by the preview must be that of the file the job wrote, which holds only if
  // both encode with the same choices.
  EXPECT_TRUE(
      previewed.endsWith(QStringLiteral("，%1 字节").arg(QLocale().toString(QFileInfo(written).size()))))
      << previewed.toStdString();

  // A new quality from the menu: the preview is made again at once, with a larger file.
  ModalAnswerer quality([](QWidget* modal) { AnswerQuality(modal, 95); });
  // The old text is cleared before the trigger; otherwise the wait could end at once on the
  // earlier result.
  pane.resultInfo->clear();
  window.options->mnuJpegQuality->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy() && !pane.resultInfo->text().isEmpty(); }));
  EXPECT_NE(pane.resultInfo->text(), previewed);
  EXPECT_EQ(window.JobOptions().photo.jpegQuality, 95);

  // The turned picture, as stored, then as seen once the menu applies the orientation.
  window.ShellListView1->setCurrentIndex(window.listModel->index(1, 0));
  pane.resultInfo->clear();
  window.ShellListView1Click();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy() && !pane.resultInfo->text().isEmpty(); }));
  EXPECT_TRUE(pane.resultInfo->text().startsWith(QStringLiteral("t_s.png：10 × 20 像素")))
      << pane.resultInfo->text().toStdString();
  pane.resultInfo->clear();
  // No click on the list follows: the toggle alone has to renew the preview, and the sides change
  // places because the picture is now turned before it is halved.
  window.options->mnuOrientation->trigger();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy() && !pane.resultInfo->text().isEmpty(); }));
  EXPECT_TRUE(pane.resultInfo->text().startsWith(QStringLiteral("t_s.png：20 × 10 像素")))
      << pane.resultInfo->text().toStdString();
}

// The run's choices reach a job started from a tab; skipping and dates are kept for the next
// start, a dry run never is.
TEST_F(Options, RunChoicesReachTheJobsAndTwoOfThemAreKept) {
  QTemporaryDir source, output;
  ASSERT_TRUE(QImage(40, 20, QImage::Format_RGB32).save(source.filePath("a.png")));
  {
    TfrmMain window(Ini());
    window.show();
    window.ShellTreeView1->SelectFolder(source.path());
    ASSERT_TRUE(test::WaitUntil([&] { return window.listModel->Entries().size() == 1; }));
    window.findChild<QLineEdit*>("lbEdtRWidth")->setText("50");
    window.findChild<QLineEdit*>("lbEdtRHeight")->setText("50");
    window.findChild<QLineEdit*>("lbEdtSavePath")->setText(output.path());
    // Each run gets its own answerer, so a box from an earlier run cannot end the wait. The failed
    // wait is only an EXPECT because a lambda that returns a value cannot use ASSERT.
    const auto start = [&] {
      ModalAnswerer answerer(ModalAnswerer::Accept);
      window.findChild<QPushButton*>("BtnPercent")->click();
      EXPECT_TRUE(test::WaitUntil([&] { return !window.JobRunning() && !answerer.boxes.empty(); }));
      return window.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
    };
    window.options->mnuDryRun->trigger();
    EXPECT_TRUE(window.JobOptions().dryRun);
    const QString planned = start();
    EXPECT_TRUE(planned.contains(QDir(output.path()).filePath("a_s.png") + QStringLiteral("（20×10，PNG，")))
        << planned.toStdString();
    // The plan names the file and its size, yet nothing may have been written.
    EXPECT_FALSE(QFileInfo::exists(output.filePath("a_s.png")));
    window.options->mnuDryRun->trigger();
    // The text is compared whole, so the plan of the run before must be gone from the log.
    EXPECT_EQ(start(), source.filePath("a.png") + QStringLiteral("创建缩略图成功！"));
    window.options->mnuSkipExisting->trigger();
    window.options->mnuKeepDates->trigger();
    window.options->mnuDryRun->trigger();
    const jobs::RunOptions run = window.JobOptions();
    EXPECT_TRUE(run.skipExisting && run.keepDates && run.dryRun);
    // The dry run goes off again so that the next run really meets the file written above and
    // passes over it because of the skip choice.
    window.options->mnuDryRun->trigger();
    EXPECT_TRUE(start().contains(QStringLiteral("输出文件已存在，未改动")));
    // Closing with the dry run on gives the missing key below its meaning: with it off, the test
    // could not tell whether the choice is kept.
    window.options->mnuDryRun->trigger();
    window.close();
  }
  const settings::IniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("Run", "SkipExisting", "?"), "1");
  EXPECT_EQ(ini.ReadString("Run", "KeepDates", "?"), "1");
  // Here the fallback is the expected answer: the key must not be in the file at all.
  EXPECT_EQ(ini.ReadString("Run", "DryRun", "?"), "?");
  TfrmMain window(Ini());
  const jobs::RunOptions run = window.JobOptions();
  EXPECT_TRUE(run.skipExisting && run.keepDates);
  EXPECT_FALSE(run.dryRun);
}

}  // namespace
}  // namespace vorlanta::gui
