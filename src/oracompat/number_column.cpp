// NUMBER(p,s) storage as Oracle does it; see number_column.h. The value is
// read as a decimal (its shortest form for a bind, its 15 significant digits
// for a computed value) and rounded on that decimal's integer digits, so no
// binary noise decides a half.
#include "oracompat/number_column.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/decimal15.h"
#include "oracompat/error.h"

namespace oracompat {

namespace {

// base::fromDecimal is exact for mantissas below 2^53.
constexpr std::int64_t kExactMantissa = std::int64_t{1} << 53;

// ±mantissa × 10^exponent; the mantissa has at most 17 digits.
struct Digits {
  std::int64_t mantissa = 0;
  int exponent = 0;
  bool negative = false;
};

int digitCount(std::int64_t magnitude) {
  int count = 1;
  while (count <= base::kLargestIntegerPowerOfTen && magnitude >= base::integerPowerOfTen(count)) ++count;
  return count;
}

// The shortest decimal that reads back as the double: what the Oracle
// driver sends for a bound double.
Digits sentDigits(double value) {
  char buffer[40];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  Digits digits;
  digits.negative = value < 0;
  int count = 0;
  const char* cursor = buffer;
  for (; cursor != written.ptr && *cursor != 'e'; ++cursor) {
    if (*cursor < '0' || *cursor > '9') continue;
    digits.mantissa = digits.mantissa * 10 + (*cursor - '0');
    ++count;
  }
  int exponent = 0;
  if (cursor != written.ptr) std::from_chars(cursor + (cursor[1] == '+' ? 2 : 1), written.ptr, exponent);
  digits.exponent = exponent - (count - 1);
  return digits;
}

Digits computedDigits(double value) {
  const base::Decimal15 decimal = base::toDecimal15(value);
  return Digits{decimal.mantissa, decimal.exponent, decimal.negative};
}

double toDouble(std::int64_t mantissa, int exponent, bool negative) {
  if (mantissa < kExactMantissa) return base::fromDecimal(mantissa, exponent, negative);
  // Correctly rounded through the decimal text.
  char buffer[48];
  auto written = std::to_chars(buffer, buffer + 24, mantissa);
  *written.ptr = 'e';
  written = std::to_chars(written.ptr + 1, buffer + sizeof buffer, exponent);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  return negative ? -result : result;
}

[[noreturn]] void tooLarge() {
  throw Error::numbered(1438, "value larger than specified precision allowed for this column");
}

bool isOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view candidate : words) {
    if (word == candidate) return true;
  }
  return false;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "14", "*" or " 4 ": nothing for "*", -1000 when it is no number.
std::optional<int> typeArgument(std::string_view text) {
  text = trimmed(text);
  if (text == "*") return std::nullopt;
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return -1000;
  return value;
}

}  // namespace

std::optional<NumberColumn> numberColumnOf(std::string_view declaredType) {
  std::string upper(trimmed(declaredType));
  for (char& letter : upper) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  }
  const std::size_t open = upper.find('(');
  const std::string_view base = trimmed(std::string_view(upper).substr(0, open));
  // Oracle's INTEGER, INT and SMALLINT are NUMBER(38).
  if (open == std::string::npos) {
    if (isOneOf(base, {"INTEGER", "INT", "SMALLINT"})) return NumberColumn{38, 0};
    return std::nullopt;
  }
  if (!isOneOf(base, {"NUMBER", "NUMERIC", "DECIMAL", "DEC"})) return std::nullopt;
  const std::size_t close = upper.find(')', open);
  if (close == std::string::npos) return std::nullopt;
  const std::string_view inside = std::string_view(upper).substr(open + 1, close - open - 1);
  const std::size_t comma = inside.find(',');
  const std::optional<int> precision = typeArgument(inside.substr(0, comma));
  const std::optional<int> scale =
      comma == std::string_view::npos ? std::optional<int>(0) : typeArgument(inside.substr(comma + 1));
  // NUMBER(*) keeps any number; a malformed type is left to the database.
  if (!precision && comma == std::string_view::npos) return std::nullopt;
  if (!scale || (precision && (*precision < 1 || *precision > 38)) || *scale < -84 || *scale > 127) {
    return std::nullopt;
  }
  return NumberColumn{precision.value_or(38), *scale};
}

double storedNumber(double value, NumberColumn column, NumberOrigin origin) {
  if (!std::isfinite(value)) throw Error::numbered(1426, "numeric overflow");
  if (value == 0.0) return 0.0;
  const Digits digits = origin == NumberOrigin::Sent ? sentDigits(value) : computedDigits(value);
  const int integerDigits = column.precision - column.scale;
  const long long dropped = -static_cast<long long>(column.scale) - digits.exponent;
  if (dropped <= 0) {
    // Nothing beyond the scale: the decimal as it is, if it fits.
    if (digitCount(digits.mantissa) + digits.exponent > integerDigits) tooLarge();
    return origin == NumberOrigin::Sent ? value : toDouble(digits.mantissa, digits.exponent, digits.negative);
  }
  std::int64_t kept = 0;
  if (dropped <= base::kLargestIntegerPowerOfTen) {
    const std::int64_t divisor = base::integerPowerOfTen(static_cast<int>(dropped));
    kept = digits.mantissa / divisor;
    const std::int64_t remainder = digits.mantissa % divisor;
    if (remainder >= divisor - remainder) ++kept;
  }
  // Oracle has no negative zero.
  if (kept == 0) return 0.0;
  if (digitCount(kept) - column.scale > integerDigits) tooLarge();
  return toDouble(kept, -column.scale, digits.negative);
}

std::int64_t storedWholeNumber(std::int64_t value, NumberColumn column) {
  const std::uint64_t magnitude =
      value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // 10^(precision - scale), or the first power of ten above the magnitude
  // when that is smaller (it never passes 10^19, which fits 64 bits).
  std::uint64_t limit = 1;
  for (int digit = 0; digit < column.precision - column.scale && limit <= magnitude; ++digit) limit *= 10;
  if (magnitude >= limit) tooLarge();
  return value;
}

}  // namespace oracompat
