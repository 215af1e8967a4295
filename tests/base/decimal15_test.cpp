// The 15-digit view of doubles: the fast decimal conversion against the
// exact one, rounding of the shown value, comparisons and sums.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

#include "base/decimal15.h"

namespace {

// The exact 15-digit decimal, from the standard library's correctly rounded
// conversion.
base::Decimal15 exact(double value) {
  char buffer[40];
  // Scientific notation with precision 14 gives 15 significant digits, correctly rounded, in the
  // form d.dddddddddddddde±XX.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific, 14);
  base::Decimal15 decimal;
  decimal.negative = value < 0;
  const char* cursor = buffer;
  // Every character before 'e' except the point is a digit of the 15-digit integer mantissa.
  for (; *cursor != 'e'; ++cursor) {
    if (*cursor != '.') decimal.mantissa = decimal.mantissa * 10 + (*cursor - '0');
  }
  int exponent = 0;
  // The 'e' is skipped, and so is a '+', which from_chars does not accept; a '-' is left for
  // from_chars to read.
  std::from_chars(cursor + (cursor[1] == '+' ? 2 : 1), written.ptr, exponent);
  // The mantissa is an integer, so the printed exponent drops by 14: 1.5 prints as
  // 1.50000000000000e+00, giving mantissa 150000000000000 and exponent -14.
  decimal.exponent = exponent - 14;
  return decimal;
}

void expectExact(double value) {
  const base::Decimal15 fast = base::toDecimal15(value);
  const base::Decimal15 reference = exact(value);
  EXPECT_EQ(fast.mantissa, reference.mantissa) << value;
  EXPECT_EQ(fast.exponent, reference.exponent) << value;
  EXPECT_EQ(fast.negative, reference.negative) << value;
}

TEST(Decimal15, FastConversionAgreesWithTheExactOne) {
  // A fixed seed keeps the 200,000 random values, spread over magnitudes from about 1e-30 to 1e31,
  // the same on every run.
  std::mt19937_64 generator(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int sample = 0; sample < 200000; ++sample) {
    expectExact(mantissa(generator) * std::pow(10.0, exponent(generator)));
  }
  // Prices: cents and tenths of cents, and values next to halfway cases.
  for (int cents = 1; cents < 200000; cents += 7) {
    expectExact(cents / 100.0);
    expectExact(cents / 1000.0 * 1.1);
    // The double just below a value ending in half a cent probes rounding right next to a halfway
    // case.
    expectExact(std::nextafter(cents / 100.0 + 0.005, 0.0));
  }
  // Subnormals, the largest double, values that round at the fifteenth digit, and sums that carry
  // binary error; each is also checked negated.
  for (const double value : {1e-320, 5e-324, 1.7976931348623157e308, 999999999999999.5, 99999999999999.95,
                             0.30000000000000004, 109.49999999999999, 1e23, 1e-5}) {
    expectExact(value);
    expectExact(-value);
  }
}

struct RoundCase {
  double value;
  int digits;
  base::RoundingMode mode;
  double expected;
};

class RoundShownTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundShownTest, RoundsTheShownValue) {
  const RoundCase& round = GetParam();
  EXPECT_EQ(base::roundShown(round.value, round.digits, round.mode), round.expected)
      << round.value << " to " << round.digits;
}

using Mode = base::RoundingMode;
// Rounding goes by the 15-digit shown value: 21.9 / 0.2 shows as 109.5, so half away from zero
// gives 110, and 1.005 gives 1.01. Negative digits round to tens or hundreds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundShownTest,
    testing::Values(RoundCase{21.9 / 0.2, 0, Mode::HalfAwayFromZero, 110.0},
                    RoundCase{-21.9 / 0.2, 0, Mode::HalfAwayFromZero, -110.0},
                    RoundCase{0.1 + 0.2, 2, Mode::AwayFromZero, 0.3},
                    RoundCase{1.005, 2, Mode::HalfAwayFromZero, 1.01},
                    RoundCase{1234.5678, -2, Mode::HalfAwayFromZero, 1200.0},
                    RoundCase{5.0, -1, Mode::HalfAwayFromZero, 10.0},
                    RoundCase{0.004, 2, Mode::HalfAwayFromZero, 0.0},
                    RoundCase{0.004, 2, Mode::AwayFromZero, 0.01},
                    RoundCase{-0.004, 2, Mode::AwayFromZero, -0.01},
                    RoundCase{-3.7, 0, Mode::TowardZero, -3.0},
                    RoundCase{123.456, 5, Mode::HalfAwayFromZero, 123.456},
                    RoundCase{1e20 + 1, 0, Mode::HalfAwayFromZero, 1e20},
                    // The result is the double nearest to the decimal.
                    RoundCase{158.536585365853, 2, Mode::HalfAwayFromZero, 158.54}));

// Values that agree in 15 significant digits compare equal, while 1.00000000000001 differs in its
// fifteenth digit and compares greater.
TEST(Decimal15, ComparisonsAndSumsSeeFifteenDigits) {
  EXPECT_EQ(base::compare15(0.1 + 0.2, 0.3), 0);
  EXPECT_EQ(base::compare15(1.0 - 0.9, 0.1), 0);
  EXPECT_EQ(base::compare15(1.00000000000001, 1.0), 1);
  EXPECT_EQ(base::compare15(-2.0, 1.0), -1);
  EXPECT_EQ(base::addShown(0.06 - 0.01, -0.05), 0.0);
  EXPECT_EQ(base::addShown(1.0, -1.0), 0.0);
  EXPECT_NE(base::addShown(1.00000000000001, -1.0), 0.0);
  EXPECT_EQ(base::floorShown(-(0.1 + 0.2) / 0.1), -3.0);
  EXPECT_EQ(base::ceilShown((0.1 + 0.2) / 0.1), 3.0);
}

}  // namespace
