// Date-times as day numbers: a double counting days since 1899-12-30 in local
// time, the time of day as the fraction above the whole day (0.75 is
// 1899-12-30 18:00). The form is continuous across the epoch: the day is the
// floor of the number, so 1899-12-29 06:00 is -0.75 and adding 1 is always
// "the same time the next day". Every layer (dialect, data access, suite
// database, session) encodes and decodes through this file.
//
//   double day = base::encodeDateTime({2024, 3, 5});          // 45356
//   base::DateTimeParts parts = base::decodeDateTime(day + 0.75);  // 18:00
#pragma once

namespace base {

struct DateTimeParts {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The day number of a proleptic Gregorian date, any year (0 is 1 BC); the
// date is not checked.
long long dayNumber(int year, int month, int day);

// A real date between the years 1 and 9999.
bool isValidDate(int year, int month, int day);
// A real date (as above) and a time of day from 00:00:00.000 to 23:59:59.999.
bool isValidDateTime(const DateTimeParts& parts);

// The day number of the moment; the parts are not checked (isValidDateTime),
// so a year outside 1..9999 is counted as the proleptic calendar does.
double encodeDateTime(const DateTimeParts& parts);

// The calendar moment of a day number, rounded to the nearest millisecond
// (half a millisecond before midnight is the next day).
DateTimeParts decodeDateTime(double dayNumberValue);
// The same rounded to the nearest second; millisecond is 0.
DateTimeParts decodeDateTimeToSecond(double dayNumberValue);

// The midnight that starts the moment's day (the floor of the number).
double dateOf(double dayNumberValue);

}  // namespace base
