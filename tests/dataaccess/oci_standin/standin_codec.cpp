// NUMBER and DATE bytes of the stand-in client, from the documented formats.
#include "standin_codec.h"

#include <charconv>
#include <cmath>

#include "base/date_time.h"
#include "oracompat/error.h"

namespace standin {

namespace {

constexpr std::uint8_t kZero = 0x80;
constexpr int kPositiveBias = 0xC0;
constexpr int kNegativeBias = 0x3F;
constexpr int kNegativeEnd = 102;
// At most 20 base-100 digits, so 40 decimal digits; encode rounds anything longer.
constexpr std::size_t kMaximumDigitPairs = 20;
// Exponents (base 100, of 0.digits) whose byte stays on its side of 0x80:
// 1e-130 to 9.99...e125.
constexpr int kSmallestExponent = -64;
constexpr int kLargestExponent = 63;

[[noreturn]] void invalidNumber() { throw oracompat::Error::numbered(1722, "invalid number"); }

// A number as sign, significant decimal digits and the position of the
// decimal point counted from the first digit (0.digits x 10^point).
struct Decimal {
  bool negative = false;
  std::string digits;
  int point = 0;
};

// For example 1.5e3 gives digits 15 and point 1, then the exponent raises point to 4: 0.15 x 10^4
// = 1500. A sign may lead; anything after the digits other than a complete exponent throws
// ORA-01722.
Decimal parse(std::string_view text) {
  Decimal decimal;
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) decimal.negative = text[at++] == '-';
  bool seenPoint = false;
  bool seenDigit = false;
  for (; at < text.size(); ++at) {
    const char character = text[at];
    if (character == '.' && !seenPoint) {
      seenPoint = true;
    } else if (character >= '0' && character <= '9') {
      seenDigit = true;
      decimal.digits.push_back(character);
      if (!seenPoint) ++decimal.point;
    } else {
      break;
    }
  }
  if (!seenDigit) invalidNumber();
  if (at < text.size()) {
    if (text[at] != 'e' && text[at] != 'E') invalidNumber();
    ++at;
    if (at < text.size() && text[at] == '+') ++at;
    int exponent = 0;
    const auto [end, status] = std::from_chars(text.data() + at, text.data() + text.size(), exponent);
    if (status != std::errc() || end != text.data() + text.size() || end == text.data() + at) invalidNumber();
    decimal.point += exponent;
  }
  return decimal;
}

// Leading and trailing zeros say nothing the point does not.
void trim(Decimal& decimal) {
  // For example digits 00120 with point 3 become 12 with point 1, the same value 1.2.
  const std::size_t first = decimal.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    decimal.digits.clear();
    return;
  }
  decimal.digits.erase(0, first);
  decimal.point -= static_cast<int>(first);
  decimal.digits.erase(decimal.digits.find_last_not_of('0') + 1);
}

std::vector<std::uint8_t> encode(Decimal decimal) {
  trim(decimal);
  if (decimal.digits.empty()) return {kZero};
  // Base-100 digits pair decimal digits either side of the point.
  if (decimal.point % 2 != 0) {
    // A leading zero makes the point even without changing the value: 123.45, digits 12345 and
    // point 3, becomes 012345 with point 4, and the count is then padded to even.
    decimal.digits.insert(0, 1, '0');
    ++decimal.point;
  }
  if (decimal.digits.size() % 2 != 0) decimal.digits.push_back('0');
  if (decimal.digits.size() > 2 * kMaximumDigitPairs) {
    // Rounding looks at the first digit past 40; a carry turns trailing 9s into 0s, and if every
    // digit was 9 a leading 1 is added and the point moves up. The recursive call trims and pads
    // the result again.
    const bool roundUp = decimal.digits[2 * kMaximumDigitPairs] >= '5';
    decimal.digits.resize(2 * kMaximumDigitPairs);
    if (roundUp) {
      std::size_t at = decimal.digits.size();
      while (at > 0 && decimal.digits[at - 1] == '9') decimal.digits[--at] = '0';
      if (at == 0) {
        decimal.digits.insert(0, 1, '1');
        ++decimal.point;
      } else {
        ++decimal.digits[at - 1];
      }
    }
    return encode(decimal);
  }
  // Continuing the example, point 4 gives exponent 2, so 123.45 encodes as 0xC0 + 2 followed by
  // the pairs 01, 23, 45 stored as 2, 24, 46. An exponent below the smallest underflows to zero.
  const int exponent = decimal.point / 2;
  if (exponent > kLargestExponent) throw oracompat::Error::numbered(1426, "numeric overflow");
  if (exponent < kSmallestExponent) return {kZero};
  std::vector<std::uint8_t> bytes;
  // Negative numbers store the exponent and each pair reflected: -123.45 gives 0x3F - 2, then 100,
  // 78, 56.
  bytes.push_back(static_cast<std::uint8_t>(decimal.negative ? kNegativeBias - exponent : kPositiveBias + exponent));
  for (std::size_t at = 0; at < decimal.digits.size(); at += 2) {
    const int digit = (decimal.digits[at] - '0') * 10 + (decimal.digits[at + 1] - '0');
    bytes.push_back(static_cast<std::uint8_t>(decimal.negative ? 101 - digit : digit + 1));
  }
  // A negative number with fewer than 20 pairs ends with the byte 102; numberText stops at it.
  if (decimal.negative && bytes.size() - 1 < kMaximumDigitPairs) bytes.push_back(kNegativeEnd);
  return bytes;
}

[[noreturn]] void notANumber() { throw oracompat::Error(0, "the bytes of a NUMBER are malformed"); }

}  // namespace

std::vector<std::uint8_t> numberBytes(std::string_view decimalText) { return encode(parse(decimalText)); }

std::string numberText(const std::uint8_t* bytes, std::size_t length) {
  if (length == 0) notANumber();
  if (bytes[0] == kZero && length == 1) return "0";
  // A clear high bit in the first byte marks a negative number, matching the two biases used by
  // encode.
  const bool negative = (bytes[0] & 0x80) == 0;
  const int exponent = negative ? kNegativeBias - bytes[0] : bytes[0] - kPositiveBias;
  Decimal decimal;
  decimal.negative = negative;
  decimal.point = 2 * exponent;
  // Each byte reverses the pair mapping of encode; a pair outside 0 to 99 means the bytes are
  // malformed. Decoding 194, 2, 24, 46 gives digits 012345 with point 4, trimmed to 12345 with
  // point 3.
  for (std::size_t at = 1; at < length; ++at) {
    if (negative && bytes[at] == kNegativeEnd) break;
    const int digit = negative ? 101 - bytes[at] : bytes[at] - 1;
    if (digit < 0 || digit > 99) notANumber();
    decimal.digits.push_back(static_cast<char>('0' + digit / 10));
    decimal.digits.push_back(static_cast<char>('0' + digit % 10));
  }
  trim(decimal);
  if (decimal.digits.empty()) notANumber();
  std::string text = negative ? "-" : "";
  // A point at or before the first digit needs 0. and leading zeros, one at or after the last
  // digit needs trailing zeros, and otherwise it goes inside the digits, giving 123.45.
  if (decimal.point <= 0) {
    text += "0." + std::string(static_cast<std::size_t>(-decimal.point), '0') + decimal.digits;
  } else if (static_cast<std::size_t>(decimal.point) >= decimal.digits.size()) {
    text += decimal.digits + std::string(static_cast<std::size_t>(decimal.point) - decimal.digits.size(), '0');
  } else {
    const auto point = static_cast<std::size_t>(decimal.point);
    text += decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
  }
  return text;
}

std::string shortestText(double value) {
  if (!std::isfinite(value)) throw oracompat::Error::numbered(1426, "numeric overflow");
  char buffer[64];
  // std::to_chars without a format writes the shortest text that reads back as the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::array<std::uint8_t, 7> dateBytes(double dayNumber) {
  // A finite value is passed even for infinity or NaN so the decoder only sees finite input; the
  // check after it throws ORA-01841 for those anyway.
  const base::DateTimeParts parts = base::decodeDateTimeToSecond(std::isfinite(dayNumber) ? dayNumber : 1e9);
  if (!std::isfinite(dayNumber) || parts.year < 1 || parts.year > 9999)
    throw oracompat::Error::numbered(1841, "(full) year must be between -4713 and +9999, and not be 0");
  // The century and the year within it are each stored plus 100, and hour, minute and second plus
  // 1.
  return {static_cast<std::uint8_t>(parts.year / 100 + 100), static_cast<std::uint8_t>(parts.year % 100 + 100),
          static_cast<std::uint8_t>(parts.month),            static_cast<std::uint8_t>(parts.day),
          static_cast<std::uint8_t>(parts.hour + 1),         static_cast<std::uint8_t>(parts.minute + 1),
          static_cast<std::uint8_t>(parts.second + 1)};
}

double dayNumberOfDate(const std::uint8_t* bytes) {
  base::DateTimeParts parts;
  // Undoes the offsets of dateBytes; fields that isValidDateTime rejects throw ORA-01839.
  parts.year = (bytes[0] - 100) * 100 + (bytes[1] - 100);
  parts.month = bytes[2];
  parts.day = bytes[3];
  parts.hour = bytes[4] - 1;
  parts.minute = bytes[5] - 1;
  parts.second = bytes[6] - 1;
  if (!base::isValidDateTime(parts)) throw oracompat::Error::numbered(1839, "date not valid for month specified");
  return base::encodeDateTime(parts);
}

}  // namespace standin
