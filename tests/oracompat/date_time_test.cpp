// Dates as days since 1899-12-30 (local time): the calendar conversions that
// every stored date goes through.
#include <gtest/gtest.h>

#include "oracompat/date_time.h"

namespace oracompat {
namespace {

// Pairs a calendar value with its day count so that both conversions can be checked against the
// same row.
struct DateCase {
  CalendarDateTime calendar;
  double days;
};

TEST(DialectDateTest, CalendarAndDayCountsMatchBothWays) {
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2 and February 1 is day 33; 1900 has 28 February
  // days, giving 61 for March 1. The time is a fraction: 10:30 is 10.5 / 24 = 0.4375.
  const DateCase cases[] = {
      {{1899, 12, 30, 0, 0, 0}, 0.0},
      {{1900, 3, 1, 0, 0, 0}, 61.0},            // no 29 February 1900
      {{2000, 2, 29, 12, 0, 0}, 36585.5},
      {{2024, 3, 15, 10, 30, 0}, 45366.4375},
      {{2024, 12, 31, 23, 59, 59}, 45657.0 + 86399.0 / 86400.0},
  };
  for (const DateCase& dateCase : cases) {
    const CalendarDateTime& calendar = dateCase.calendar;
    const double days =
        encodeDateTime(calendar.year, calendar.month, calendar.day, calendar.hour, calendar.minute, calendar.second);
    EXPECT_DOUBLE_EQ(days, dateCase.days) << calendar.year << "-" << calendar.month << "-" << calendar.day;
    const CalendarDateTime decoded = decodeDateTime(days);
    EXPECT_EQ(decoded.year, calendar.year);
    EXPECT_EQ(decoded.month, calendar.month);
    EXPECT_EQ(decoded.day, calendar.day);
    EXPECT_EQ(decoded.hour, calendar.hour);
    EXPECT_EQ(decoded.minute, calendar.minute);
    EXPECT_EQ(decoded.second, calendar.second);
  }
}

// A tenth of a second before midnight starting day 45366 (2024-03-15 above) must round up to
// 00:00:00 on the 15th, not give 23:59:59 on the 14th.
TEST(DialectDateTest, SecondsRoundUpIntoTheNextDay) {
  const CalendarDateTime decoded = decodeDateTime(45366.0 - 0.1 / 86400.0);
  EXPECT_EQ(decoded.day, 15);
  EXPECT_EQ(decoded.hour, 0);
  EXPECT_EQ(decoded.second, 0);
}

}  // namespace
}  // namespace oracompat
