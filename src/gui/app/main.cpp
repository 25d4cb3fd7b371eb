// Vorlanta: the window.
#include <QApplication>

#include "AppSetup.h"
#include "UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  const QString iniPath = vorlanta::gui::TfrmMain::DefaultIniPath();
  vorlanta::gui::SetUpApplication(app,
                                  vorlanta::settings::ChosenLanguage(vorlanta::settings::IniFile(iniPath)));
  vorlanta::gui::TfrmMain window(iniPath);
  window.ShowCentred();
  return app.exec();
}
