// 15-digit decimal view of doubles. The common path scales in long double,
// whose 64-bit mantissa holds the powers of ten up to 10^27 exactly; when the
// scaled value lies too close to a rounding boundary to trust that, the exact
// shortest-digit conversion of the standard library decides.
#include "base/decimal15.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace base {

namespace {

// Indexed by exponent: kLongPowersOfTen[n] is 10^n.
constexpr long double kLongPowersOfTen[] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
// Largest index of the long double table used as an exact factor.
constexpr int kExactLongPowers = 27;

// In double, every entry up to 10^22 is exact.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kExactPowers = 22;

// 10^0 through 10^18, indexed by exponent.
constexpr std::int64_t kIntegerPowersOfTen[] = {1,
                                                10,
                                                100,
                                                1000,
                                                10000,
                                                100000,
                                                1000000,
                                                10000000,
                                                100000000,
                                                1000000000,
                                                10000000000,
                                                100000000000,
                                                1000000000000,
                                                10000000000000,
                                                100000000000000,
                                                1000000000000000,
                                                10000000000000000,
                                                100000000000000000,
                                                1000000000000000000};
static_assert(std::size(kIntegerPowersOfTen) == kLargestIntegerPowerOfTen + 1);

// A scaled value in [kSmallestMantissa, kMantissaLimit) rounds to a 15-digit integer:
// 99999999999999.5 rounds up to 100000000000000, the smallest one.
constexpr long double kSmallestMantissa = 99999999999999.5L;
constexpr long double kMantissaLimit = 999999999999999.5L;
// The long double product is within 2^-14 of the exact one below 10^15.
constexpr long double kBoundaryMargin = 1e-3L;

// Prints 15 significant digits ("1.00000000000000e-01" for 0.1), gathers the digits while skipping
// the point, then shifts the exponent by 14 because the mantissa is read as an integer:
// 100000000000000 × 10^-15.
Decimal15 exactDecimal(double magnitude, bool negative) {
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
  Decimal15 result;
  result.negative = negative;
  const char* cursor = buffer;
  for (; cursor != written.ptr && *cursor != 'e'; ++cursor) {
    if (*cursor >= '0' && *cursor <= '9') result.mantissa = result.mantissa * 10 + (*cursor - '0');
  }
  int exponent = 0;
  // Skips a '+' after the 'e', which from_chars does not accept; a '-' is left for it to parse.
  if (cursor != written.ptr) std::from_chars(cursor + (cursor[1] == '+' ? 2 : 1), written.ptr, exponent);
  result.exponent = exponent - 14;
  return result;
}

}  // namespace

std::int64_t integerPowerOfTen(int exponent) { return kIntegerPowersOfTen[exponent]; }

Decimal15 toDecimal15(double value) {
  // Zero, infinities and NaN all give the default mantissa 0.
  if (value == 0.0 || !std::isfinite(value)) return {};
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  // The binary exponent as frexp gives it, read from the bits; subnormal
  // numbers (exponent field 0) take the exact path below.
  const auto exponentField = static_cast<int>((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF);
  if (exponentField == 0) return exactDecimal(magnitude, negative);
  // The frexp exponent: the magnitude lies in [2^(e-1), 2^e).
  const int binaryExponent = exponentField - 1022;
  // floor(log10(2^(binaryExponent - 1))), off by at most one from the value's
  // decimal exponent; the loop below corrects it. 78913 / 2^18 ~ log10(2).
  int decimalExponent = ((binaryExponent - 1) * 78913) >> 18;
  // Each pass moves the estimate by one decimal place when the scaled value falls outside the
  // 15-digit range; after three passes the exact path decides.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Scales the value to 15 integer digits: 1.5 has binaryExponent 1 and decimalExponent 0, so
    // scale 14 gives 150000000000000.
    const int scale = 14 - decimalExponent;
    long double scaled = 0;
    if (scale >= 0 && scale <= kExactLongPowers) {
      scaled = static_cast<long double>(magnitude) * kLongPowersOfTen[scale];
    } else if (scale < 0 && -scale <= kExactLongPowers) {
      scaled = static_cast<long double>(magnitude) / kLongPowersOfTen[-scale];
    } else {
      // The power lies outside the table, so the exact path takes over.
      break;
    }
    if (scaled >= kMantissaLimit) {
      ++decimalExponent;
      continue;
    }
    if (scaled < kSmallestMantissa) {
      --decimalExponent;
      continue;
    }
    // scaled is positive and below 10^15: truncation is the floor.
    const auto whole = static_cast<std::int64_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(whole);
    // Falls back near a half, where the rounding direction is in doubt, and within one of either
    // range edge, where rounding could give 14 or 16 digits.
    if (std::fabs(fraction - 0.5L) < kBoundaryMargin || scaled > kMantissaLimit - 1 ||
        scaled < kSmallestMantissa + 1) {
      break;
    }
    Decimal15 result;
    // Rounds to nearest; fractions close to 0.5 were already sent to the exact path.
    result.mantissa = whole + (fraction > 0.5L ? 1 : 0);
    result.exponent = decimalExponent - 14;
    result.negative = negative;
    return result;
  }
  return exactDecimal(magnitude, negative);
}

double fromDecimal(std::int64_t mantissa, int exponent, bool negative) {
  if (mantissa == 0) return 0.0;
  double result = 0;
  // Both operands are exact (mantissa below 2^53, power at most 10^22), so the one IEEE multiply
  // or divide is correctly rounded.
  if (exponent >= 0 && exponent <= kExactPowers) {
    result = static_cast<double>(mantissa) * kPowersOfTen[exponent];
  } else if (exponent < 0 && -exponent <= kExactPowers) {
    result = static_cast<double>(mantissa) / kPowersOfTen[-exponent];
  } else {
    // Builds "mantissa" + "e" + "exponent" as text; from_chars parses it with correct rounding. An
    // int64 with its sign fits in the first 24 bytes.
    char buffer[48];
    auto written = std::to_chars(buffer, buffer + 24, mantissa);
    char* exponentStart = written.ptr;
    *exponentStart++ = 'e';
    written = std::to_chars(exponentStart, buffer + sizeof buffer, exponent);
    // from_chars leaves result untouched when out of range, so overflow is set to infinity and
    // underflow to 0 here.
    if (std::from_chars(buffer, written.ptr, result).ec == std::errc::result_out_of_range) {
      result = exponent > 0 ? HUGE_VAL : 0.0;
    }
  }
  return negative ? -result : result;
}

double round15(double value) {
  // Infinities and NaN pass through unchanged; toDecimal15 would turn them into 0.
  if (!std::isfinite(value)) return value;
  const Decimal15 decimal = toDecimal15(value);
  return fromDecimal(decimal.mantissa, decimal.exponent, decimal.negative);
}

int compare15(double left, double right) {
  if (left == right) return 0;
  const double difference = std::fabs(left - right);
  const double larger = std::fmax(std::fabs(left), std::fabs(right));
  // Values differing by more than 1e-13 of the larger magnitude are compared as they are; only
  // closer pairs are rounded, so 0.1+0.2 and 0.3 both show 0.3 and compare equal.
  if (difference > larger * 1e-13) return left < right ? -1 : 1;
  const double shownLeft = round15(left);
  const double shownRight = round15(right);
  if (shownLeft == shownRight) return 0;
  return shownLeft < shownRight ? -1 : 1;
}

double addShown(double left, double right) {
  const double sum = left + right;
  if (sum == 0.0) return 0.0;
  // A sum that is not tiny next to left is returned unchanged; rounding only decides near-total
  // cancellation.
  if (std::fabs(sum) > std::fabs(left) * 1e-13) return sum;
  return round15(left) == -round15(right) ? 0.0 : sum;
}

double roundShown(double value, int digits, RoundingMode mode) {
  const Decimal15 decimal = toDecimal15(value);
  if (decimal.mantissa == 0) return 0.0;
  // Digits of the mantissa below 10^-digits.
  const long long dropped = -static_cast<long long>(digits) - decimal.exponent;
  // No digit lies below the requested place, so the value is already rounded.
  if (dropped <= 0) return value;
  std::int64_t kept = 0;
  bool roundUp = false;
  // With more than 15 dropped, every digit lies below a tenth of the unit: half rounding gives 0,
  // rounding away gives one unit.
  if (dropped > 15) {
    roundUp = mode == RoundingMode::AwayFromZero;
  } else {
    const std::int64_t divisor = kIntegerPowersOfTen[dropped];
    kept = decimal.mantissa / divisor;
    const std::int64_t remainder = decimal.mantissa % divisor;
    switch (mode) {
      case RoundingMode::HalfAwayFromZero:
        // In the 2.345 example the remainder 500000000000 is exactly half of 10^12, so 234 becomes
        // 235 and the result is 2.35.
        roundUp = remainder * 2 >= divisor;
        break;
      case RoundingMode::AwayFromZero:
        roundUp = remainder != 0;
        break;
      case RoundingMode::TowardZero:
        break;
    }
  }
  if (roundUp) ++kept;
  if (kept == 0) return 0.0;
  // kept is in units of 10^-digits: 1234 to -2 digits keeps 12, and fromDecimal(12, 2) gives 1200.
  return fromDecimal(kept, -digits, decimal.negative);
}

double floorShown(double value) {
  // -2.5 rounds away from zero to -3, 2.5 toward zero to 2; both are the floor.
  return roundShown(value, 0, value < 0 ? RoundingMode::AwayFromZero : RoundingMode::TowardZero);
}

double ceilShown(double value) {
  // Mirror of floorShown: -2.5 gives -2 and 2.5 gives 3.
  return roundShown(value, 0, value < 0 ? RoundingMode::TowardZero : RoundingMode::AwayFromZero);
}

}  // namespace base
