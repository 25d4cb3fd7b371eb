/*
 * Runs jobs inside a real main window and checks the prompts, the result log, the locking of
 * controls, stopping and closing. Some tests pass StartJob a small lambda in place of a job,
 * others set up a folder of pictures and press the percent tab's button. A job's body runs on its
 * own thread while the test's thread keeps handling events in WaitUntil, which is what lets
 * prompts appear and log lines arrive. A ModalAnswerer therefore has to exist before the job can
 * open a dialog, and results are compared once JobRunning() is false.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QImageReader>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "dialogs/UnitRewrite.h"
#include "source/FileListModel.h"
#include "source/FolderTree.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;

class JobRun : public ::testing::Test {
 protected:
  JobRun() : window_(ini_.filePath("Vorlanta.ini")) { window_.show(); }
  // Returns when the job has ended, so the locals that a job captured by reference can then be
  // read without a race. The assertion leaves this helper alone: after a time-out the calling test
  // still goes on to its next line.
  void RunAndWait(JobTab* tab, JobFunction job) {
    window_.StartJob(tab, std::move(job), [](jobs::JobOutcome) {});
    ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  }
  // Declared before window_ because the window's constructor takes a path from it; the reverse
  // order of destruction also keeps the folder until the window is gone.
  QTemporaryDir ini_;
  TfrmMain window_;
};

TEST_F(JobRun, OverwritePromptKeepsItsTickForTheNextJob) {
  // Each flag starts as the opposite of what is expected below, so an answer that never arrives
  // fails the test.
  bool firstAnswer = true, firstNoHint = false, secondAnswer = false, secondNoHint = false;
  bool tickedAtSecondShowing = false;
  int showings = 0;
  ModalAnswerer answerer([&](QWidget* modal) {
    auto* prompt = qobject_cast<TfrmRewrite*>(modal);
    if (!prompt) return;
    ++showings;
    // Checked at both showings: the focus must be back on BtnYes the second time, although BtnNo
    // was pressed the first time.
    EXPECT_EQ(prompt->focusWidget(), prompt->BtnYes);
    if (showings == 1) {
      prompt->ChkNoHint->setChecked(true);
      prompt->BtnNo->click();
    } else {
      tickedAtSecondShowing = prompt->ChkNoHint->isChecked();
      prompt->BtnYes->click();
    }
  });
  RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
    // Holds the job's thread until the prompt is answered on the window's thread. The button comes
    // back as the return value, the tick through the second argument.
    firstAnswer = ui.AskOverwrite("x.jpg", firstNoHint);
    return jobs::JobOutcome::Finished;
  });
  EXPECT_FALSE(firstAnswer);
  EXPECT_TRUE(firstNoHint);
  // The answerer does not touch the tick this time, so a true secondNoHint can come only from the
  // state the prompt kept from the first job.
  RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
    secondAnswer = ui.AskOverwrite("x.jpg", secondNoHint);
    return jobs::JobOutcome::Finished;
  });
  EXPECT_TRUE(tickedAtSecondShowing);
  EXPECT_TRUE(secondAnswer);
  EXPECT_TRUE(secondNoHint);
}

// A failed line keeps the tab's text; its reason is the line's tooltip.
TEST_F(JobRun, FailedLineShowsItsReasonAsTooltip) {
  RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
    ui.BeginResults(true);
    ui.AddResult(
        {"/p/a.jpg创建缩略图成功！", "/p/a.jpg", "/o/a_s.jpg", imaging::Outcome::Written(QSize(4, 4))});
    ui.AddResult({"/p/b.jpg创建缩略图失败！", "/p/b.jpg", "/o/b_s.jpg",
                  imaging::Outcome::Failed(imaging::Failure::OutputExists)});
    return jobs::JobOutcome::Finished;
  });
  auto* log = window_.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(log->toPlainText(), QStringLiteral("/p/a.jpg创建缩略图成功！\n/p/b.jpg创建缩略图失败！"));
  // Plays the mouse resting on a line: the position is taken from the block's cursor rectangle, 5
  // pixels in, and the help event goes to the viewport, whose coordinates cursorRect uses.
  // sendEvent delivers at once, so the tooltip can be read straight afterwards; no visible tip
  // gives an empty string.
  const auto tipAt = [&](int blockNumber) {
    const QRect line = log->cursorRect(QTextCursor(log->document()->findBlockByNumber(blockNumber)));
    const QPoint pos(line.left() + 5, line.center().y());
    QHelpEvent help(QEvent::ToolTip, pos, log->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(log->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tipAt(0), QString());  // first: a shown tip fades out only after a while
  EXPECT_EQ(tipAt(1), QStringLiteral("输出文件已存在，未覆盖"));
}

TEST_F(JobRun, EscapeDoesNotCloseThePrompt) {
  ModalAnswerer answerer([](QWidget* modal) {
    auto* prompt = qobject_cast<TfrmRewrite*>(modal);
    if (!prompt) return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(prompt, &escape);
    prompt->close();
    // Covers both attempts, the Escape key and close(). The prompt then still needs a real answer,
    // or the job would wait on.
    EXPECT_TRUE(prompt->isVisible());
    prompt->BtnNo->click();
  });
  bool noHint = false;
  EXPECT_FALSE(window_.frmRewrite->isVisible());
  RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
    return ui.AskOverwrite("x", noHint) ? jobs::JobOutcome::Finished : jobs::JobOutcome::Declined;
  });
}

// Enter presses the focused button, as on any dialog: 是 at first, 否 after one Tab.
TEST_F(JobRun, EnterAnswersThePromptWithTheFocusedButton) {
  for (const bool tabFirst : {false, true}) {
    bool stillOpen = false;
    ModalAnswerer answerer([&](QWidget* modal) {
      auto* prompt = qobject_cast<TfrmRewrite*>(modal);
      if (!prompt) return;
      if (tabFirst) QTest::keyClick(prompt->focusWidget(), Qt::Key_Tab);
      // The focus widget is asked for again here, since a Tab just before has moved it to the
      // other button.
      QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
      stillOpen = prompt->isVisible();
      // Ends the job even when Enter did nothing, so that the failure shows up as stillOpen
      // instead of as a time-out.
      if (stillOpen) prompt->BtnYes->click();
    });
    // Starts as the wrong answer for either round: false where Enter on the first button must give
    // true, true where Tab and Enter must give false.
    bool noHint = false, answer = tabFirst;
    RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
      answer = ui.AskOverwrite("x.jpg", noHint);
      return jobs::JobOutcome::Finished;
    });
    EXPECT_FALSE(stillOpen) << tabFirst;
    EXPECT_EQ(answer, !tabFirst) << tabFirst;
  }
}

TEST_F(JobRun, LockedWhileRunningAndStoppable) {
  std::atomic<bool> sawLock{false};
  // Atomic because the job's thread counts while the window's thread may read.
  std::atomic<int> files{0};
  RunAndWait(window_.TabSheet1, [&](const jobs::SourceList&, jobs::JobUi& ui) {
    ui.JobRunning(true);  // past the checks
    // The upper bound lets the job end by itself if the stop never reaches it; files then stands
    // at 100000 and the check after the run fails.
    for (int i = 0; i < 100000 && !ui.StopRequested(); ++i) {
      ui.AddResultLine(QString::number(i));
      ++files;
      if (i == 0) {
        // Widgets may be touched only on the window's thread. Called from the job's thread,
        // invokeMethod queues the lambda there and returns at once, so the job goes on adding
        // lines until the click has been handled.
        QMetaObject::invokeMethod(&window_, [&] {
          sawLock = !window_.GroupBox1->isEnabled() &&
                    !test::Child<QPushButton>(window_.TabSheet5, "BtnPixel")->isEnabled() &&
                    test::Child<QPushButton>(window_.TabSheet1, "BtnPercent")->isEnabled();
          test::Child<QPushButton>(window_.TabSheet1, "BtnPercent")
              ->click();  // the start button stops the running job
        });
      }
      QThread::usleep(100);
    }
    return jobs::JobOutcome::Finished;
  });
  EXPECT_TRUE(sawLock);
  EXPECT_LT(files, 100000);
  // Compares one text block per added line: what the job had handed over before it saw the stop
  // must all be in the log by the time the job counts as ended.
  EXPECT_EQ(test::Child<QPlainTextEdit>(window_.TabSheet1, "Memo1")->document()->blockCount(), files.load());
  EXPECT_TRUE(window_.GroupBox1->isEnabled());
  EXPECT_EQ(test::Child<QPushButton>(window_.TabSheet1, "BtnPercent")->text(),
            QStringLiteral("创建缩略图(&C)"));
}

TEST_F(JobRun, CloseDuringAJobWritesSettingsAndEndsAfterIt) {
  // Holds the job open until the test has looked at the window after close(). For the same reason
  // StartJob is called directly here, as RunAndWait would wait for an end that can't come yet.
  std::atomic<bool> release{false};
  window_.StartJob(
      window_.TabSheet1,
      [&](const jobs::SourceList&, jobs::JobUi& ui) {
        while (!release) QThread::msleep(5);
        ui.AddResultLine("last");
        return jobs::JobOutcome::Finished;
      },
      [](jobs::JobOutcome) {});
  window_.close();
  // The job is still held at this point, so the file must have been written by close() itself and
  // not at the job's end.
  EXPECT_TRUE(QFileInfo::exists(ini_.filePath("Vorlanta.ini")));
  EXPECT_TRUE(window_.isVisible());
  release = true;
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  EXPECT_FALSE(window_.isVisible());
  // The line was added after the close and must still reach the log.
  EXPECT_EQ(test::Child<QPlainTextEdit>(window_.TabSheet1, "Memo1")->toPlainText(), "last");
}

TEST_F(JobRun, PercentJobFromTheWindow) {
  QTemporaryDir source, output;
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(source.filePath("a.png")));
  ASSERT_TRUE(picture.save(source.filePath("b.jpg")));
  window_.ShellTreeView1->SelectFolder(source.path());
  // The list fills while events run; pressing the button earlier could start the job without its
  // two pictures.
  ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Entries().size() == 2; }));
  PercentTab& tab = *window_.TabSheet1;
  test::Child<LabeledEdit>(&tab, "lbEdtRWidth")->setText("50");
  // This folder doesn't exist yet, so the job asks before it creates it, and Accept answers with
  // Yes.
  const QString missing = output.filePath("new");
  test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->setText(missing);
  QString yesCaption;
  // The caption must be taken while the question is open; the final message has no Yes button and
  // leaves yesCaption as it is.
  ModalAnswerer answerer([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->button(QMessageBox::Yes))
      yesCaption = box->button(QMessageBox::Yes)->text();
    ModalAnswerer::Accept(modal);
  });
  test::Child<QPushButton>(&tab, "BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  ASSERT_FALSE(answerer.boxes.empty());
  EXPECT_EQ(answerer.boxes.back().text, QStringLiteral("处理完成！"));
  EXPECT_EQ(answerer.boxes.back().title, "Vorlanta");
  ASSERT_EQ(answerer.boxes.size(), 2u);  // create the missing folder?, then the final message
  EXPECT_EQ(answerer.boxes[0].icon, QMessageBox::Question);
  EXPECT_EQ(yesCaption, QStringLiteral("是(&Y)"));
  EXPECT_TRUE(test::Child<QPlainTextEdit>(&tab, "Memo1")->isVisible());
  const QStringList lines = test::Child<QPlainTextEdit>(&tab, "Memo1")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QDir::cleanPath(source.filePath("a.png")))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QDir::cleanPath(source.filePath("b.jpg"))));
  // 50 percent of 40x20 gives 20x10. The name gains _s before its extension, and each picture
  // keeps its format.
  EXPECT_EQ(QImageReader(QDir(missing).filePath("a_s.png")).size(), QSize(20, 10));
  EXPECT_EQ(QImageReader(QDir(missing).filePath("b_s.jpg")).size(), QSize(20, 10));
  EXPECT_TRUE(test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->text().endsWith('/'));
}

TEST_F(JobRun, FailedCheckFocusesTheEdit) {
  QTemporaryDir source;
  QImage(4, 4, QImage::Format_RGB32).save(source.filePath("a.png"));
  window_.ShellTreeView1->SelectFolder(source.path());
  ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Entries().size() == 1; }));
  PercentTab& tab = *window_.TabSheet1;
  test::Child<LabeledEdit>(&tab, "lbEdtRWidth")->setText("000");
  ModalAnswerer answerer(ModalAnswerer::Accept);
  test::Child<QPushButton>(&tab, "BtnPercent")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("请正确设置缩略图创建规则！"));
  // focusWidget() of the window names the edit even when the window isn't the active one, so the
  // check doesn't depend on the window system.
  EXPECT_EQ(window_.focusWidget(), test::Child<LabeledEdit>(&tab, "lbEdtRWidth"));
  EXPECT_TRUE(test::Child<QPlainTextEdit>(&tab, "Memo1")->isHidden());
}

// Behind a refusal, and after it, the window looks as it did before the press: the start button
// keeps its caption, no progress bar, the source area and the other tabs' buttons are not locked.
TEST_F(JobRun, RefusedCheckLeavesTheWindowAsItWas) {
  QTemporaryDir source, output;
  QImage(4, 4, QImage::Format_RGB32).save(source.filePath("a.png"));
  QTemporaryDir empty;
  PercentTab& tab = *window_.TabSheet1;
  auto* button = test::Child<QPushButton>(&tab, "BtnPercent");
  auto* progress = test::Child<QWidget>(&tab, "JobProgress");
  // One test for both moments: behind the open box and after the job has ended.
  const auto idle = [&] {
    return button->text() == QStringLiteral("创建缩略图(&C)") && button->isEnabled() &&
           progress->isHidden() && window_.GroupBox1->isEnabled() &&
           test::Child<QPushButton>(window_.TabSheet5, "BtnPixel")->isEnabled();
  };
  // Each row breaks one condition and keeps the others valid, so that its own message is the one
  // that appears. Declining creates no folder.
  const struct {
    const char* what;
    QString folder, width, outputFolder, message;
  } cases[] = {
      {"bad rule", source.path(), "000", output.path(), QStringLiteral("请正确设置缩略图创建规则！")},
      {"no output folder", source.path(), "50", "", QStringLiteral("请输入缩略图存放目录？")},
      {"creation declined", source.path(), "50", output.filePath("new"),
       QStringLiteral("缩略图输出路径不存在，是否创建？")},
      {"no pictures", empty.path(), "50", output.path(), QStringLiteral("没有需要创建缩略图的文件！")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    window_.ShellTreeView1->SelectFolder(c.folder);
    // Waits for the folder and not for a number of entries, because the last case selects a folder
    // without pictures.
    ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Folder() == QDir::cleanPath(c.folder); }));
    test::Child<LabeledEdit>(&tab, "lbEdtRWidth")->setText(c.width);
    test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->setText(c.outputFolder);
    bool idleBehindTheBox = false;
    // Made anew for each case, so boxes starts empty and a size of 1 means that no final message
    // followed the refusal.
    ModalAnswerer answerer([&](QWidget* modal) {
      idleBehindTheBox = idle();
      auto* box = qobject_cast<QMessageBox*>(modal);
      // No is pressed where it exists, which declines the new folder; the other boxes are closed
      // by Accept.
      if (box && box->button(QMessageBox::No))
        box->button(QMessageBox::No)->click();
      else
        ModalAnswerer::Accept(modal);
    });
    button->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
    ASSERT_EQ(answerer.boxes.size(), 1u);
    EXPECT_EQ(answerer.boxes[0].text, c.message);
    EXPECT_TRUE(idleBehindTheBox);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(test::Child<QPlainTextEdit>(&tab, "Memo1")->isHidden());
  }
}

// A percent job over many pictures in the window, started from its button.
class LongJob : public JobRun {
 protected:
  // Enough work that a stop right after the start still finds pictures left, which the stop test
  // relies on.
  static constexpr int kPictures = 60;
  void SetUp() override {
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (int i = 0; i < kPictures; ++i)
      ASSERT_TRUE(picture.save(source_.filePath(QStringLiteral("p%1.png").arg(i))));
    window_.ShellTreeView1->SelectFolder(source_.path());
    ASSERT_TRUE(test::WaitUntil([&] { return window_.listModel->Entries().size() == kPictures; }));
    test::Child<LabeledEdit>(Tab(), "lbEdtRWidth")->setText("50");
    test::Child<LabeledEdit>(Tab(), "lbEdtSavePath")->setText(output_.path());
  }
  PercentTab* Tab() { return window_.TabSheet1; }
  QPushButton* Button() { return test::Child<QPushButton>(Tab(), "BtnPercent"); }
  QStringList Lines() { return test::Child<QPlainTextEdit>(Tab(), "Memo1")->toPlainText().split('\n'); }
  // Hidden files count as well, so a leftover whose name starts with a dot would upset the
  // comparison with the log.
  int Written() { return QDir(output_.path()).entryList(QDir::Files | QDir::Hidden).size(); }
  QTemporaryDir source_, output_;
};

// Stop shows at once that it is under way; the result box ends with how many were left undone,
// and the final message stays.
TEST_F(LongJob, StopSaysSoAtOnceAndCountsWhatItLeftUndone) {
  ModalAnswerer answerer(ModalAnswerer::Accept);
  Button()->click();
  ASSERT_TRUE(window_.JobRunning());
  Button()->click();  // the start button of the running job stops it
  // No events are handled between the click and this line, so the caption has to change within the
  // click itself and not when the job notices the stop.
  EXPECT_EQ(Button()->text(), QStringLiteral("正在停止…"));
  EXPECT_FALSE(Button()->isEnabled());
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("处理完成！"));
  const QStringList lines = Lines();
  ASSERT_FALSE(lines.isEmpty());
  // The pictures in hand are abandoned with a line that says so, and count as undone.
  const int done = int(lines.filter(QStringLiteral("创建缩略图成功！")).size());
  // The last line is the summary, hence the minus one. With 12 successes and 2 abandoned pictures
  // the log has 15 lines, 12 + 2 = 14, and the summary must name 60 - 12 = 48, the 2 abandoned
  // ones included.
  EXPECT_EQ(done + lines.filter(QStringLiteral("创建缩略图失败！")).size(), lines.size() - 1);
  EXPECT_EQ(lines.last(), QStringLiteral("已停止：还有 %1 张图片未处理。").arg(kPictures - done));
  // Fails if the job got through all its pictures before the stop took effect, as nothing would
  // then have been tested.
  EXPECT_LT(done, kPictures);
  EXPECT_EQ(Written(), done);  // no picture without its line, nothing of an abandoned one
  EXPECT_EQ(Button()->text(), QStringLiteral("创建缩略图(&C)"));
  EXPECT_TRUE(Button()->isEnabled());
}

// Closing during the job: the job's tab comes to the front and says that the window will close;
// the job runs to its end, its final message included, and then the window closes.
TEST_F(LongJob, CloseDuringTheJobSaysSoAndTheJobRunsToItsEnd) {
  ModalAnswerer answerer(ModalAnswerer::Accept);
  Button()->click();
  // Leaves the job's page, so that finding page 0 in front after the close shows that the close
  // brought it there.
  window_.PageControl1->SetActivePageIndex(4);  // the person looks at another tab
  ASSERT_TRUE(window_.JobRunning());
  window_.close();
  EXPECT_TRUE(window_.isVisible());
  EXPECT_EQ(window_.PageControl1->ActivePageIndex(), 0);
  EXPECT_EQ(Button()->text(), QStringLiteral("正在关闭…"));
  EXPECT_FALSE(Button()->isEnabled());
  // The final message opens during this wait and is closed by the answerer; without it the job
  // could not end.
  ASSERT_TRUE(test::WaitUntil([&] { return !window_.JobRunning(); }));
  EXPECT_FALSE(window_.isVisible());
  // A close does not cut the job short: every picture has its line and its file.
  const QStringList lines = Lines();
  // Exactly one line for each picture, which leaves no room for a summary of undone ones.
  EXPECT_EQ(lines.size(), kPictures);
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("处理完成！"));
  EXPECT_FALSE(lines.last().startsWith(QStringLiteral("已停止")));
  EXPECT_EQ(Written(), kPictures);
}

}  // namespace
}  // namespace vorlanta::gui
