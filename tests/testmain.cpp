// Test entry point: a QGuiApplication (text drawing needs one) on the offscreen platform.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/UserFolders.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const vorlanta::testing::PrivateUserFolders folders;
  // The tests check the program's Chinese texts: a Chinese locale for this process and the programs
  // it starts, unless VORLANTA_TEST_LANGUAGE=locale keeps the one it was given.
  if (qgetenv("VORLANTA_TEST_LANGUAGE") != "locale") qputenv("LC_ALL", "zh_CN.UTF-8");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
