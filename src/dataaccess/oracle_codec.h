// The Oracle driver's own value conversions, done in the client so that no
// value passes through text in the session's number or date format:
// - NUMBER as SQLT_VNU (a length byte, a base-100 exponent byte and up to 20
//   base-100 digits; negatives complemented and ended by 102) to and from
//   exact decimal text with a full stop ("-1234.5678");
// - DATE as SQLT_DAT (century+100, year+100, month, day, hour+1, minute+1,
//   second+1) to and from our day numbers (days since 1899-12-30, local time).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dataaccess {

using OracleVarnum = std::array<std::uint8_t, 22>;
using OracleDate = std::array<std::uint8_t, 7>;

// Exact decimal text of a varnum: "0", "-12.5", "0.0001". Throws
// DatabaseError for a malformed value or an infinity.
std::string varnumToText(const std::uint8_t* varnum);
// The value as a whole number when it is one and fits in 64 bits.
std::optional<std::int64_t> varnumToInteger(const std::uint8_t* varnum);

// Decimal text ("-12.50", "1e-05", "3") as a varnum, rounded half away from
// zero to 40 significant digits. Throws DatabaseError (ORA-01722) for text
// that is not a number.
OracleVarnum varnumFromText(std::string_view decimalText);
OracleVarnum varnumFromInteger(std::int64_t value);
// The shortest decimal that reads back as the double (0.1 is 0.1, not
// 0.1000000000000000055...). Throws DatabaseError for NaN and infinities.
OracleVarnum varnumFromDouble(double value);

// Day number of a DATE; Throws DatabaseError for bytes that are no date.
double dateToDayNumber(const std::uint8_t* date);
// Rounded to the second, as a DATE keeps it. Throws DatabaseError for a day
// number outside years 1..9999.
OracleDate dateFromDayNumber(double dayNumber);

}  // namespace dataaccess
