// Number normalisation, RK encoding and date serials.
#include "xls/number_encoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace xls {
namespace {

constexpr std::int64_t kRkIntegerLimit = std::int64_t{1} << 29;

// 1899-12-30 as days since 1970-01-01.
constexpr std::int64_t kEpochOffset = 25569;
// Serial of 9999-12-31 plus one day: the first value the 1900 system rejects.
constexpr double kFirstInvalidDays = 2958466.0;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Days since 1970-01-01 to a proleptic Gregorian date.
constexpr double kLargestCalendarDays = 1e11;

CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
  const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

}  // namespace

bool normaliseNumber(double& value) {
  if (!std::isfinite(value)) return false;
  if (value == 0.0 || std::fpclassify(value) == FP_SUBNORMAL) value = 0.0;
  return true;
}

std::optional<std::uint32_t> encodeRk(double value) {
  if (value == std::floor(value) && value >= -static_cast<double>(kRkIntegerLimit) &&
      value < static_cast<double>(kRkIntegerLimit)) {
    const auto integer = static_cast<std::int32_t>(value);
    return (static_cast<std::uint32_t>(integer) << 2) | 2u;
  }
  const double scaled = value * 100.0;
  if (std::isfinite(scaled) && scaled == std::floor(scaled) && scaled >= -static_cast<double>(kRkIntegerLimit) &&
      scaled < static_cast<double>(kRkIntegerLimit)) {
    const auto integer = static_cast<std::int32_t>(scaled);
    if (static_cast<double>(integer) / 100.0 == value) return (static_cast<std::uint32_t>(integer) << 2) | 3u;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  if ((bits & 0x3FFFFFFFFull) == 0) return static_cast<std::uint32_t>(bits >> 32);
  return std::nullopt;
}

std::optional<double> dateSerialFromDays(double days) {
  if (!std::isfinite(days) || days < 2.0 || days >= kFirstInvalidDays) return std::nullopt;
  return days < 61.0 ? days - 1.0 : days;
}

std::string dateTimeText(double days) {
  if (!std::isfinite(days)) return {};
  // Beyond some hundred million years no calendar date means anything, and
  // the day arithmetic below would overflow: such a value is shown as the
  // number it is.
  if (std::fabs(days) >= kLargestCalendarDays) {
    char number[32];
    const auto written = std::to_chars(number, number + sizeof number, days);
    return std::string(number, written.ptr);
  }
  const double wholeDays = std::floor(days);
  auto seconds = static_cast<std::int64_t>(std::llround((days - wholeDays) * 86400.0));
  auto dayNumber = static_cast<std::int64_t>(wholeDays);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++dayNumber;
  }
  const CivilDate date = civilFromDays(dayNumber - kEpochOffset);
  char text[64];
  int length = std::snprintf(text, sizeof text, "%02u/%02u/%04lld", date.day, date.month,
                             static_cast<long long>(date.year));
  if (seconds != 0) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %02lld:%02lld:%02lld",
                            static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                            static_cast<long long>(seconds % 60));
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace xls
