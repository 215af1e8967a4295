// Calendar arithmetic of the date-time doubles (days since 1899-12-30).
#include <gtest/gtest.h>

#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"

namespace dataaccess {
namespace {

TEST(DateTimeTest, CountsDaysFromTheEpoch) {
  struct Case {
    int year, month, day;
    double serial;
  };
  const Case cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2},   {1900, 3, 1, 61},
      {2000, 2, 29, 36585}, {2024, 3, 5, 45356}, {1899, 12, 29, -1},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(encodeDate(testCase.year, testCase.month, testCase.day), testCase.serial) << testCase.serial;
    DateTimeParts parts = decodeDateTime(testCase.serial);
    EXPECT_EQ(parts.year, testCase.year);
    EXPECT_EQ(parts.month, testCase.month);
    EXPECT_EQ(parts.day, testCase.day);
  }
}

TEST(DateTimeTest, KeepsTheTimeOfDayAsTheFraction) {
  DateTimeParts parts{2024, 3, 5, 18, 30, 15, 250};
  double value = encodeDateTime(parts);
  EXPECT_NEAR(value - 45356, (18 * 3600 + 30 * 60 + 15.25) / 86400, 1e-9);
  DateTimeParts decoded = decodeDateTime(value);
  EXPECT_EQ(decoded.hour, 18);
  EXPECT_EQ(decoded.minute, 30);
  EXPECT_EQ(decoded.second, 15);
  EXPECT_EQ(decoded.millisecond, 250);
  EXPECT_EQ(dateOf(value), 45356);
  // Half a millisecond before midnight belongs to the next day.
  DateTimeParts carried = decodeDateTime(45356 + (86400000 - 0.4) / 86400000);
  EXPECT_EQ(carried.day, 6);
  EXPECT_EQ(carried.hour, 0);
}

TEST(DateTimeTest, RefusesDatesThatDoNotExist) {
  EXPECT_THROW(encodeDate(2023, 2, 29), ConversionError);
  EXPECT_THROW(encodeDate(2024, 13, 1), ConversionError);
  EXPECT_THROW(encodeDateTime({2024, 1, 1, 24, 0, 0, 0}), ConversionError);
  EXPECT_TRUE(isValidDate(2024, 2, 29));
  EXPECT_FALSE(isValidDate(1900, 2, 29));
}

TEST(DateTimeTest, CurrentDateTimeIsAfterTheDayTheCodeWasWritten) {
  EXPECT_GT(currentDateTime(), encodeDate(2024, 1, 1));
}

}  // namespace
}  // namespace dataaccess
