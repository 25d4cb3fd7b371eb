// Pictures of the main window for people to look at: one per tab and one of a narrow window, where
// the tab strip wraps. Run by scripts/screenshots.sh under Xvfb; not a test of its own.
// Usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE [zh|en] (default: the settings file's or locale's)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "app/AppSetup.h"
#include "app/PageControl.h"
#include "app/UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"

namespace {

void Settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  const QStringList args = app.arguments();
  const std::optional<vorlanta::settings::Language> language =
      args.size() == 4 ? vorlanta::settings::ParseLanguage(args[3]) : std::nullopt;
  if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && !language)) {
    std::fputs("usage: gui_screenshots OUTPUT_FOLDER SETTINGS_FILE [zh|en]\n", stderr);
    return 2;
  }
  vorlanta::gui::SetUpApplication(
      app, language ? *language : vorlanta::settings::ChosenLanguage(vorlanta::settings::IniFile(args[2])));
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
