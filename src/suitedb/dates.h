// Dates of the development database: REAL days since 1899-12-30 in local
// time, the time of day as the fraction (the form the Oracle dialect and the
// module use), built from calendar dates without time-zone surprises.
#pragma once

namespace suitedb {

// Day number of a calendar date (1899-12-30 is 0, 2024-03-05 is 45356).
int dayNumber(int year, int month, int day);
// Today's day number from the local clock.
int localToday();
// The calendar year of a day number.
int yearOfDay(int dayNumber);

}  // namespace suitedb
