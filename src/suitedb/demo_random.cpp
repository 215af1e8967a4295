// Rounded amounts of the demo generator's randomness; see demo_random.h.
#include "suitedb/demo_random.h"

#include <cmath>

namespace suitedb {

double DemoRandom::amount(double low, double high, int decimals) {
  static constexpr double scales[] = {1, 10, 100, 1000, 10000};
  const double scale = decimals >= 0 && decimals <= 4 ? scales[decimals] : std::pow(10.0, decimals);
  return std::round((low + unit() * (high - low)) * scale) / scale;
}

}  // namespace suitedb
