// The stand-in client's own NUMBER and DATE encodings, written from Oracle's
// documented byte formats and kept apart from the driver's codec, so that a
// fault in either shows as a difference between the two:
// - NUMBER: an exponent byte (base 100, 0xC0 + exponent for positives,
//   0x3F - exponent for negatives, 0x80 alone for zero), then up to 20
//   base-100 digits stored as digit + 1 (positives) or 101 - digit
//   (negatives, ended by 102 when fewer than 20);
// - DATE: century + 100, year of century + 100, month, day, hour + 1,
//   minute + 1, second + 1.
// The bytes are those DUMP() shows, without SQLT_VNU's leading length byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Decimal text ("-123.433", "4.56e-05", "101") as NUMBER bytes, rounded half
// away from zero to 20 base-100 digits. Throws oracompat::Error: ORA-01722
// for text that is no number, ORA-01426 beyond NUMBER's range.
std::vector<std::uint8_t> numberBytes(std::string_view decimalText);
// The exact decimal text of NUMBER bytes ("-0.00734"). Throws
// oracompat::Error for bytes that are no NUMBER.
std::string numberText(const std::uint8_t* bytes, std::size_t length);
// The shortest decimal text that reads back as the double.
std::string shortestText(double value);

// The DATE of a day number (days since 1899-12-30), rounded to the second.
// Throws oracompat::Error (ORA-01841) outside the years 1 to 9999.
std::array<std::uint8_t, 7> dateBytes(double dayNumber);
// The day number of DATE bytes. Throws oracompat::Error for no real date.
double dayNumberOfDate(const std::uint8_t* bytes);

}  // namespace standin
