// Pictures of the main window for people to look at: one per tab and one of a narrow window, where
// the tab strip wraps. Run by scripts/screenshots.sh under Xvfb; not a test of its own.
// Usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/PageControl.h"
#include "app/UnitMain.h"

namespace {

void Settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  vorlanta::gui::SetUpApplication(app);
  const QStringList args = app.arguments();
  if (args.size() != 3) {
    std::fputs("usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE\n", stderr);
    return 2;
  }
  const QDir out(args[1]);
  QDir().mkpath(out.path());
  vorlanta::gui::TfrmMain window(args[2]);
  window.ShowCentred();
  Settle(1500);  // the folder tree reads its branches in the background
  auto save = [&](const QString& name) {
    Settle(100);
    if (!window.grab().save(out.filePath(name))) std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
  };
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    save(QStringLiteral("tab%1.png").arg(i));
  }
  window.PageControl1->SetActivePageIndex(0);
  window.resize(560, window.height());
  save(QStringLiteral("narrow.png"));
  return 0;
}
