// What SYSDATE reads. Dates are stored and travel as day numbers
// (base/date_time.h): REAL days since 1899-12-30 in local time, the time of
// day as the fraction, so Oracle's date arithmetic (`sysdate - 1`, `trunc(d)`)
// is plain arithmetic on the stored values.
#pragma once

#include <chrono>
#include <functional>

namespace oracompat {

// The local wall-clock time of a system time point, as a day number.
double toLocalDateTime(std::chrono::system_clock::time_point timePoint);

// What SYSDATE reads: the local clock by default; tests inject a fixed time.
using Clock = std::function<double()>;
Clock systemClock();

}  // namespace oracompat
