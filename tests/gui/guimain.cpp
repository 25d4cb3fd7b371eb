// GUI test entry point: a QApplication on the offscreen platform, set up as the program sets it up.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/AppSetup.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vorlanta::gui::SetUpApplication(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
