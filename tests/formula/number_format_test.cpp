// The 15-digit view of numbers and the number texts of the user's format:
// the fast decimal conversion against the exact one, rounding, comparisons,
// and reading and writing numbers with either separator.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "formula/decimal15.h"
#include "formula/number_text.h"
#include "formula/workbook.h"

namespace {

using formula::NumberFormat;

constexpr NumberFormat kEnglish{U'.', U','};
constexpr NumberFormat kBrazilian{U',', U'.'};

// The exact 15-digit decimal, from the standard library's correctly rounded
// conversion.
formula::Decimal15 exact(double value) {
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::scientific, 14);
  formula::Decimal15 decimal;
  decimal.negative = value < 0;
  const char* cursor = buffer;
  for (; *cursor != 'e'; ++cursor) {
    if (*cursor != '.') decimal.mantissa = decimal.mantissa * 10 + (*cursor - '0');
  }
  int exponent = 0;
  std::from_chars(cursor + (cursor[1] == '+' ? 2 : 1), written.ptr, exponent);
  decimal.exponent = exponent - 14;
  return decimal;
}

void expectExact(double value) {
  const formula::Decimal15 fast = formula::toDecimal15(value);
  const formula::Decimal15 reference = exact(value);
  EXPECT_EQ(fast.mantissa, reference.mantissa) << value;
  EXPECT_EQ(fast.exponent, reference.exponent) << value;
  EXPECT_EQ(fast.negative, reference.negative) << value;
}

TEST(Decimal15, FastConversionAgreesWithTheExactOne) {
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
    expectExact(std::nextafter(cents / 100.0 + 0.005, 0.0));
  }
  for (const double value : {1e-320, 5e-324, 1.7976931348623157e308, 999999999999999.5, 99999999999999.95,
                             0.30000000000000004, 109.49999999999999, 1e23, 1e-5}) {
    expectExact(value);
    expectExact(-value);
  }
}

TEST(FormulaLiterals, ReadExactlyAsTheStandardConversion) {
  std::mt19937_64 generator(7);
  formula::Workbook workbook;
  for (int sample = 0; sample < 20000; ++sample) {
    const int digits = 1 + static_cast<int>(generator() % 18);
    std::string literal;
    for (int index = 0; index < digits; ++index) literal.push_back(static_cast<char>('0' + generator() % 10));
    const int point = static_cast<int>(generator() % (digits + 1));
    if (point < digits) literal.insert(static_cast<std::size_t>(point), ".");
    if (generator() % 8 == 0) literal += "e" + std::to_string(static_cast<int>(generator() % 40) - 20);
    double expected = 0;
    std::from_chars(literal.data(), literal.data() + literal.size(), expected);
    workbook.setCellFormula(0, 0, 0, literal);
    workbook.recalculate();
    EXPECT_EQ(workbook.cellValue(0, 0, 0).number, expected) << literal;
  }
}

struct RoundCase {
  double value;
  int digits;
  formula::RoundingMode mode;
  double expected;
};

class RoundShownTest : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundShownTest, RoundsTheShownValue) {
  const RoundCase& round = GetParam();
  EXPECT_EQ(formula::roundShown(round.value, round.digits, round.mode), round.expected)
      << round.value << " to " << round.digits;
}

using Mode = formula::RoundingMode;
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

TEST(Decimal15, ComparisonsAndSumsSeeFifteenDigits) {
  EXPECT_EQ(formula::compare15(0.1 + 0.2, 0.3), 0);
  EXPECT_EQ(formula::compare15(1.0 - 0.9, 0.1), 0);
  EXPECT_EQ(formula::compare15(1.00000000000001, 1.0), 1);
  EXPECT_EQ(formula::compare15(-2.0, 1.0), -1);
  EXPECT_EQ(formula::addShown(0.06 - 0.01, -0.05), 0.0);
  EXPECT_EQ(formula::addShown(1.0, -1.0), 0.0);
  EXPECT_NE(formula::addShown(1.00000000000001, -1.0), 0.0);
  EXPECT_EQ(formula::floorShown(-(0.1 + 0.2) / 0.1), -3.0);
  EXPECT_EQ(formula::ceilShown((0.1 + 0.2) / 0.1), 3.0);
}

struct FormatCase {
  double value;
  const char* english;
  const char* brazilian;
};

class GeneralNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(GeneralNumberTest, ShowsFifteenDigitsInTheUsersFormat) {
  EXPECT_EQ(formula::generalNumberText(GetParam().value, kEnglish), GetParam().english);
  EXPECT_EQ(formula::generalNumberText(GetParam().value, kBrazilian), GetParam().brazilian);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralNumberTest,
    testing::Values(FormatCase{0.0, "0", "0"}, FormatCase{-1234.5, "-1234.5", "-1234,5"},
                    FormatCase{0.1 + 0.2, "0.3", "0,3"}, FormatCase{1.0 / 3.0, "0.333333333333333", "0,333333333333333"},
                    FormatCase{123456789012345.0, "123456789012345", "123456789012345"},
                    FormatCase{1e15, "1E+15", "1E+15"}, FormatCase{1e20, "1E+20", "1E+20"},
                    FormatCase{1.5e21, "1.5E+21", "1,5E+21"}, FormatCase{1e-9, "0.000000001", "0,000000001"},
                    FormatCase{-1.25e-10, "-1.25E-10", "-1,25E-10"}, FormatCase{1e100, "1E+100", "1E+100"}));

struct ParseCase {
  const char* text;
  std::optional<double> english;
  std::optional<double> brazilian;
};

class ParseNumberTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, ReadsNumbersInTheUsersFormat) {
  EXPECT_EQ(formula::parseNumberText(GetParam().text, kEnglish), GetParam().english) << GetParam().text;
  EXPECT_EQ(formula::parseNumberText(GetParam().text, kBrazilian), GetParam().brazilian) << GetParam().text;
}

constexpr std::optional<double> kNone;
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    testing::Values(ParseCase{"12", 12.0, 12.0}, ParseCase{"12.5", 12.5, kNone}, ParseCase{"12,5", kNone, 12.5},
                    ParseCase{"1,234.5", 1234.5, kNone}, ParseCase{"1.234,5", kNone, 1234.5},
                    ParseCase{"1.234.567", kNone, 1234567.0}, ParseCase{"1,23", kNone, 1.23},
                    ParseCase{"12,34,567", kNone, kNone}, ParseCase{",5", kNone, 0.5}, ParseCase{".5", 0.5, kNone},
                    ParseCase{"  -7  ", -7.0, -7.0}, ParseCase{"+3", 3.0, 3.0}, ParseCase{"1e3", 1000.0, 1000.0},
                    ParseCase{"2.5E-1", 0.25, kNone}, ParseCase{"50%", 0.5, 0.5}, ParseCase{"", kNone, kNone},
                    ParseCase{" ", kNone, kNone}, ParseCase{"-", kNone, kNone}, ParseCase{"1e", kNone, kNone},
                    ParseCase{"--1", kNone, kNone}, ParseCase{"1 2", kNone, kNone}, ParseCase{"abc", kNone, kNone},
                    ParseCase{"1e999", kNone, kNone}, ParseCase{"-0", 0.0, 0.0}));

}  // namespace
