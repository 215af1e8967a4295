// Rounded amounts of the demo generator's randomness; see demo_random.h.
#include "suitedb/demo_random.h"

#include <cmath>

namespace suitedb {

double DemoRandom::amount(double low, double high, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round((low + unit() * (high - low)) * scale) / scale;
}

}  // namespace suitedb
