// The price arithmetic of the worksheet rows: the worked examples, rounding
// of halves to even at the fourth decimal and the missing-base rules.
#include "pricing/margin_arithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace pricing {
namespace {

TEST(CalculatedPrice, AddsTheMarginOverTheBase) {
  struct Case {
    long double base;
    long double margin;
    double expected;
  };
  // The price is the base plus the margin's percent of the base. 100 with 25 gives 125, 100 with
  // -25 gives 75, and a base of 0 gives 0.
  for (const Case& example : {Case{100, 25, 125}, Case{100, -25, 75}, Case{0, 40, 0}, Case{12.5L, 0, 12.5},
                              Case{3, 33.3333L, static_cast<double>(3 + 33.3333L * 3 / 100)}}) {
    EXPECT_EQ(calculatedPrice(example.base, example.margin), example.expected)
        << "base " << static_cast<double>(example.base) << " margin " << static_cast<double>(example.margin);
  }
}

TEST(AdjustedMargin, DividesByTheLoadedBaseAndRoundsToFourDecimals) {
  struct Case {
    long double adjusted;
    long double base;
    double expected;
  };
  // The margin is (adjusted / base - 1) * 100, rounded to four decimals. 130 over 100 gives 30 and
  // 1 over 3 gives -66.6667. Bases of 0 and -2 give 0 instead of a quotient.
  for (const Case& example : {Case{130, 100, 30}, Case{1, 3, -66.6667}, Case{2, 3, -33.3333}, Case{125, 100, 25},
                              Case{0, 7, -100}, Case{50, 0, 0}, Case{50, -2, 0}}) {
    EXPECT_EQ(adjustedMargin(example.adjusted, example.base), example.expected)
        << static_cast<double>(example.adjusted) << " over " << static_cast<double>(example.base);
  }
}

TEST(RoundToFourDecimals, SendsHalvesToTheEvenNeighbour) {
  // Each value times 10000 is an exact half in extended precision.
  struct Case {
    long double value;
    long double expectedTenThousandths;
  };
  // 0.00015 scales to 1.5 and 0.00025 to 2.5, and both go to 2. 0.12345 scales to 1234.5 and stays
  // 1234, and 2.00005 scales to 20000.5 and stays 20000.
  for (const Case& example : {Case{0.00005L, 0}, Case{0.00015L, 2}, Case{0.00025L, 2}, Case{-0.00015L, -2},
                              Case{0.12345L, 1234}, Case{1.00025L, 10002}, Case{2.00005L, 20000}}) {
    EXPECT_EQ(roundToFourDecimals(example.value), example.expectedTenThousandths * 0.0001L)
        << static_cast<double>(example.value);
  }
  // This value is not a half: -66.66666… goes to the nearer -66.6667.
  EXPECT_EQ(static_cast<double>(roundToFourDecimals(-200.0L / 3)), -66.6667);
}

TEST(RoundToFourDecimals, IgnoresTheRoundingModeACallerLeftBehind) {
  // Rounding upward would turn 0.00001, a tenth of a ten-thousandth, into 0.0001. A result of 0
  // shows the function rounds to nearest anyway, and modeAfter shows it leaves the caller's mode
  // in place.
  std::fesetround(FE_UPWARD);
  const long double rounded = roundToFourDecimals(0.00001L);
  const int modeAfter = std::fegetround();
  // Puts round-to-nearest back before the checks, so later tests run in the default mode.
  std::fesetround(FE_TONEAREST);
  EXPECT_EQ(rounded, 0.0L);
  EXPECT_EQ(modeAfter, FE_UPWARD);
}

}  // namespace
}  // namespace pricing
