// Exact decimals: prices must come in and go out without binary rounding.
#include <gtest/gtest.h>

#include <limits>

#include "dataaccess/decimal.h"
#include "dataaccess/errors.h"

namespace dataaccess {
namespace {

// units() is the value times 10000, so four decimals are held exactly. A fifth decimal of 5 rounds
// away from zero: 1.00005 gives 10001 and -1.00005 gives -10001. 1.000049999 stays 10000, and
// 0.99995 carries up to 10000.
TEST(DecimalTest, ParsesTextExactlyAndRoundsTheFifthDecimalAwayFromZero) {
  struct Case {
    const char* text;
    std::int64_t units;
  };
  const Case cases[] = {
      {"12.3456", 123456},   {"  -0.5 ", -5000},     {"7", 70000},          {".25", 2500},
      {"1.00005", 10001},    {"-1.00005", -10001},   {"1.000049999", 10000}, {"9999999999.9999", 99999999999999},
      {"+3.1", 31000},       {"0.99995", 10000},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(Decimal::parse(testCase.text).units(), testCase.units) << testCase.text;
  }
  // The second argument names the decimal separator: with ',' the text "12,5" reads as 125000
  // units, while with the default it is refused below.
  EXPECT_EQ(Decimal::parse("12,5", ',').units(), 125000);
}

TEST(DecimalTest, RefusesTextThatIsNotADecimal) {
  // Blank text, a second point, trailing letters, an exponent, a lone sign or point, the comma
  // under the default separator and digits past the unit range all throw.
  for (const char* text : {"", " ", "1.2.3", "12a", "1e5", "-", ".", "12,5", "99999999999999999999"}) {
    EXPECT_THROW(Decimal::parse(text), ConversionError) << text;
  }
}

// A double is taken through its shortest round-trip text, so 0.1 + 0.2 becomes 0.3 and 2.675 stays
// 2.675 rather than the binary value just below it. 0.00005 rounds up to one unit and 1e-300
// rounds to zero.
TEST(DecimalTest, TakesDoublesByTheirShortestDecimalText) {
  struct Case {
    double value;
    std::int64_t units;
  };
  const Case cases[] = {
      {12.3456, 123456},
      {0.1 + 0.2, 3000},         // 0.30000000000000004
      {1.0005, 10005},
      {2.675, 26750},
      {-19.99, -199900},
      {0.00005, 1},
      {1e-300, 0},
      {123456789.1234, 1234567891234},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(Decimal::fromDouble(testCase.value).units(), testCase.units) << testCase.value;
  }
  // NaN and values whose units would not fit, such as 1e20, throw instead of wrapping.
  EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), ConversionError);
  EXPECT_THROW(Decimal::fromDouble(1e20), ConversionError);
}

TEST(DecimalTest, GivesBackTheNearestDoubleAndShortestText) {
  for (const char* text : {"12.3456", "0.1", "9999999999.9999", "-0.0001", "1234.5"}) {
    Decimal decimal = Decimal::parse(text);
    EXPECT_EQ(decimal.toDouble(), std::stod(text)) << text;
    EXPECT_EQ(decimal.toString(), text);
  }
  // toString drops trailing zeros and writes the separator it is given.
  EXPECT_EQ(Decimal::parse("12.5000").toString(','), "12,5");
  EXPECT_EQ(Decimal::parse("-0.5").toString(), "-0.5");
  EXPECT_EQ(Decimal::parse("100").toString(), "100");
}

TEST(DecimalTest, AddsAndComparesExactly) {
  Decimal sum;
  // Ten additions of 0.1 land exactly on 1 because the units add as integers.
  for (int step = 0; step < 10; ++step) sum = sum + Decimal::parse("0.1");
  EXPECT_EQ(sum, Decimal::fromInteger(1));
  EXPECT_LT(Decimal::parse("-0.0001"), Decimal());
  EXPECT_EQ((Decimal::parse("5") - Decimal::parse("7.25")).toString(), "-2.25");
  // integerDigits counts the digits before the separator, and a value below one has none.
  EXPECT_EQ(Decimal::parse("123.45").integerDigits(), 3);
  EXPECT_EQ(Decimal::parse("0.45").integerDigits(), 0);
}

}  // namespace
}  // namespace dataaccess
