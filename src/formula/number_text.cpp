// Number formatting and number reading in the user's format.
#include "formula/number_text.h"

#include <charconv>
#include <cmath>

#include "base/decimal15.h"

namespace formula {

namespace {

// Decimal exponents from which the general format switches to scientific:
// an integer part of more than 15 digits (beyond what the 15 digits can
// tell), or more than 9 zeros after the decimal separator.
constexpr int kLargestFixedExponent = 14;
// With a decimal comma, 1e-9 prints as 0,000000001 and 1e-10 prints as 1E-10. At the other end,
// 1e14 prints in full and 1e15 as 1E+15.
constexpr int kSmallestFixedExponent = -9;

// Decodes one UTF-8 character at `position`, advancing it; invalid bytes
// read as themselves so that they never match a separator.
char32_t decodeAt(std::string_view text, std::size_t& position) {
  // A lead byte of 0xF0 or above expects 3 continuation bytes, 0xE0 expects 2 and 0xC0 expects 1.
  // Example "é" (C3 A9): the mask 0x1F keeps 0x03, then (0x03 << 6) | 0x29 gives U+00E9.
  const auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t character = lead & (0x3F >> continuation);
  // A sequence cut off by the end of the text stops early and returns the bits gathered so far.
  for (; continuation > 0 && position < text.size(); --continuation) {
    character = (character << 6) | (static_cast<unsigned char>(text[position++]) & 0x3F);
  }
  return character;
}

bool isBlank(char32_t character) {
  // Ordinary space, tab, no-break space U+00A0 and narrow no-break space U+202F.
  return character == U' ' || character == U'\t' || character == 0xA0 || character == 0x202F;
}

}  // namespace

// Encodes by code point range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// otherwise four. U+00A0 becomes C2 A0.
void appendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (character >> 6)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (character >> 12)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (character >> 18)));
    out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

void appendGeneralNumber(std::string& out, double value, const NumberFormat& format) {
  const base::Decimal15 decimal = base::toDecimal15(value);
  // A zero mantissa prints as a single 0, with no sign.
  if (decimal.mantissa == 0) {
    out.push_back('0');
    return;
  }
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, decimal.mantissa);
  // Trailing zeros are then stripped, so 12.5 leaves the digits 125, with leading 1.
  int digitCount = static_cast<int>(written.ptr - digits);
  while (digitCount > 1 && digits[digitCount - 1] == '0') --digitCount;
  // Exponent of the first digit: value = d.ddd × 10^leading.
  const int leading = decimal.exponent + 14;
  if (decimal.negative) out.push_back('-');
  // Scientific form: the first digit, then the separator and the other digits only when there are
  // more, then E, a sign and an exponent padded to two digits. 1.5e20 gives 1,5E+20.
  if (leading > kLargestFixedExponent || leading < kSmallestFixedExponent) {
    out.push_back(digits[0]);
    if (digitCount > 1) {
      appendUtf8(out, format.decimalSeparator);
      out.append(digits + 1, digits + digitCount);
    }
    out.push_back('E');
    out.push_back(leading < 0 ? '-' : '+');
    const int magnitude = leading < 0 ? -leading : leading;
    if (magnitude < 10) out.push_back('0');
    char exponentDigits[8];
    const auto exponentEnd = std::to_chars(exponentDigits, exponentDigits + sizeof exponentDigits, magnitude);
    out.append(exponentDigits, exponentEnd.ptr);
    return;
  }
  // For 0.05, leading is -2: a 0, the separator, one zero and then 5.
  if (leading < 0) {
    out.push_back('0');
    appendUtf8(out, format.decimalSeparator);
    out.append(static_cast<std::size_t>(-leading - 1), '0');
    out.append(digits, digits + digitCount);
    return;
  }
  const int integerDigits = leading + 1;
  // Integers ending in zeros: 1500 leaves the digits 15 and has four integer digits, so two zeros
  // are appended.
  if (digitCount <= integerDigits) {
    out.append(digits, digits + digitCount);
    out.append(static_cast<std::size_t>(integerDigits - digitCount), '0');
    return;
  }
  // Otherwise the digits split at the separator: 125 with two integer digits gives 12,5.
  out.append(digits, digits + integerDigits);
  appendUtf8(out, format.decimalSeparator);
  out.append(digits + integerDigits, digits + digitCount);
}

std::string generalNumberText(double value, const NumberFormat& format) {
  std::string text;
  appendGeneralNumber(text, value, format);
  return text;
}

std::optional<double> parseNumberText(std::string_view text, const NumberFormat& format) {
  // Rewritten in the form from_chars reads: sign, digits, '.', digits, 'e', exponent.
  char plain[400];
  std::size_t length = 0;
  std::size_t position = 0;
  auto peek = [&](std::size_t& after) -> char32_t {
    after = position;
    return after < text.size() ? decodeAt(text, after) : 0;
  };
  std::size_t after = 0;
  while (position < text.size() && isBlank(peek(after))) position = after;
  std::size_t end = text.size();
  // Trailing blanks are found by stepping back over continuation bytes to each character's lead
  // byte and decoding it.
  while (end > position) {
    std::size_t start = end - 1;
    while (start > position && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t cursor = start;
    if (!isBlank(decodeAt(text, cursor))) break;
    end = start;
  }
  text = text.substr(0, end);

  char32_t character = peek(after);
  if (character == U'+' || character == U'-') {
    // A '-' is kept for from_chars; a '+' is only skipped.
    if (character == U'-') plain[length++] = '-';
    position = after;
  }
  int integerDigits = 0;
  int groupDigits = -1;  // digits since the last thousands separator, -1 before any
  int fractionDigits = 0;
  bool sawDecimal = false;
  // Sixteen bytes stay free for the exponent. A digit run that fills the buffer stops the loop,
  // and the text left over fails the end check.
  while (position < text.size() && length < sizeof plain - 16) {
    character = peek(after);
    if (character >= U'0' && character <= U'9') {
      plain[length++] = static_cast<char>(character);
      if (sawDecimal) {
        ++fractionDigits;
      } else {
        ++integerDigits;
        if (groupDigits >= 0) ++groupDigits;
      }
    } else if (character == format.thousandsSeparator && !sawDecimal && integerDigits > 0 &&
               (groupDigits < 0 ? integerDigits <= 3 : groupDigits == 3)) {
      // A thousands separator is accepted only before the decimal separator, after 1 to 3 leading
      // digits, and after that only every 3 digits. With '.' for thousands and ',' for decimals,
      // "1.234.567,5" reads, while "1234.567" stops at the '.' and fails the end check.
      groupDigits = 0;
    } else if (character == format.decimalSeparator && !sawDecimal) {
      sawDecimal = true;
      plain[length++] = '.';
    } else {
      break;
    }
    position = after;
  }
  // A last group that is not exactly 3 digits rejects the text: "12.34" with '.' for thousands
  // gives nullopt.
  if (groupDigits >= 0 && groupDigits != 3) return std::nullopt;
  // Text with no digit at all, such as "-" or ",", is not a number.
  if (integerDigits + fractionDigits == 0) return std::nullopt;
  character = peek(after);
  // The exponent is built after the current length and needs at least one digit, so "1e" and "1e+"
  // give nullopt.
  if ((character == U'e' || character == U'E') && position < text.size()) {
    std::size_t exponentPosition = after;
    std::size_t exponentLength = length;
    plain[exponentLength++] = 'e';
    std::size_t next = exponentPosition;
    char32_t sign = next < text.size() ? decodeAt(text, next) : 0;
    if (sign == U'+' || sign == U'-') {
      if (sign == U'-') plain[exponentLength++] = '-';
      exponentPosition = next;
    }
    int exponentDigits = 0;
    while (exponentPosition < text.size() && exponentLength < sizeof plain - 2) {
      next = exponentPosition;
      const char32_t digit = decodeAt(text, next);
      if (digit < U'0' || digit > U'9') break;
      plain[exponentLength++] = static_cast<char>(digit);
      exponentPosition = next;
      ++exponentDigits;
    }
    if (exponentDigits == 0) return std::nullopt;
    length = exponentLength;
    position = exponentPosition;
  }
  bool percent = false;
  // A single '%' directly after the number divides it by 100, so "12,5%" reads as 0.125. A blank
  // before the '%' fails the end check.
  if (position < text.size() && peek(after) == U'%') {
    percent = true;
    position = after;
  }
  // Anything left after the number, such as letters or a second decimal separator, rejects the
  // whole text.
  if (position != text.size()) return std::nullopt;
  double value = 0;
  const auto parsed = std::from_chars(plain, plain + length, value);
  // from_chars must consume every byte and give a finite value; "1e400" is out of range and gives
  // nullopt.
  if (parsed.ec != std::errc() || parsed.ptr != plain + length || !std::isfinite(value)) return std::nullopt;
  if (percent) value /= 100.0;
  // Turns -0, as read from "-0", into +0.
  return value == 0.0 ? 0.0 : value;
}

}  // namespace formula
