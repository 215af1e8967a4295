// Number normalisation, RK encoding and date serials; the calendar is the
// one of base/date_time.h.
#include "xls/number_encoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/date_time.h"

namespace xls {
namespace {

constexpr std::int64_t kRkIntegerLimit = std::int64_t{1} << 29;

// Serial of 9999-12-31 plus one day: the first value the 1900 system rejects.
constexpr double kFirstInvalidDays = 2958466.0;
// Beyond some hundred million years no calendar date means anything.
constexpr double kLargestCalendarDays = 1e11;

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
  // Such a value is shown as the number it is (and the calendar's year would
  // overflow).
  if (std::fabs(days) >= kLargestCalendarDays) {
    char number[32];
    const auto written = std::to_chars(number, number + sizeof number, days);
    return std::string(number, written.ptr);
  }
  const base::DateTimeParts date = base::decodeDateTimeToSecond(days);
  char text[64];
  int length = std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
  if (date.hour != 0 || date.minute != 0 || date.second != 0) {
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), " %02d:%02d:%02d",
                            date.hour, date.minute, date.second);
  }
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace xls
