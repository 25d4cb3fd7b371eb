// How long the window's thread is kept from its events while a percent job of many pictures
// runs from the window, or while the preview is clicked through large pictures: a 5 ms timer
// notes how late each of its ticks comes.
//
// Usage: vorlanta-ui-latency [COUNT] [--fast]     (default 2000 generated 640x480 JPEGs)
//        vorlanta-ui-latency --preview [FOLDER]   (its pictures, plus a generated 100 Mpx JPEG and
//                                                  a 16000 x 12000 PNG, in both preview modes)
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/AppSetup.h"
#include "app/UnitMain.h"
#include "source/FileListModel.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "tabs/PercentTab.h"

namespace {

using namespace vorlanta::gui;

// A tab's control by its name: the tabs keep their controls to themselves.
template <typename T>
T* Child(const QObject* parent, const char* name) {
  return parent->findChild<T*>(QLatin1String(name));
}

// Notes the gaps between ticks of a timer that should fire every kTickMs.
class LatenessProbe {
 public:
  static constexpr int kTickMs = 5;
  LatenessProbe() {
    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      if (last_ >= 0) gaps_.push_back((now - last_) / 1e6 - kTickMs);
      last_ = now;
    });
  }
  void Start() {
    gaps_.clear();
    last_ = -1;
    clock_.start();
    timer_.start();
  }
  void Stop() { timer_.stop(); }
  void Print(const char* phase) {
    std::vector<double> g = gaps_;
    std::sort(g.begin(), g.end());
    if (g.empty()) return;
    std::printf("%-26s ticks %6zu   late by: median %6.2f ms   99%% %6.2f ms   max %7.2f ms\n", phase,
                g.size(), g[g.size() / 2], g[g.size() * 99 / 100], g.back());
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
  std::vector<double> gaps_;
};

bool WaitUntil(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void Pause(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Clicks through every picture of the list, quickly (one click every 40 ms, as a person holding
// the pointer over the list and clicking on) and then one by one, waiting for each, in both modes.
int PreviewRun(const QString& folder, QTemporaryDir& work) {
  QImage big(10000, 10000, QImage::Format_RGB32);
  for (int y = 0; y < big.height(); ++y)
    for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
  big.save(folder + "/generated-100mpx.jpg", "JPEG", 80);
  big = QImage(16000, 12000, QImage::Format_RGB32);
  big.fill(qRgb(40, 90, 160));
  big.save(folder + "/generated-16000x12000.png", "PNG");
  big = QImage();

  TfrmMain window(work.filePath("Vorlanta.ini"));
  window.resize(1200, 800);
  window.show();
  window.ShellTreeView1->SelectFolder(folder);
  if (!WaitUntil(
          [&] {
            return window.listModel->Folder() == QDir::cleanPath(folder) && window.listModel->rowCount() > 0;
          },
          60)) {
    std::fprintf(stderr, "the file list did not fill\n");
    return 1;
  }
  const int rows = window.listModel->rowCount();
  PreviewPane& pane = *window.Panel1;
  LatenessProbe probe;
  QElapsedTimer clock;
  for (QRadioButton* mode : {pane.RbImage, pane.RbWeb}) {
    mode->click();
    WaitUntil([&] { return !pane.Busy(); }, 60);
    const char* name = mode == pane.RbImage ? "stretched" : "actual size";
    for (int pass = 0; pass < 2; ++pass) {
      probe.Start();
      clock.start();
      for (int row = 0; row < rows; ++row) {
        window.ShellListView1->setCurrentIndex(window.listModel->index(row, 0));
        window.ShellListView1Click();
        if (pass == 0)
          Pause(40);
        else
          WaitUntil([&] { return !pane.Busy(); }, 60);
      }
      WaitUntil([&] { return !pane.Busy(); }, 60);
      probe.Stop();
      char phase[80];
      std::snprintf(phase, sizeof phase, "%s, %s clicks", name, pass == 0 ? "quick" : "waited");
      probe.Print(phase);
      std::printf("%-26s %d pictures in %.2f s\n", "", rows, clock.elapsed() / 1000.0);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SetUpApplication(app, vorlanta::settings::Language::Chinese);
  const QStringList args = app.arguments();
  if (args.contains("--preview")) {
    QTemporaryDir work;
    const int at = args.indexOf("--preview");
    const QString from = args.size() > at + 1 ? args[at + 1] : QString();
    const QString folder = work.filePath("pics");
    QDir().mkpath(folder);
    if (!from.isEmpty())
      for (const QString& name : QDir(from).entryList(QDir::Files))
        QFile::copy(from + "/" + name, folder + "/" + name);
    return PreviewRun(folder, work);
  }
  const int count = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 2000;
  const bool fast = args.contains("--fast");

  QTemporaryDir work;
  const QString source = work.filePath("pics"), output = work.filePath("out");
  QDir().mkpath(source);
  for (int i = 0; i < count; ++i) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(i * 7 % 360, 160, 200));
    picture.save(QString("%1/p%2.jpg").arg(source).arg(i, 5, 10, QChar('0')), "JPEG", 85);
  }

  TfrmMain window(work.filePath("Vorlanta.ini"));
  window.show();
  LatenessProbe probe;
  probe.Start();
  QElapsedTimer clock;
  clock.start();
  window.ShellTreeView1->SelectFolder(source);
  if (!WaitUntil([&] { return window.listModel->Entries().size() == count; }, 120)) {
    std::fprintf(stderr, "the file list did not fill\n");
    return 1;
  }
  std::printf("file list of %d pictures filled in %.2f s\n", count, clock.elapsed() / 1000.0);
  probe.Print("while the list fills");

  PercentTab& tab = *window.TabSheet1;
  Child<LabeledEdit>(&tab, "lbEdtRWidth")->setText("50");
  Child<LabeledEdit>(&tab, "lbEdtSavePath")->setText(output);
  (fast ? Child<QRadioButton>(&tab, "Rb1") : Child<QRadioButton>(&tab, "Rb1X"))->setChecked(true);
  // Answers "create the folder?" and the final message; the probe keeps running meanwhile.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      QAbstractButton* button = box->button(QMessageBox::Yes);
      if (!button) button = box->button(QMessageBox::Ok);
      if (button) button->click();
    }
  });
  answer.start();
  probe.Start();
  clock.restart();
  Child<QPushButton>(&tab, "BtnPercent")->click();
  if (!WaitUntil([&] { return !window.JobRunning(); }, 600)) {
    std::fprintf(stderr, "the job did not end\n");
    return 1;
  }
  probe.Stop();
  const double seconds = clock.elapsed() / 1000.0;
  const int lines = Child<QPlainTextEdit>(&tab, "Memo1")->document()->blockCount();
  std::printf("percent job (%s) of %d pictures: %.2f s, %d result lines\n", fast ? "fast" : "high quality",
              count, seconds, lines);
  probe.Print("while the job runs");
  return lines == count ? 0 : 1;
}
