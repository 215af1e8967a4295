// What a NUMBER column with a precision or a scale keeps of a value, as
// Oracle stores it: the value rounded to the column's scale (halves away
// from zero), refused with ORA-01438 when it then has more integer digits
// than the precision leaves. The generated INSERT and UPDATE statements pass
// every value bound for such a column through oracompat_column_number, so
// that the file holds what a server would.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace oracompat {

struct NumberColumn {
  int precision = 38;  // significant digits; 38 for NUMBER(*, s) and INTEGER
  int scale = 0;       // digits after the point (negative: rounds to tens, ...)
};

// The limits a declared type ("NUMBER(14,4)", "NUMBER(9)", "INTEGER") puts on
// its values; nothing for a type that keeps any number as sent (NUMBER, FLOAT)
// or holds no number.
std::optional<NumberColumn> numberColumnOf(std::string_view declaredType);

// Where a value comes from decides which decimal Oracle rounds:
enum class NumberOrigin {
  // A bind: the driver sends the double's shortest decimal form, which the
  // server rounds exactly (2.00005 is 2.0001, though the binary value is a
  // hair below).
  Sent,
  // Worked out by the statement: the server computes in decimal, whose result
  // the double's 15 significant digits stand for (1.2345 * 1.1 is 1.35795).
  Computed,
};

// The value the column keeps. Throws Error (ORA-01438) when it does not fit,
// ORA-01426 for a value that is no finite number.
double storedNumber(double value, NumberColumn column, NumberOrigin origin);
// The same for a whole number into a column of scale 0 or more, which keeps
// it as it is when it fits.
std::int64_t storedWholeNumber(std::int64_t value, NumberColumn column);

}  // namespace oracompat
