// Vorlanta: the window.
#include <QApplication>

#include "AppSetup.h"
#include "UnitMain.h"

int main(int argc, char** argv) {
  vorlanta::gui::Application app(argc, argv);
  vorlanta::gui::SetUpApplication(app);
  vorlanta::gui::TfrmMain window(vorlanta::gui::TfrmMain::DefaultIniPath());
  window.ShowCentred();
  return app.exec();
}
