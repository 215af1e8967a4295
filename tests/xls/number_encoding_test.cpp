// RK encoding, number normalisation and date serials.
#include "xls/number_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "support/xls_file_check.h"

namespace {

// The three compact forms a value can take, plus None for values encodeRk must refuse.
enum class RkForm { Integer, Hundredths, TruncatedDouble, None };

struct RkCase {
  double value;
  RkForm form;
};

class RkEncodingTest : public testing::TestWithParam<RkCase> {};

// Whatever form is chosen, a reader must get the very same double back.
TEST_P(RkEncodingTest, ChoosesTheCompactFormOnlyWhenExact) {
  const auto rk = xls::encodeRk(GetParam().value);
  if (GetParam().form == RkForm::None) {
    EXPECT_FALSE(rk.has_value());
    return;
  }
  ASSERT_TRUE(rk.has_value());
  // The form is read from the two low bits: with bit 1 set it is an integer, divided by 100 when
  // bit 0 is also set; with bit 1 clear it is a truncated double.
  const RkForm form = (*rk & 2) ? ((*rk & 1) ? RkForm::Hundredths : RkForm::Integer) : RkForm::TruncatedDouble;
  EXPECT_EQ(form, GetParam().form);
  const double decoded = xls_test::detail::rkValue(*rk);
  // memcmp rather than == so that the exact bits must come back, and 0.0 and -0.0 count as
  // different.
  EXPECT_EQ(std::memcmp(&decoded, &GetParam().value, sizeof decoded), 0) << decoded;
}

// The integer form holds -2^29 to 2^29-1. 2^29 falls outside it, but its double has zero low bits,
// so it still fits truncated. 12.34 is 1234 hundredths and 0.375 needs only the high bits.
// 1234.5678, 1e300 and 0.1+0.2 fit no form exactly.
INSTANTIATE_TEST_SUITE_P(Values, RkEncodingTest,
                         testing::Values(RkCase{0.0, RkForm::Integer}, RkCase{-7.0, RkForm::Integer},
                                         RkCase{536870911.0, RkForm::Integer},          // 2^29 - 1
                                         RkCase{-536870912.0, RkForm::Integer},         // -2^29
                                         RkCase{536870912.0, RkForm::TruncatedDouble},  // 2^29: too wide
                                         RkCase{12.34, RkForm::Hundredths}, RkCase{-0.01, RkForm::Hundredths},
                                         RkCase{0.375, RkForm::TruncatedDouble}, RkCase{1e300, RkForm::None},
                                         RkCase{1234.5678, RkForm::None}, RkCase{0.1 + 0.2, RkForm::None}));

// normaliseNumber works in place: -0.0 becomes +0.0, a subnormal is flushed to 0, ordinary values
// stay, and it returns false for NaN and both infinities.
TEST(NormaliseNumberTest, KeepsOnlyWhatACellCanHold) {
  double value = -0.0;
  EXPECT_TRUE(xls::normaliseNumber(value));
  EXPECT_FALSE(std::signbit(value));
  value = std::numeric_limits<double>::denorm_min();
  EXPECT_TRUE(xls::normaliseNumber(value));
  EXPECT_EQ(value, 0.0);
  value = -1.5;
  EXPECT_TRUE(xls::normaliseNumber(value));
  EXPECT_EQ(value, -1.5);
  for (double invalid : {std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(xls::normaliseNumber(invalid));
  }
}

struct SerialCase {
  double days;
  std::optional<double> serial;
};

class DateSerialTest : public testing::TestWithParam<SerialCase> {};

// Days count from 1899-12-30 as day 0. Before day 61 the serial is one less, because the 1900
// system has a 29 February that never was: 60.5 gives 59.5 and 2.0 gives 1. Days before 2, from
// 10000-01-01 on, and NaN give no serial.
TEST_P(DateSerialTest, FollowsThe1900System) { EXPECT_EQ(xls::dateSerialFromDays(GetParam().days), GetParam().serial); }

INSTANTIATE_TEST_SUITE_P(
    Days, DateSerialTest,
    testing::Values(SerialCase{45000.25, 45000.25},         // an ordinary date-time
                    SerialCase{61.0, 61.0},                 // 1900-03-01: counts agree from here
                    SerialCase{60.5, 59.5},                 // 1900-02-28 noon: before the fictitious 29th
                    SerialCase{2.0, 1.0},                   // 1900-01-01 is serial 1
                    SerialCase{1.5, std::nullopt},          // 1899-12-31: no serial
                    SerialCase{-10.0, std::nullopt},        // before 1899-12-30
                    SerialCase{2958465.5, 2958465.5},       // 9999-12-31 noon
                    SerialCase{2958466.0, std::nullopt},    // 10000-01-01
                    SerialCase{std::nan(""), std::nullopt}));

// The integer part gives the date from day 0 = 30/12/1899 and the fraction the time, which is
// written only when it is not midnight. 0.9999999999 rounds to the next midnight, so only the date
// of day 1 appears.
TEST(DateTimeTextTest, WritesDateAndTimeOfDay) {
  EXPECT_EQ(xls::dateTimeText(0.0), "30/12/1899");
  EXPECT_EQ(xls::dateTimeText(1.75), "31/12/1899 18:00:00");
  EXPECT_EQ(xls::dateTimeText(-1.0), "29/12/1899");
  EXPECT_EQ(xls::dateTimeText(2958466.0), "01/01/10000");
  EXPECT_EQ(xls::dateTimeText(0.9999999999), "31/12/1899");  // rounds up to the next midnight
  // Far beyond any calendar: the number itself, without overflowing the day count.
  EXPECT_EQ(xls::dateTimeText(8.5e91), "8.5e+91");
  EXPECT_EQ(xls::dateTimeText(-1e300), "-1e+300");
}

}  // namespace
