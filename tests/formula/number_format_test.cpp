// The number texts of the user's format: literals read exactly, and numbers
// read and written with either separator (the 15-digit view itself is tested
// in tests/base).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include "formula/number_text.h"
#include "formula/workbook.h"

namespace {

using formula::NumberFormat;

// Point decimal mark with comma grouping.
constexpr NumberFormat kEnglish{U'.', U','};
// Comma decimal mark with point grouping, the reverse of kEnglish.
constexpr NumberFormat kBrazilian{U',', U'.'};

// Each sample is a literal of 1 to 18 digits. It has a point at a random position: position 0
// gives ".123" from "123", and position equal to the digit count gives no point. About one sample
// in eight also gets an exponent. The engine's value must equal std::from_chars, which rounds
// correctly, so a literal may not drift through digit-by-digit arithmetic. The fixed seed 7
// repeats the same samples on every run.
TEST(FormulaLiterals, ReadExactlyAsTheStandardConversion) {
  std::mt19937_64 generator(7);
  formula::Workbook workbook;
  for (int sample = 0; sample < 20000; ++sample) {
    const int digits = 1 + static_cast<int>(generator() % 18);
    std::string literal;
    for (int index = 0; index < digits; ++index) literal.push_back(static_cast<char>('0' + generator() % 10));
    const int point = static_cast<int>(generator() % (digits + 1));
    if (point < digits) literal.insert(static_cast<std::size_t>(point), ".");
    // The remainder 0..39 minus 20 gives exponents from -20 to 19.
    if (generator() % 8 == 0) literal += "e" + std::to_string(static_cast<int>(generator() % 40) - 20);
    double expected = 0;
    std::from_chars(literal.data(), literal.data() + literal.size(), expected);
    // The default workbook reads '.' as the decimal mark, and each write replaces the previous
    // formula in the same cell.
    workbook.setCellFormula(0, 0, 0, literal);
    workbook.recalculate();
    EXPECT_EQ(workbook.cellValue(0, 0, 0).number, expected) << literal;
  }
}

struct FormatCase {
  double value;
  const char* english;
  const char* brazilian;
};

class GeneralNumberTest : public testing::TestWithParam<FormatCase> {};

// Values show up to 15 significant digits. 0.1+0.2 therefore shows as 0.3, and the 15-digit
// 123456789012345 stays plain while 1e15, which needs 16, turns to E notation. 1e-9 stays plain
// but -1.25e-10 does not. Only the decimal mark changes between the two formats.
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

// nullopt means the text is not a number in that format. "1,23" is 1.23 with a decimal comma, but
// the comma cannot be an English group mark before only two digits. "1e999" overflows to nullopt.
// For "-0", == on the optionals treats -0.0 and 0.0 as equal.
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
