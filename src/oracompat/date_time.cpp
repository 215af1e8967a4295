// The dialect's clock.
#include "oracompat/date_time.h"

#include <ctime>

#include "base/date_time.h"

namespace oracompat {

// Splits the time point into whole seconds, which localtime_r turns into local calendar fields,
// and the sub-second rest. The rest is added afterwards as a fraction of a day of 86400 seconds.
double toLocalDateTime(std::chrono::system_clock::time_point timePoint) {
  const auto sinceEpoch = timePoint.time_since_epoch();
  const std::time_t seconds =
      static_cast<std::time_t>(std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count());
  const double fraction =
      std::chrono::duration<double>(sinceEpoch - std::chrono::seconds(seconds)).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  // std::tm counts years from 1900 and months from 0. For 12:00:00.5 the result is encodeDateTime
  // of those parts plus 0.5/86400, about 0.0000058 days.
  const base::DateTimeParts parts{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour,        local.tm_min,     local.tm_sec};
  return base::encodeDateTime(parts) + fraction / 86400.0;
}

Clock systemClock() {
  // Each call of the returned clock reads the system clock anew.
  return [] { return toLocalDateTime(std::chrono::system_clock::now()); };
}

}  // namespace oracompat
