// Date-time values: doubles counting days since 1899-12-30 in local time, with
// the time of day as the fraction (0.5 is noon). The database layer stores
// dates the same way, so a value read from a DATE column, compared with `sysdate`
// or written back needs no conversion.
//
//   double day = dataaccess::encodeDate(2024, 3, 5);      // 45356
//   auto parts = dataaccess::decodeDateTime(day + 0.75);  // 2024-03-05 18:00:00
//   double today = dataaccess::dateOf(dataaccess::currentDateTime());
#pragma once

namespace dataaccess {

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Throws ConversionError for a date or time that does not exist (month 13,
// 30 February, hour 24, year outside 1..9999).
double encodeDateTime(const DateTimeParts& parts);
double encodeDate(int year, int month, int day);
bool isValidDate(int year, int month, int day);
// Rounds to the nearest millisecond.
DateTimeParts decodeDateTime(double dateTime);
// The date part (the time of day cut off).
double dateOf(double dateTime);
// The computer's current local date and time.
double currentDateTime();

}  // namespace dataaccess
