// The one QApplication of the bench-pricing program, offscreen, created by
// whichever benchmark needs widgets first.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace pricingbench {

inline QApplication& application() {
  static int argumentCount = 1;
  static char name[] = "bench-pricing";
  static char* arguments[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication instance(argumentCount, arguments);
  return instance;
}

}  // namespace pricingbench
