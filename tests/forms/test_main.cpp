// The main of the screen framework's tests: widgets need a QApplication, and
// without a display the offscreen platform stands in (also when the test
// binary is only asked for its list of tests at build time).
#include <gtest/gtest.h>

#include <QApplication>

#include "../support/private_runtime.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  precificacao_test::usePrivateRuntimeFolder();
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
