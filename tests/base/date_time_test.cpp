// Day numbers (days since 1899-12-30, time of day as the fraction): every
// moment goes to its number and back unchanged, on both sides of the epoch.
#include <gtest/gtest.h>

#include <ostream>

#include "base/date_time.h"

namespace base {

// EXPECT_EQ needs equality on DateTimeParts; defining it in namespace base lets argument-dependent
// lookup find it.
bool operator==(const DateTimeParts& left, const DateTimeParts& right) {
  return left.year == right.year && left.month == right.month && left.day == right.day && left.hour == right.hour &&
         left.minute == right.minute && left.second == right.second && left.millisecond == right.millisecond;
}

// Lets a failing expectation print the moment field by field rather than as raw bytes.
std::ostream& operator<<(std::ostream& stream, const DateTimeParts& parts) {
  return stream << parts.year << "-" << parts.month << "-" << parts.day << " " << parts.hour << ":" << parts.minute
                << ":" << parts.second << "." << parts.millisecond;
}

namespace {

struct RoundTripCase {
  DateTimeParts moment;
  double dayNumber;
};

// The fraction is the time of day and the integer part is the floor; for example, -1.5 is floor -2
// (1899-12-28) plus 0.5, which is noon. 45366.4375 is 10.5 hours divided by 24.
const RoundTripCase kRoundTrips[] = {
    {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
    {{1899, 12, 30, 18, 0, 0, 0}, 0.75},
    {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
    {{1899, 12, 29, 6, 0, 0, 0}, -0.75},  // the day is the floor: -1 plus a quarter
    {{1899, 12, 29, 18, 0, 0, 0}, -0.25},
    {{1899, 12, 28, 12, 0, 0, 0}, -1.5},
    {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
    {{1900, 3, 1, 0, 0, 0, 0}, 61.0},  // no 29 February 1900
    {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
    {{2024, 3, 5, 0, 0, 0, 0}, 45356.0},
    {{2024, 3, 15, 10, 30, 0, 0}, 45366.4375},
    {{1, 1, 1, 0, 0, 0, 0}, -693593.0},
    {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
};

// Every case is a whole second, so the to-the-second decoding must also give the moment back
// exactly.
TEST(DayNumberTest, MomentsAndNumbersMatchBothWays) {
  for (const RoundTripCase& testCase : kRoundTrips) {
    EXPECT_EQ(encodeDateTime(testCase.moment), testCase.dayNumber) << testCase.moment;
    EXPECT_EQ(decodeDateTime(testCase.dayNumber), testCase.moment) << testCase.dayNumber;
    EXPECT_EQ(decodeDateTimeToSecond(testCase.dayNumber), testCase.moment) << testCase.dayNumber;
  }
}

// Moments one millisecond from midnight on both sides of the epoch, and at the ends of the year
// range, must come back unchanged after encoding.
TEST(DayNumberTest, EveryMillisecondSurvivesTheRoundTrip) {
  const DateTimeParts moments[] = {
      {1899, 12, 29, 23, 59, 59, 999}, {1899, 12, 29, 0, 0, 0, 1},  {1899, 12, 30, 0, 0, 0, 1},
      {1899, 12, 30, 23, 59, 59, 999}, {1850, 6, 15, 13, 45, 7, 321}, {1, 1, 1, 12, 0, 0, 1},
      {9999, 12, 31, 23, 59, 59, 999}, {2024, 3, 5, 18, 30, 15, 250},
  };
  for (const DateTimeParts& moment : moments) {
    EXPECT_EQ(decodeDateTime(encodeDateTime(moment)), moment) << moment;
  }
}

// dateOf is the floor, not truncation: -0.75 gives -1, not 0.
TEST(DayNumberTest, DateOfCutsTheTimeOfDayOnBothSides) {
  EXPECT_EQ(dateOf(45356.75), 45356.0);
  EXPECT_EQ(dateOf(-0.75), -1.0);  // 1899-12-29 06:00 is on 1899-12-29
  EXPECT_EQ(dateOf(-1.0), -1.0);
  EXPECT_EQ(dateOf(0.25), 0.0);
}

// At 0.4 ms before midnight, both decodings round to midnight. At 0.4 s before midnight, the
// millisecond decoding keeps 23:59:59.600, while the second decoding carries into the next day,
// and the same holds before the epoch.
TEST(DayNumberTest, RoundingCarriesIntoTheNextDay) {
  struct Case {
    double dayNumber;
    DateTimeParts toMillisecond;
    DateTimeParts toSecond;
  };
  const Case cases[] = {
      {45356.0 - 0.4 / 86'400'000.0, {2024, 3, 5, 0, 0, 0, 0}, {2024, 3, 5, 0, 0, 0, 0}},
      {45356.0 - 0.4 / 86'400.0, {2024, 3, 4, 23, 59, 59, 600}, {2024, 3, 5, 0, 0, 0, 0}},
      {-0.4 / 86'400'000.0, {1899, 12, 30, 0, 0, 0, 0}, {1899, 12, 30, 0, 0, 0, 0}},
      {-0.4 / 86'400.0, {1899, 12, 29, 23, 59, 59, 600}, {1899, 12, 30, 0, 0, 0, 0}},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(decodeDateTime(testCase.dayNumber), testCase.toMillisecond) << testCase.dayNumber;
    EXPECT_EQ(decodeDateTimeToSecond(testCase.dayNumber), testCase.toSecond) << testCase.dayNumber;
  }
}

// Covers leap years, including 1900 being no leap year, years 0 and 10000, and the first values
// out of range in each time field: hour 24, minute 60, millisecond 1000.
TEST(DayNumberTest, ValidityCoversTheCalendarAndTheTimeOfDay) {
  struct Case {
    DateTimeParts moment;
    bool valid;
  };
  const Case cases[] = {
      {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{1900, 2, 29}, false}, {{2000, 2, 29}, true},
      {{2024, 13, 1}, false}, {{2024, 4, 31}, false}, {{0, 1, 1}, false},     {{10000, 1, 1}, false},
      {{2024, 1, 1, 24}, false}, {{2024, 1, 1, 23, 60}, false}, {{2024, 1, 1, 23, 59, 59, 1000}, false},
      {{2024, 1, 1, 23, 59, 59, 999}, true},
  };
  for (const Case& testCase : cases) {
    EXPECT_EQ(isValidDateTime(testCase.moment), testCase.valid) << testCase.moment;
  }
}

}  // namespace
}  // namespace base
