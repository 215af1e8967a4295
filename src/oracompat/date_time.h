// Date-time values of the dialect.
//
// Dates are stored and travel as REAL: days since 1899-12-30 in local time,
// the time of day as the fraction. That is the module's own date-time form,
// and it makes Oracle's date arithmetic (`sysdate - 1`, `trunc(d)`) plain
// arithmetic on the stored values. Every conversion between calendar values
// and that form goes through this file.
#pragma once

#include <chrono>
#include <functional>

namespace oracompat {

// Days since 1899-12-30 for a local calendar date and time.
double encodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, double second = 0.0);

struct CalendarDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The calendar fields of a date-time value (seconds rounded to the nearest).
CalendarDateTime decodeDateTime(double days);

// The local wall-clock time of a system time point, in the form above.
double toLocalDateTime(std::chrono::system_clock::time_point timePoint);

// What SYSDATE reads: the local clock by default; tests inject a fixed time.
using Clock = std::function<double()>;
Clock systemClock();

}  // namespace oracompat
