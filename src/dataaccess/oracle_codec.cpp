// Conversions between Oracle's NUMBER and DATE wire forms and our values.
#include "dataaccess/oracle_codec.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

constexpr std::uint8_t kZeroExponent = 0x80;
// The exponent byte stores the base-100 exponent plus 0xC1 for positive numbers and 0x3E minus it
// for negative ones, so 123.45, with exponent 1, has 0xC2 and -123.45 has 0x3D.
constexpr std::uint8_t kPositiveBias = 0xC1;
constexpr std::uint8_t kNegativeBias = 0x3E;
// Negative mantissas end with this byte when fewer than twenty pairs are stored.
constexpr std::uint8_t kNegativeTerminator = 102;
constexpr std::size_t kMaximumDigitPairs = 20;

[[noreturn]] void invalidNumber() { throw DatabaseError::numbered(1722, "invalid number"); }

// A decimal as sign, significant digits without leading or trailing zeros and
// the position of the decimal point: value = 0.digits x 10^pointPosition.
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int pointPosition = 0;
};

// Reads a length byte, an exponent byte and base-100 pairs, each pair stored plus one for positive
// numbers and as 101 minus it for negative ones.
DecimalDigits decodeVarnum(const std::uint8_t* varnum) {
  const int length = varnum[0];
  if (length < 1 || length > 21) throw DatabaseError(0, "malformed NUMBER value from the database");
  const std::uint8_t exponentByte = varnum[1];
  DecimalDigits result;
  if (exponentByte == kZeroExponent) return result;
  result.negative = (exponentByte & 0x80) == 0;
  // Exponent byte 0 for a negative and 0xFF for a positive number are the infinity markers.
  if ((result.negative && exponentByte == 0) || (!result.negative && exponentByte == 0xFF)) {
    throw DatabaseError(0, "the database returned an infinite NUMBER");
  }
  const int exponent = result.negative ? kNegativeBias - exponentByte : exponentByte - kPositiveBias;
  for (int index = 2; index <= length; ++index) {
    const int stored = varnum[index];
    // The terminator ends a negative mantissa before the length does.
    if (result.negative && stored == kNegativeTerminator) break;
    const int pair = result.negative ? 101 - stored : stored - 1;
    if (pair < 0 || pair > 99) throw DatabaseError(0, "malformed NUMBER value from the database");
    result.digits.push_back(static_cast<char>('0' + pair / 10));
    result.digits.push_back(static_cast<char>('0' + pair % 10));
  }
  // Trace for 123.45, stored as 0xC2, 2, 24, 46: the pairs give "012345", pointPosition is 2 x (1
  // + 1) = 4, and dropping the leading zero makes "12345" with 3, that is 0.12345 x 10^3.
  result.pointPosition = 2 * (exponent + 1);
  const std::size_t firstSignificant = result.digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return DecimalDigits{};
  result.digits.erase(0, firstSignificant);
  result.pointPosition -= static_cast<int>(firstSignificant);
  result.digits.erase(result.digits.find_last_not_of('0') + 1);
  return result;
}

// Reverses decodeVarnum for digits already stripped of leading and trailing zeros.
OracleVarnum encodeDigits(DecimalDigits number) {
  OracleVarnum varnum{};
  if (number.digits.empty()) {
    varnum[0] = 1;
    varnum[1] = kZeroExponent;
    return varnum;
  }
  // The point must fall between pairs: "12345" with pointPosition 3 becomes "012345" with 4,
  // giving pairs 01, 23, 45 and exponent 4 / 2 - 1 = 1.
  if (number.pointPosition % 2 != 0) {
    number.digits.insert(number.digits.begin(), '0');
    ++number.pointPosition;
  }
  // A lone last digit is padded into a full pair, so 0.5 becomes the single pair 50.
  if (number.digits.size() % 2 != 0) number.digits.push_back('0');
  std::size_t pairCount = number.digits.size() / 2;
  std::string& digits = number.digits;
  // At most twenty pairs, forty digits, are kept; anything beyond is rounded off.
  if (pairCount > kMaximumDigitPairs) {
    // Round half away from zero at the last pair Oracle keeps.
    const bool roundUp = digits[2 * kMaximumDigitPairs] >= '5';
    digits.resize(2 * kMaximumDigitPairs);
    pairCount = kMaximumDigitPairs;
    for (std::size_t position = digits.size(); roundUp && position-- > 0;) {
      if (digits[position] == '9') {
        digits[position] = '0';
        continue;
      }
      ++digits[position];
      break;
    }
    // When every kept digit was 9 the carry runs off the front, and 0.99...9 x 10^p becomes 0.01 x
    // 10^(p + 2), that is 10^p.
    if (roundUp && digits.find_first_not_of('0') == std::string::npos) {
      digits = "01";
      number.pointPosition += 2;
      pairCount = 1;
    }
  }
  while (pairCount > 1 && digits[2 * pairCount - 1] == '0' && digits[2 * pairCount - 2] == '0') --pairCount;
  // The exponent counts base-100 places: pointPosition 4 gives 1, pointPosition 0 gives -1.
  const int exponent = number.pointPosition / 2 - 1;
  // Exponents outside -65 to 62 are refused as invalid number instead of being encoded.
  if (exponent > 62 || exponent < -65) invalidNumber();
  varnum[1] = static_cast<std::uint8_t>(number.negative ? kNegativeBias - exponent : kPositiveBias + exponent);
  std::size_t written = 0;
  for (; written < pairCount; ++written) {
    const int pair = (digits[2 * written] - '0') * 10 + (digits[2 * written + 1] - '0');
    varnum[2 + written] = static_cast<std::uint8_t>(number.negative ? 101 - pair : pair + 1);
  }
  // A negative mantissa shorter than twenty pairs gets the terminator, which counts in the length
  // byte.
  if (number.negative && written < kMaximumDigitPairs) varnum[2 + written++] = kNegativeTerminator;
  // The length byte counts the exponent byte and every mantissa byte, so 123.45 gets 4.
  varnum[0] = static_cast<std::uint8_t>(1 + written);
  return varnum;
}

}  // namespace

std::string varnumToText(const std::uint8_t* varnum) {
  const DecimalDigits number = decodeVarnum(varnum);
  if (number.digits.empty()) return "0";
  std::string text = number.negative ? "-" : "";
  const int digitCount = static_cast<int>(number.digits.size());
  // Three layouts of the digits 12345: pointPosition -2 gives "0.0012345", 7 gives "1234500", 3
  // gives "123.45".
  if (number.pointPosition <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-number.pointPosition), '0') + number.digits;
  } else if (number.pointPosition >= digitCount) {
    text += number.digits + std::string(static_cast<std::size_t>(number.pointPosition - digitCount), '0');
  } else {
    const auto point = static_cast<std::size_t>(number.pointPosition);
    text += number.digits.substr(0, point) + "." + number.digits.substr(point);
  }
  return text;
}

std::optional<std::int64_t> varnumToInteger(const std::uint8_t* varnum) {
  const DecimalDigits number = decodeVarnum(varnum);
  if (number.digits.empty()) return 0;
  const int digitCount = static_cast<int>(number.digits.size());
  // Fractions are refused, as are more than 19 integer digits, which never fit an int64.
  if (number.pointPosition < digitCount || number.pointPosition > 19) return std::nullopt;
  // Accumulated as a negative number, which reaches the minimum of int64.
  std::int64_t negated = 0;
  // Trailing zeros stripped by decodeVarnum are put back here, so 0.12 x 10^5 reads 1, 2, 0, 0, 0
  // into 12000.
  for (int position = 0; position < number.pointPosition; ++position) {
    const int digit = position < digitCount ? number.digits[static_cast<std::size_t>(position)] - '0' : 0;
    // Checked before the multiply: the test fails exactly when negated x 10 - digit would fall
    // below the int64 minimum.
    if (negated < (std::numeric_limits<std::int64_t>::min() + digit) / 10) return std::nullopt;
    negated = negated * 10 - digit;
  }
  if (number.negative) return negated;
  // The magnitude 9223372036854775808 fits only as a negative number.
  if (negated == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return -negated;
}

// Accepts an optional sign, digits with at most one point and an optional exponent, not even
// blanks besides; anything else raises invalid number.
OracleVarnum varnumFromText(std::string_view text) {
  DecimalDigits number;
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '-' || text[position] == '+')) {
    number.negative = text[position] == '-';
    ++position;
  }
  bool sawDigit = false;
  bool sawPoint = false;
  int integerDigits = 0;
  for (; position < text.size(); ++position) {
    const char character = text[position];
    // A second point is not skipped but ends the digits, and the leftover text then fails the
    // check below.
    if (character == '.' && !sawPoint) {
      sawPoint = true;
      continue;
    }
    if (character < '0' || character > '9') break;
    sawDigit = true;
    if (!sawPoint) ++integerDigits;
    number.digits.push_back(character);
  }
  if (!sawDigit) invalidNumber();
  int exponent = 0;
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    const char* first = text.data() + position + 1;
    // from_chars takes a minus in the exponent but not a plus.
    if (first < text.data() + text.size() && *first == '+') ++first;
    const auto parsed = std::from_chars(first, text.data() + text.size(), exponent);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) invalidNumber();
  } else if (position != text.size()) {
    invalidNumber();
  }
  // Trace for "0.00120": digits "000120", one integer digit, pointPosition 1; dropping three
  // leading zeros gives 1 - 3 = -2 and trimming gives "12", that is 0.12 x 10^-2.
  number.pointPosition = integerDigits + exponent;
  const std::size_t firstSignificant = number.digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return encodeDigits(DecimalDigits{});
  number.digits.erase(0, firstSignificant);
  number.pointPosition -= static_cast<int>(firstSignificant);
  number.digits.erase(number.digits.find_last_not_of('0') + 1);
  return encodeDigits(std::move(number));
}

OracleVarnum varnumFromInteger(std::int64_t value) {
  char buffer[24];
  // Twenty-four bytes hold the longest int64 text, 20 characters with its minus.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  return varnumFromText(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

OracleVarnum varnumFromDouble(double value) {
  if (!std::isfinite(value)) throw DatabaseError::numbered(1426, "numeric overflow");
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back to the same double, so
  // 0.1 gives "1e-01", which varnumFromText reads as digits "1" with pointPosition 1 - 1 = 0.
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  return varnumFromText(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
}

double dateToDayNumber(const std::uint8_t* date) {
  base::DateTimeParts parts;
  // The seven DATE bytes hold century + 100, year of century + 100, month, day, and hour, minute
  // and second each plus one; a year y is thus y / 100 + 100 and y % 100 + 100.
  parts.year = (date[0] - 100) * 100 + (date[1] - 100);
  parts.month = date[2];
  parts.day = date[3];
  parts.hour = date[4] - 1;
  parts.minute = date[5] - 1;
  parts.second = date[6] - 1;
  try {
    // Out-of-range fields in a value from the server are reported as a database error, not a
    // conversion error.
    return encodeCheckedDateTime(parts);
  } catch (const ConversionError& error) {
    throw DatabaseError(0, std::string("DATE value from the database out of range: ") + error.what());
  }
}

OracleDate dateFromDayNumber(double dayNumber) {
  // Computed once: the accepted range runs from the first day of year 1 up to the end of year
  // 9999.
  static const double firstDay = static_cast<double>(base::dayNumber(1, 1, 1));
  static const double dayAfterLast = static_cast<double>(base::dayNumber(10000, 1, 1));
  if (!std::isfinite(dayNumber) || dayNumber < firstDay || dayNumber >= dayAfterLast) {
    throw DatabaseError::numbered(1841, "(full) year must be between -4713 and +9999, and not be 0");
  }
  // A DATE keeps whole seconds.
  const base::DateTimeParts parts = base::decodeDateTimeToSecond(dayNumber);
  // The bytes are built exactly as dateToDayNumber reads them, so hour 0 is stored as 1.
  return OracleDate{static_cast<std::uint8_t>(parts.year / 100 + 100),
                    static_cast<std::uint8_t>(parts.year % 100 + 100),
                    static_cast<std::uint8_t>(parts.month),
                    static_cast<std::uint8_t>(parts.day),
                    static_cast<std::uint8_t>(parts.hour + 1),
                    static_cast<std::uint8_t>(parts.minute + 1),
                    static_cast<std::uint8_t>(parts.second + 1)};
}

}  // namespace dataaccess
