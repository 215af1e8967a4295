// Calendar arithmetic for the module's date-time doubles (days since 1899-12-30,
// local time, time of day as the fraction). Dates before the epoch follow the
// same convention as the module's other tools: the whole part counts days back
// and the fraction is the time of day whatever the sign.
#include "dataaccess/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(int year, int month, int day) {
  long long adjustedYear = year - (month <= 2 ? 1 : 0);
  long long era = (adjustedYear >= 0 ? adjustedYear : adjustedYear - 399) / 400;
  long long yearOfEra = adjustedYear - era * 400;
  long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  long long era = (days >= 0 ? days : days - 146096) / 146097;
  long long dayOfEra = days - era * 146097;
  long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  long long monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

const long long kEpochDays = daysFromCivil(1899, 12, 30);

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

bool isValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

double encodeDateTime(const DateTimeParts& parts) {
  if (!isValidDate(parts.year, parts.month, parts.day)) {
    throw ConversionError("invalid date " + std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" +
                          std::to_string(parts.day));
  }
  if (parts.hour < 0 || parts.hour > 23 || parts.minute < 0 || parts.minute > 59 || parts.second < 0 ||
      parts.second > 59 || parts.millisecond < 0 || parts.millisecond > 999) {
    throw ConversionError("invalid time " + std::to_string(parts.hour) + ":" + std::to_string(parts.minute) + ":" +
                          std::to_string(parts.second));
  }
  double days = static_cast<double>(daysFromCivil(parts.year, parts.month, parts.day) - kEpochDays);
  double milliseconds = ((parts.hour * 60.0 + parts.minute) * 60.0 + parts.second) * 1000.0 + parts.millisecond;
  double time = milliseconds / kMillisecondsPerDay;
  return days >= 0 ? days + time : days - time;
}

double encodeDate(int year, int month, int day) {
  DateTimeParts parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  return encodeDateTime(parts);
}

DateTimeParts decodeDateTime(double dateTime) {
  double wholeDays = std::trunc(dateTime);
  long long days = static_cast<long long>(wholeDays);
  long long milliseconds = std::llround(std::fabs(dateTime - wholeDays) * kMillisecondsPerDay);
  if (milliseconds >= static_cast<long long>(kMillisecondsPerDay)) {
    milliseconds -= static_cast<long long>(kMillisecondsPerDay);
    days += dateTime >= 0 ? 1 : -1;
  }
  DateTimeParts parts;
  civilFromDays(days + kEpochDays, parts.year, parts.month, parts.day);
  parts.millisecond = static_cast<int>(milliseconds % 1000);
  long long seconds = milliseconds / 1000;
  parts.second = static_cast<int>(seconds % 60);
  parts.minute = static_cast<int>(seconds / 60 % 60);
  parts.hour = static_cast<int>(seconds / 3600);
  return parts;
}

double dateOf(double dateTime) { return std::trunc(dateTime); }

double currentDateTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  DateTimeParts parts;
  parts.year = local.tm_year + 1900;
  parts.month = local.tm_mon + 1;
  parts.day = local.tm_mday;
  parts.hour = local.tm_hour;
  parts.minute = local.tm_min;
  parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  parts.millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() % 1000);
  return encodeDateTime(parts);
}

}  // namespace dataaccess
