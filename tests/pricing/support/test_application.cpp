// Lazily created QApplication shared by the widget tests of one binary.
#include "support/test_application.h"

#include <QApplication>
#include <cstdlib>

namespace pricing::testing {

QApplication& testApplication() {
  static int argumentCount = 1;
  static char programName[] = "pricing-test";
  static char* arguments[] = {programName, nullptr};
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  }
  static QApplication application(argumentCount, arguments);
  return application;
}

}  // namespace pricing::testing
