// Vorlanta: the window. VORLANTA_SCREENSHOTS=<folder> saves one picture of the window per tab
// there and ends (scripts/screenshots.sh).
#include <QApplication>
#include <QDir>
#include <QTimer>

#include "AppSetup.h"
#include "PageControl.h"
#include "UnitMain.h"

namespace {

void SaveScreenshots(vorlanta::gui::TfrmMain& window, const QString& folder) {
  QDir().mkpath(folder);
  for (int i = 0; i < window.PageControl1->count(); ++i) {
    window.PageControl1->SetActivePageIndex(i);
    QCoreApplication::processEvents();
    window.grab().save(QDir(folder).filePath(QStringLiteral("tab%1.png").arg(i)));
  }
  // A narrow window: the tab strip wraps into rows.
  window.PageControl1->SetActivePageIndex(0);
  window.resize(560, window.height());
  QCoreApplication::processEvents();
  window.grab().save(QDir(folder).filePath(QStringLiteral("narrow.png")));
}

}  // namespace

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  vorlanta::gui::SetUpApplication(app);
  vorlanta::gui::TfrmMain window(vorlanta::gui::TfrmMain::DefaultIniPath());
  window.ShowCentred();
  const QString shots = qEnvironmentVariable("VORLANTA_SCREENSHOTS");
  if (!shots.isEmpty()) {
    QTimer::singleShot(1500, &window, [&window, shots] {
      SaveScreenshots(window, shots);
      QCoreApplication::exit(0);
    });
  }
  return app.exec();
}
