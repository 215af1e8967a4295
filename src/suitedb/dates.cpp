// Calendar arithmetic for day numbers; see dates.h.
#include "suitedb/dates.h"

#include <chrono>
#include <ctime>

namespace suitedb {

namespace {
// 1899-12-30 counted from 1970-01-01.
constexpr int epochOffset = -25569;
}  // namespace

int dayNumber(int year, int month, int day) {
  const std::chrono::sys_days date = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                                     std::chrono::day{static_cast<unsigned>(day)};
  return static_cast<int>(date.time_since_epoch().count()) - epochOffset;
}

int localToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int yearOfDay(int dayNumberValue) {
  const std::chrono::sys_days date{std::chrono::days{dayNumberValue + epochOffset}};
  return static_cast<int>(std::chrono::year_month_day{date}.year());
}

}  // namespace suitedb
