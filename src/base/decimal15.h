// Arithmetic on the value a spreadsheet shows: a double taken to 15
// significant decimal digits. Comparisons, rounding and truncation of the
// engine see that value, so that 21.9/0.2 rounds to 110 and 0.1+0.2 equals
// 0.3, as the users see them on screen.
#pragma once

#include <cstdint>

namespace base {

// ±mantissa × 10^exponent with a mantissa of exactly 15 digits (or 0).
struct Decimal15 {
  std::int64_t mantissa = 0;
  int exponent = 0;
  bool negative = false;
};

// The largest power of ten an int64 holds, and 10^exponent for 0 <= exponent
// <= kLargestIntegerPowerOfTen.
inline constexpr int kLargestIntegerPowerOfTen = 18;
std::int64_t integerPowerOfTen(int exponent);

// The 15-digit decimal nearest to a finite value.
Decimal15 toDecimal15(double value);
// The double nearest to ±mantissa × 10^exponent (any mantissa below 2^53).
double fromDecimal(std::int64_t mantissa, int exponent, bool negative);
// The value as shown: the double nearest to its 15-digit decimal.
double round15(double value);
// -1, 0 or 1 comparing the 15-digit values.
int compare15(double left, double right);
// a + b, but 0 when the operands cancel at 15 digits (0.06-0.01-0.05 is 0).
double addShown(double left, double right);

enum class RoundingMode : std::uint8_t {
  HalfAwayFromZero,  // ROUND
  AwayFromZero,      // ROUNDUP
  TowardZero,        // ROUNDDOWN, TRUNC
};

// The 15-digit value rounded to `digits` decimal places (negative digits
// round to tens, hundreds, ...). `digits` is an integer already.
double roundShown(double value, int digits, RoundingMode mode);
// The largest integer not above the 15-digit value (INT).
double floorShown(double value);
// The smallest integer not below the 15-digit value.
double ceilShown(double value);

}  // namespace base
