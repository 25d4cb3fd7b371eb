// Vorlanta: the window.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "AppSetup.h"
#include "UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  const QString iniPath = vorlanta::gui::TfrmMain::DefaultIniPath();
  // --lang chooses for this run only; the settings file's choice, else the locale's, otherwise.
  QStringList arguments = QCoreApplication::arguments();
  std::optional<vorlanta::settings::Language> chosen;
  if (!vorlanta::settings::TakeLanguageOption(arguments, chosen)) {
    vorlanta::settings::InstallTranslations(app, vorlanta::settings::LocaleLanguage(QLocale::system()));
    std::fprintf(stderr, "vorlanta: %s\n", qPrintable(vorlanta::settings::LanguageOptionError()));
    return 2;
  }
  vorlanta::gui::SetUpApplication(
      app, chosen ? *chosen : vorlanta::settings::ChosenLanguage(vorlanta::settings::IniFile(iniPath)));
  vorlanta::gui::TfrmMain window(iniPath);
  window.ShowCentred();
  return app.exec();
}
