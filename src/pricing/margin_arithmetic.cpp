// Extended-precision price arithmetic of the worksheet rows.
#include "pricing/margin_arithmetic.h"

#include <cfenv>
#include <cmath>

namespace pricing {

long double roundToFourDecimals(long double value) {
#ifdef __clang__
  // Clang otherwise assumes the default floating-point environment and may
  // move the arithmetic across the mode switches below (GCC keeps the order).
#pragma STDC FENV_ACCESS ON
#endif
  // rintl follows the current rounding mode; make sure it is the
  // round-half-to-even one whatever a caller left behind. (nearbyintl gives
  // the same value but saves and restores the whole floating-point
  // environment on each call, the larger part of a margin walk's time.)
  const int previousMode = std::fegetround();
  if (previousMode != FE_TONEAREST) {
    std::fesetround(FE_TONEAREST);
  }
  const long double rounded = std::rintl(value * 10000.0L) * 0.0001L;
  if (previousMode != FE_TONEAREST) {
    std::fesetround(previousMode);
  }
  return rounded;
}

double calculatedPrice(long double base, long double marginPercent) {
  return static_cast<double>(base + (marginPercent * base) / 100.0L);
}

double adjustedMargin(long double adjusted, long double loadedBase) {
  if (loadedBase <= 0.0L) {
    return 0.0;
  }
  return static_cast<double>(roundToFourDecimals((adjusted / loadedBase - 1.0L) * 100.0L));
}

}  // namespace pricing
