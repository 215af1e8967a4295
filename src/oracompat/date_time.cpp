// Conversions between calendar values and days since 1899-12-30 (local time).
#include "oracompat/date_time.h"

#include <cmath>
#include <ctime>

namespace oracompat {

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), after
// Howard Hinnant's days_from_civil.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

void civilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long civilYear = static_cast<long long>(yearOfEra) + era * 400;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(civilYear + (month <= 2 ? 1 : 0));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;

}  // namespace

double encodeDateTime(int year, int month, int day, int hour, int minute, double second) {
  const long long days =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset;
  return static_cast<double>(days) + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

CalendarDateTime decodeDateTime(double days) {
  const double whole = std::floor(days);
  long long totalSeconds = std::llround((days - whole) * 86400.0);
  long long dayNumber = static_cast<long long>(whole);
  if (totalSeconds >= 86400) {
    totalSeconds -= 86400;
    ++dayNumber;
  }
  CalendarDateTime result;
  civilFromDays(dayNumber + kEpochOffset, result.year, result.month, result.day);
  result.hour = static_cast<int>(totalSeconds / 3600);
  result.minute = static_cast<int>(totalSeconds / 60 % 60);
  result.second = static_cast<int>(totalSeconds % 60);
  return result;
}

double toLocalDateTime(std::chrono::system_clock::time_point timePoint) {
  const auto sinceEpoch = timePoint.time_since_epoch();
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
  const double fraction =
      std::chrono::duration<double>(sinceEpoch - std::chrono::seconds(seconds)).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  return encodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec + fraction);
}

Clock systemClock() {
  return [] { return toLocalDateTime(std::chrono::system_clock::now()); };
}

}  // namespace oracompat
