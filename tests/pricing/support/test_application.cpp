// The QApplication shared by the widget tests of one binary: created on first
// use and destroyed when the test program tears its environment down, before
// static destruction, which Qt does not survive.
#include "support/test_application.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "../../support/private_runtime.h"
#include <cstdlib>

namespace pricing::testing {

namespace {

QApplication* application = nullptr;

class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete application;
    application = nullptr;
  }
};

[[maybe_unused]] const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

QApplication& testApplication() {
  static int argumentCount = 1;
  static char programName[] = "pricing-test";
  static char* arguments[] = {programName, nullptr};
  if (application == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    precificacao_test::usePrivateRuntimeFolder();
    application = new QApplication(argumentCount, arguments);
  }
  return *application;
}

}  // namespace pricing::testing
