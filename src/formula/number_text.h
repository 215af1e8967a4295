// Numbers to text and back in the user's number format: how a spreadsheet
// turns a number into text (15 significant digits, the general format) and
// reads a number typed as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace formula {

// The process-wide number format the caller hands over. The separators are
// Unicode characters; texts are UTF-8.
struct NumberFormat {
  char32_t decimalSeparator = U'.';
  char32_t thousandsSeparator = U',';
};

// Appends the number as the general format shows it: up to 15 significant
// digits without trailing zeros, scientific notation (1,5E+21) from 10^15 up
// and below 10^-9.
void appendGeneralNumber(std::string& out, double value, const NumberFormat& format);
std::string generalNumberText(double value, const NumberFormat& format);

// Reads a number typed as text: blanks around it, a sign, digits with
// thousands separators between groups of three, the decimal separator, an
// exponent and a trailing percent sign. Nothing when the text is not such a
// number (an empty text included) or its value overflows.
std::optional<double> parseNumberText(std::string_view text, const NumberFormat& format);

// Appends a character as UTF-8.
void appendUtf8(std::string& out, char32_t character);

}  // namespace formula
