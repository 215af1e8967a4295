// Calendar arithmetic for day numbers (see date_time.h). The proleptic
// Gregorian conversions follow Howard Hinnant's days_from_civil and
// civil_from_days, exact for every year an int holds.
#include "base/date_time.h"

#include <cmath>

namespace base {

namespace {

// 24 × 60 × 60 × 1000.
constexpr long long kMillisecondsPerDay = 86'400'000;

// Days from 1970-01-01.
long long daysFromCivil(long long year, int month, int day) {
  // Years are counted from March, so February and its leap day end the year; January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Floor division: year -1 gives era -1, where plain division toward zero would give 0.
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  // Day within the March-based year: 1 March is 0; 1 January has month index 10, (1530 + 2) / 5 =
  // 306.
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of daysFromCivil; it fills year, month and day only and leaves the time fields
// untouched.
void civilFromDays(long long days, DateTimeParts& parts) {
  days += 719468;
  // Floor division again, so days before the cycle's start land in the previous era.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Index 0 is March, as in daysFromCivil; the next line maps 10 and 11 back to January and
  // February.
  const long long monthIndex = (5 * dayOfYear + 2) / 153;
  parts.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  parts.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  parts.year = static_cast<int>(yearOfEra + era * 400 + (parts.month <= 2 ? 1 : 0));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochFromUnixDays = -25569;

// month must be 1..12 for the table; isValidDate checks that before it calls here.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Rounds the time of day to a whole number of units (units per day given),
// carrying into the next day when it rounds up to midnight.
DateTimeParts decodeInUnits(double dayNumberValue, long long unitsPerDay) {
  const double wholeDays = std::floor(dayNumberValue);
  long long days = static_cast<long long>(wholeDays);
  // The fraction can round up to a whole day: 0.9999999999 in seconds gives llround(86399.99999) =
  // 86400, which the carry below turns into 00:00:00 of the next day.
  long long units = std::llround((dayNumberValue - wholeDays) * static_cast<double>(unitsPerDay));
  if (units >= unitsPerDay) {
    units -= unitsPerDay;
    ++days;
  }
  // Each unit is 1 ms at kMillisecondsPerDay units and 1000 ms at 86,400.
  const long long milliseconds = units * (kMillisecondsPerDay / unitsPerDay);
  DateTimeParts parts;
  // Moves the count from the 1899-12-30 epoch to days since 1970-01-01, which civilFromDays
  // expects.
  civilFromDays(days + kEpochFromUnixDays, parts);
  parts.millisecond = static_cast<int>(milliseconds % 1000);
  const long long seconds = milliseconds / 1000;
  parts.second = static_cast<int>(seconds % 60);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.hour = static_cast<int>(seconds / 3600);
  return parts;
}

}  // namespace

long long dayNumber(int year, int month, int day) { return daysFromCivil(year, month, day) - kEpochFromUnixDays; }

bool isValidDate(int year, int month, int day) {
  // Short-circuit order matters: daysInMonth is reached only after month has been checked to lie
  // in 1..12.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

bool isValidDateTime(const DateTimeParts& parts) {
  return isValidDate(parts.year, parts.month, parts.day) && parts.hour >= 0 && parts.hour <= 23 &&
         parts.minute >= 0 && parts.minute <= 59 && parts.second >= 0 && parts.second <= 59 &&
         parts.millisecond >= 0 && parts.millisecond <= 999;
}

double encodeDateTime(const DateTimeParts& parts) {
  const double milliseconds =
      ((parts.hour * 60.0 + parts.minute) * 60.0 + parts.second) * 1000.0 + parts.millisecond;
  // A whole day is added to the fraction of the day, so 18:00 adds 64,800,000 / 86,400,000 = 0.75.
  return static_cast<double>(dayNumber(parts.year, parts.month, parts.day)) +
         milliseconds / static_cast<double>(kMillisecondsPerDay);
}

DateTimeParts decodeDateTime(double dayNumberValue) { return decodeInUnits(dayNumberValue, kMillisecondsPerDay); }

// Rounding to seconds can carry into the next day exactly as millisecond rounding does.
DateTimeParts decodeDateTimeToSecond(double dayNumberValue) { return decodeInUnits(dayNumberValue, 86'400); }

// Floors toward minus infinity, so -0.75 (1899-12-29 06:00) gives -1, that day's midnight.
double dateOf(double dayNumberValue) { return std::floor(dayNumberValue); }

}  // namespace base
