// The one QApplication of the bench-pricing program, offscreen, made by the
// program's main (bench_main.cpp) before the first benchmark and destroyed
// when the benchmarks are done, while Qt's own globals still exist: a
// QApplication left to the static destructors crashes in Qt's input-device
// cleanup at exit.
#pragma once

#include <QApplication>

namespace pricingbench {

inline QApplication& application() { return *static_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace pricingbench
