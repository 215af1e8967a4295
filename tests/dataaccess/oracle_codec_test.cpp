// Oracle's NUMBER and DATE wire forms against byte strings of the documented
// format, both ways, and the limits of each.
#include "dataaccess/oracle_codec.h"

#include <gtest/gtest.h>

#include <vector>

#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"

namespace dataaccess {
namespace {

// Checks the driver's NUMBER and DATE codec against byte strings written by hand from the
// documented format. Each value is encoded and decoded, whole numbers are read as int64, doubles
// are read as their shortest decimal, bad text is refused, rounding keeps 40 digits, and dates go
// both ways with their limits. bytesOf keeps the length byte plus as many bytes as it names, so
// the unused tail of the fixed array is never compared.
std::vector<int> bytesOf(const OracleVarnum& varnum) {
  return std::vector<int>(varnum.begin(), varnum.begin() + 1 + varnum[0]);
}

// decoded differs from text where the encoder normalises: trailing zeros, exponents and a negative
// zero.
struct NumberCase {
  const char* text;         // as written to the encoder
  std::vector<int> varnum;  // length byte, exponent, digits
  const char* decoded;      // exact text read back
};

TEST(OracleNumberTest, EncodesAndDecodesTheDocumentedForm) {
  // "123.456" is the base-100 digits 1, 23, 45, 60, two of them before the point. Its exponent
  // byte is 0xC0 + 2 = 0xC2 and each digit is stored plus one: 2 24 46 61. The negative uses 0x3F
  // - 2 = 0x3D and 101 - digit (100 78 56 41), ended by 102.
  const NumberCase cases[] = {
      {"0", {1, 0x80}, "0"},
      {"1", {2, 0xC1, 2}, "1"},
      {"-1", {3, 0x3E, 100, 102}, "-1"},
      {"100", {2, 0xC2, 2}, "100"},
      {"0.5", {2, 0xC0, 51}, "0.5"},
      {"123.456", {5, 0xC2, 2, 24, 46, 61}, "123.456"},
      {"-123.456", {6, 0x3D, 100, 78, 56, 41, 102}, "-123.456"},
      {"12345678.1234", {7, 0xC4, 13, 35, 57, 79, 13, 35}, "12345678.1234"},
      {"0.0001", {2, 0xBF, 2}, "0.0001"},
      {"-0.0001", {3, 0x40, 100, 102}, "-0.0001"},
      {"19.9900", {3, 0xC1, 20, 100}, "19.99"},
      {"1e-05", {2, 0xBE, 11}, "0.00001"},
      {"-000", {1, 0x80}, "0"},
  };
  for (const NumberCase& testCase : cases) {
    const OracleVarnum varnum = varnumFromText(testCase.text);
    EXPECT_EQ(bytesOf(varnum), testCase.varnum) << testCase.text;
    // The text read back comes from the encoder's own bytes, so a decoding fault shows even when
    // the bytes match.
    EXPECT_EQ(varnumToText(varnum.data()), testCase.decoded) << testCase.text;
  }
}

TEST(OracleNumberTest, WholeNumbersReadAsIntegersWhileTheyFit) {
  EXPECT_EQ(varnumToInteger(varnumFromInteger(INT64_MIN).data()), INT64_MIN);
  EXPECT_EQ(varnumToInteger(varnumFromInteger(INT64_MAX).data()), INT64_MAX);
  // 2^63 is one past INT64_MAX. It and 1e20 overflow, and 2.5 is not whole, so all three give
  // nullopt.
  EXPECT_EQ(varnumToInteger(varnumFromText("9223372036854775808").data()), std::nullopt);
  EXPECT_EQ(varnumToInteger(varnumFromText("1e20").data()), std::nullopt);
  EXPECT_EQ(varnumToInteger(varnumFromText("2.5").data()), std::nullopt);
  EXPECT_EQ(varnumToInteger(varnumFromText("-4000").data()), -4000);
}

TEST(OracleNumberTest, DoublesTravelAsTheirShortestDecimal) {
  EXPECT_EQ(varnumToText(varnumFromDouble(0.1).data()), "0.1");
  // 21.9 / 0.2 is not exactly 109.5 as a double, so its shortest decimal keeps the error.
  EXPECT_EQ(varnumToText(varnumFromDouble(21.9 / 0.2).data()), "109.49999999999999");
  EXPECT_EQ(varnumToText(varnumFromDouble(-1.5e-10).data()), "-0.00000000015");
  EXPECT_THROW(varnumFromDouble(std::numeric_limits<double>::infinity()), DatabaseError);
  EXPECT_THROW(varnumFromDouble(std::numeric_limits<double>::quiet_NaN()), DatabaseError);
}

TEST(OracleNumberTest, RefusesWhatIsNoNumber) {
  for (const char* text : {"", "-", "1,5", "1.2.3", "12x", "1e"}) {
    try {
      varnumFromText(text);
      ADD_FAILURE() << text;
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), 1722) << text;
    }
  }
  // 200 lies outside the 1 to 100 that a positive digit byte can hold.
  const std::uint8_t malformed[] = {2, 0xC1, 200};
  EXPECT_THROW(varnumToText(malformed), DatabaseError);
}

TEST(OracleNumberTest, KeepsFortyDigitsRoundingHalfAwayFromZero) {
  // The input has 41 significant digits. The 41st is a 5, so it rounds the 40th up from 0 to 1.
  EXPECT_EQ(varnumToText(varnumFromText("0.12345678901234567890123456789012345678905").data()),
            "0.1234567890123456789012345678901234567891");
  // The carry runs through all the nines, and the result grows away from zero.
  EXPECT_EQ(varnumToText(varnumFromText("-99999999999999999999999999999999999999995").data()),
            "-100000000000000000000000000000000000000000");
}

TEST(OracleDateTest, DayNumbersBothWays) {
  struct Case {
    base::DateTimeParts parts;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {{2024, 3, 15, 10, 30, 0, 0}, {120, 124, 3, 15, 11, 31, 1}},
      {{1899, 12, 30, 0, 0, 0, 0}, {118, 199, 12, 30, 1, 1, 1}},
      {{1, 1, 1, 23, 59, 59, 0}, {100, 101, 1, 1, 24, 60, 60}},
      {{9999, 12, 31, 0, 0, 0, 0}, {199, 199, 12, 31, 1, 1, 1}},
  };
  for (const Case& testCase : cases) {
    const double dayNumber = base::encodeDateTime(testCase.parts);
    const OracleDate date = dateFromDayNumber(dayNumber);
    EXPECT_EQ(std::vector<int>(date.begin(), date.end()), testCase.bytes) << dayNumber;
    EXPECT_DOUBLE_EQ(dateToDayNumber(date.data()), dayNumber);
  }
  // A DATE keeps whole seconds: 0.6 s rounds up.
  const OracleDate rounded = dateFromDayNumber(base::encodeDateTime({2024, 3, 15, 10, 30, 0, 600}));
  // A byte of 2 stores second 1.
  EXPECT_EQ(rounded[6], 2);
  // Three million days after 1899 lies past the year 9999.
  EXPECT_THROW(dateFromDayNumber(3e6), DatabaseError);
  const std::uint8_t thirteenthMonth[] = {120, 124, 13, 1, 1, 1, 1};
  EXPECT_THROW(dateToDayNumber(thirteenthMonth), DatabaseError);
}

}  // namespace
}  // namespace dataaccess
