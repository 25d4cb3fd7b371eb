// GUI test entry point: a QApplication on the offscreen platform, set up as the program sets it up.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppSetup.h"
#include "support/UserFolders.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The tests check the program's Chinese texts: a Chinese locale for this process and the programs
  // it starts, unless VORLANTA_TEST_LANGUAGE=locale keeps the one it was given.
  if (qgetenv("VORLANTA_TEST_LANGUAGE") != "locale") qputenv("LC_ALL", "zh_CN.UTF-8");
  const vorlanta::testing::PrivateUserFolders folders;
  QApplication app(argc, argv);
  vorlanta::gui::SetUpApplication(app, vorlanta::settings::LocaleLanguage(QLocale::system()));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
