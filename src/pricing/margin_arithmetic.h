// The price arithmetic of the worksheet: calculated price from a base and a
// margin, and the margin an adjusted price represents over the loaded base.
// Everything is evaluated in extended precision (long double) and handed back
// as the double the worksheet stores, so that results agree with the prices
// the analysts have always seen, to the last decimal.
//
//   calculatedPrice(100, 25)            -> 125
//   adjustedMargin(130, 100)            -> 30
//   adjustedMargin(1, 3)                -> -66.6667
//   adjustedMargin(anything, 0 or less) -> 0
#pragma once

namespace pricing {

// Multiplies by 10000, rounds to the nearest integer with halves to even and
// multiplies by 0.0001, all in extended precision.
long double roundToFourDecimals(long double value);

// base + (margin x base) / 100.
double calculatedPrice(long double base, long double marginPercent);

// (adjusted / loadedBase - 1) x 100 rounded to four decimals; 0 when the
// loaded base is 0 or negative, so a missing base never divides by zero.
double adjustedMargin(long double adjusted, long double loadedBase);

}  // namespace pricing
