// Numbers and dates as a spreadsheet cell holds them: which doubles a cell can
// take, the compact RK form that halves the size of most cells, and the
// conversion of the module's date-times to the 1900 date system's serials.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace xls {

// Makes the value storable: -0 and denormals become 0. Returns false for NaN
// and infinities, which no spreadsheet cell can hold.
bool normaliseNumber(double& value);

// The RK form of a value, when it reproduces the value exactly: a 30-bit
// integer, a 30-bit integer divided by 100, or a double whose low 34 bits are
// zero.
std::optional<std::uint32_t> encodeRk(double value);

// The date serial for a date-time given as days since 1899-12-30 with the time
// as the fraction. Serials keep the fictitious 1900-02-29 (serial 60), so days
// before 1900-03-01 are one lower than the module's count. Nothing for values
// the 1900 system cannot show: before 1900-01-01 or after 9999-12-31.
std::optional<double> dateSerialFromDays(double days);

// "dd/mm/yyyy", plus " hh:mm:ss" when the value has a time of day: how a
// date-time that has no serial is still written, as text. A value beyond
// any calendar (a hundred billion days and more) gives the number itself.
std::string dateTimeText(double days);

}  // namespace xls
