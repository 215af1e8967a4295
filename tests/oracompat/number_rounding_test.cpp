// ROUND, TRUNC and the 15-digit form of a sum answer most values in binary
// arithmetic; these tests hold them to the decimal definition (take the
// value at 15 significant digits, then cut the decimal digits) on values
// that sit on, near and far from every boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "oracompat/number_text.h"

namespace {

// The definition, on text: printf's exact expansion at 15 significant
// digits, then the digits cut (and a half rounded up) by hand.
double byDigits(double value, int places, bool roundHalfUp) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  std::string digits(1, text[0]);
  digits += std::string(text + 2, text + 16);
  const int exponent = std::atoi(text + 17) + 1;  // |value| = 0.digits * 10^exponent
  const int keep = exponent + places;
  if (keep >= 15) return value;  // no digit to cut
  if (keep < 0) return 0.0;
  std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
  int shift = 0;
  if (roundHalfUp && digits[static_cast<std::size_t>(keep)] >= '5') {
    int position = keep - 1;
    while (position >= 0 && kept[static_cast<std::size_t>(position)] == '9') kept[static_cast<std::size_t>(position--)] = '0';
    if (position < 0) {
      kept.insert(kept.begin(), '1');
      shift = 1;
    } else {
      ++kept[static_cast<std::size_t>(position)];
    }
  }
  if (kept.empty()) return 0.0;
  const std::string number = (value < 0 ? "-0." : "0.") + kept + "e" + std::to_string(exponent + shift);
  return std::strtod(number.c_str(), nullptr);
}

double fifteenDigits(double value) {
  if (!std::isfinite(value)) return value;
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", value);
  return std::strtod(text, nullptr);
}

// Same double, and the same sign of zero.
void expectSame(double expected, double actual, const std::string& what) {
  EXPECT_TRUE(expected == actual && std::signbit(expected) == std::signbit(actual))
      << what << ": expected " << expected << " got " << actual;
}

TEST(NumberRounding, KnownValues) {
  struct Case {
    double value;
    int places;
    double rounded;
    double truncated;
  };
  const std::vector<Case> cases = {
      {2.675, 2, 2.68, 2.67},              // binary value lies below the half
      {45.80915, 4, 45.8092, 45.8091},     // a weighted average exactly half-way
      {-45.80915, 4, -45.8092, -45.8091},  // halves away from zero
      {1.005, 2, 1.01, 1.0},
      {0.285, 2, 0.29, 0.28},
      {1234.5, 0, 1235, 1234},
      {0.00004, 4, 0.0, 0.0},
      {-0.00004, 4, 0.0, 0.0},
      {0.00005, 4, 0.0001, 0.0},
      {9.99995, 4, 10.0, 9.9999},
      {0.29999999999999999, 1, 0.3, 0.3},  // 15 digits make it 0.3 before the cut
      {1234.5678, -2, 1200, 1200},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.value) + " at " + std::to_string(c.places);
    expectSame(c.rounded, oracompat::roundDecimal(c.value, c.places), "round " + what);
    expectSame(c.truncated, oracompat::truncateDecimal(c.value, c.places), "trunc " + what);
  }
}

TEST(NumberRounding, AgreesWithTheDecimalDefinition) {
  std::mt19937_64 random(20261215);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) {
    const int decimals = static_cast<int>(random() % 8);
    const double whole = static_cast<double>(random() % 100000000);
    switch (i % 4) {
      case 0:  // a decimal of a few places, as prices and weights are
        values.push_back(whole / std::pow(10.0, decimals));
        break;
      case 1:  // exactly half-way at some place
        values.push_back((whole + 0.5) / std::pow(10.0, decimals));
        break;
      case 2:  // a quotient, as averages and margins are
        values.push_back(whole / static_cast<double>(random() % 997 + 1) / std::pow(10.0, decimals));
        break;
      default:  // any magnitude
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 120));
    }
    if (random() % 2 == 0) values.back() = -values.back();
  }
  for (const double value : values) {
    expectSame(fifteenDigits(value), oracompat::significantDigits(value), "15 digits of " + std::to_string(value));
    for (const int places : {-1, 0, 1, 2, 4, 6}) {
      const std::string what = std::to_string(value) + " at " + std::to_string(places);
      expectSame(byDigits(value, places, true), oracompat::roundDecimal(value, places), "round " + what);
      expectSame(byDigits(value, places, false), oracompat::truncateDecimal(value, places), "trunc " + what);
    }
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
