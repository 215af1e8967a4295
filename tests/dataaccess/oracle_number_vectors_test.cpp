// NUMBER and DATE bytes as an Oracle server's DUMP() shows them, read and
// written by the driver's codec and by the stand-in client's own, which share
// no code: each must give the published bytes, and each must read what the
// other writes, so that neither can hide a fault of the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/date_time.h"
#include "dataaccess/oracle_codec.h"
#include "oracompat/error.h"
#include "standin_codec.h"

namespace dataaccess {
namespace {

using Bytes = std::vector<int>;

Bytes driverBytes(const std::string& text) {
  const OracleVarnum varnum = varnumFromText(text);
  return Bytes(varnum.begin() + 1, varnum.begin() + 1 + varnum[0]);
}

Bytes standinBytes(const std::string& text) {
  const std::vector<std::uint8_t> bytes = standin::numberBytes(text);
  return Bytes(bytes.begin(), bytes.end());
}

// Back to a varnum with its length byte, as SQLT_VNU carries it.
OracleVarnum varnumOf(const Bytes& bytes) {
  OracleVarnum varnum{};
  varnum[0] = static_cast<std::uint8_t>(bytes.size());
  for (std::size_t index = 0; index < bytes.size(); ++index) varnum[index + 1] = static_cast<std::uint8_t>(bytes[index]);
  return varnum;
}

std::string standinText(const Bytes& bytes) {
  const std::vector<std::uint8_t> raw(bytes.begin(), bytes.end());
  return standin::numberText(raw.data(), raw.size());
}

struct NumberVector {
  const char* text;
  Bytes dump;
};

// Published DUMP() vectors, then edges: zero, a first digit that sits alone
// in its base-100 pair after the point, 15 significant digits, a tiny value,
// and a negative of 20 base-100 digits, which has no 102 at its end.
const NumberVector kNumberVectors[] = {
    {"123433", {0xc3, 0x0d, 0x23, 0x22}},
    {"-123433", {0x3c, 0x59, 0x43, 0x44, 0x66}},
    {"-123.433", {0x3d, 0x64, 0x4e, 0x3a, 0x47, 0x66}},
    {"0.0000456", {0xbe, 0x2e, 0x3d}},
    {"-0.00734", {0x40, 0x1c, 0x3d, 0x66}},
    {"123456.789", {0xc3, 0x0d, 0x23, 0x39, 0x4f, 0x5b}},
    {"101", {0xc2, 0x02, 0x02}},
    {"0", {0x80}},
    {"0.0005", {0xbf, 0x06}},
    {"-0.0005", {0x40, 0x60, 0x66}},
    {"123456789012345", {0xc8, 0x02, 0x18, 0x2e, 0x44, 0x5a, 0x02, 0x18, 0x2e}},
    {"-99999999999999.9", {0x38, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0b, 0x66}},
    {"0.000000000000001", {0xb9, 0x0b}},
    {"-0.1111111111111111111111111111111111111111",
     {0x3f, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90}},
};

TEST(OracleNumberVectorsTest, BothCodecsWriteTheServersBytes) {
  for (const NumberVector& vector : kNumberVectors) {
    EXPECT_EQ(driverBytes(vector.text), vector.dump) << "driver: " << vector.text;
    EXPECT_EQ(standinBytes(vector.text), vector.dump) << "stand-in: " << vector.text;
  }
}

TEST(OracleNumberVectorsTest, BothCodecsReadTheServersBytes) {
  for (const NumberVector& vector : kNumberVectors) {
    EXPECT_EQ(varnumToText(varnumOf(vector.dump).data()), vector.text) << "driver";
    EXPECT_EQ(standinText(vector.dump), vector.text) << "stand-in";
  }
}

TEST(OracleNumberVectorsTest, StandinRoundsToTwentyDigitPairsAndRefusesWhatIsNoNumber) {
  struct Case {
    const char* text;
    const char* read;
  };
  const Case cases[] = {
      {"0.12345678901234567890123456789012345678905", "0.1234567890123456789012345678901234567891"},
      {"-99999999999999999999999999999999999999995", "-100000000000000000000000000000000000000000"},
      {"4.56e-05", "0.0000456"},
      {"1.5E+3", "1500"},
      {"-000.00", "0"},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(standinText(standinBytes(testCase.text)), testCase.read) << testCase.text;
    EXPECT_EQ(standinBytes(testCase.text), driverBytes(testCase.text)) << testCase.text;
  }
  for (const char* text : {"", "-", "1,5", "12x", "1e", "e5"}) {
    EXPECT_THROW(standin::numberBytes(text), oracompat::Error) << text;
  }
}

TEST(OracleDateVectorsTest, BothCodecsAgreeWithTheServersDate) {
  // 30-NOV-1992 15:17:00
  const Bytes dump = {119, 192, 11, 30, 16, 18, 1};
  const double dayNumber = base::encodeDateTime({1992, 11, 30, 15, 17, 0, 0});
  const OracleDate driver = dateFromDayNumber(dayNumber);
  const auto standin = standin::dateBytes(dayNumber);
  EXPECT_EQ(Bytes(driver.begin(), driver.end()), dump);
  EXPECT_EQ(Bytes(standin.begin(), standin.end()), dump);
  const std::vector<std::uint8_t> raw(dump.begin(), dump.end());
  EXPECT_DOUBLE_EQ(dateToDayNumber(raw.data()), dayNumber);
  EXPECT_DOUBLE_EQ(standin::dayNumberOfDate(raw.data()), dayNumber);
  EXPECT_THROW(standin::dateBytes(base::encodeDateTime({10000, 1, 1, 0, 0, 0, 0})), oracompat::Error);
  const std::uint8_t thirtyFirstOfNovember[] = {119, 192, 11, 31, 1, 1, 1};
  EXPECT_THROW(standin::dayNumberOfDate(thirtyFirstOfNovember), oracompat::Error);
}

}  // namespace
}  // namespace dataaccess
