// Oracle's arithmetic and text forms of numbers, computed on doubles the way
// Oracle computes them on its decimal NUMBER: values are first taken at 15
// significant digits (what a double holds reliably), so that ROUND(2.675, 2)
// is 2.68 as in Oracle and not 2.67 as the binary value would give.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oracompat {

// ROUND(value, places): halves away from zero. places may be negative.
double roundDecimal(double value, int places);
// TRUNC(value, places): towards zero.
double truncateDecimal(double value, int places);
// The value at 15 significant digits: what a decimal sum of the same
// operands gives, without the binary noise (0.1 + 0.2 is 0.3).
double significantDigits(double value);

// The text Oracle gives a number in implicit conversion and TO_CHAR(n):
// no trailing zeros, no leading zero before the point (0.5 -> ".5").
std::string numberText(double value);

// TO_CHAR(value, format) for number format models made of 9, 0, '.', 'D',
// ',', 'G' and an optional FM prefix ("09" -> " 05" for 5). Throws Error
// (ORA-01481) for a format it does not know.
std::string formatNumber(double value, std::string_view format);

// TO_CHAR(date, format) for DD, MM, YYYY, YY, HH24, HH, MI, SS and literal
// separators. Throws Error (ORA-01821) for an element it does not know.
std::string formatDate(double days, std::string_view format);
// True when a format model is a date model (it names DD, MM, YY, HH, MI or SS).
bool isDateFormat(std::string_view format);

// TO_NUMBER / implicit conversion of text: surrounding blanks allowed, '.'
// as the decimal point. Nothing when the text is not a number.
std::optional<double> parseNumber(std::string_view text);

}  // namespace oracompat
