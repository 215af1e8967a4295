// The data-access layer's checked encoding of day numbers.
#include "dataaccess/date_time.h"

#include <chrono>
#include <ctime>
#include <string>

#include "dataaccess/errors.h"

namespace dataaccess {

double encodeCheckedDateTime(const base::DateTimeParts& parts) {
  if (!base::isValidDate(parts.year, parts.month, parts.day)) {
    throw ConversionError("invalid date " + std::to_string(parts.year) + "-" + std::to_string(parts.month) + "-" +
                          std::to_string(parts.day));
  }
  if (!base::isValidDateTime(parts)) {
    throw ConversionError("invalid time " + std::to_string(parts.hour) + ":" + std::to_string(parts.minute) + ":" +
                          std::to_string(parts.second));
  }
  return base::encodeDateTime(parts);
}

double encodeDate(int year, int month, int day) {
  base::DateTimeParts parts;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  return encodeCheckedDateTime(parts);
}

double currentDateTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  base::DateTimeParts parts;
  parts.year = local.tm_year + 1900;
  parts.month = local.tm_mon + 1;
  parts.day = local.tm_mday;
  parts.hour = local.tm_hour;
  parts.minute = local.tm_min;
  parts.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  parts.millisecond =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count() % 1000);
  return encodeCheckedDateTime(parts);
}

}  // namespace dataaccess
