// Date-time values of the data-access layer: day numbers (base/date_time.h),
// days since 1899-12-30 in local time with the time of day as the fraction.
// The database stores dates the same way, so a value read from a DATE column,
// compared with `sysdate` or written back needs no conversion. This file adds
// the layer's checked encoding: a moment that does not exist is a
// ConversionError.
//
//   double day = dataaccess::encodeDate(2024, 3, 5);      // 45356
//   auto parts = base::decodeDateTime(day + 0.75);         // 2024-03-05 18:00:00
#pragma once

#include "base/date_time.h"

namespace dataaccess {

// Throws ConversionError for a date or time that does not exist (month 13,
// 30 February, hour 24, year outside 1..9999).
double encodeCheckedDateTime(const base::DateTimeParts& parts);
double encodeDate(int year, int month, int day);

}  // namespace dataaccess
