// Numbers to text and back through the format settings. Everything here is
// independent of the C library's locale (the user-interface toolkit switches it
// to the user's), so std::to_chars/from_chars do the digit work.
#include <charconv>
#include <cmath>
#include <string>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"

namespace dataaccess {

namespace {

// Strips only spaces and tabs from both ends; an all-blank text becomes empty, which the parsers
// then refuse.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// "1.5e+20" -> "1,5E20", "1e-05" -> "1E-5".
std::string localized(std::string_view plain) {
  // Copies digits and sign as they are, swaps the point for the configured decimal separator and
  // stops at the exponent, which it rewrites itself.
  std::string text;
  char separator = formatSettings().decimalSeparator;
  for (std::size_t position = 0; position < plain.size(); ++position) {
    char character = plain[position];
    if (character == '.') {
      text += separator;
    } else if (character == 'e') {
      text += 'E';
      std::size_t exponent = position + 1;
      // Only a minus is kept in the exponent; a plus is skipped, then leading zeros are dropped
      // while at least one digit remains, so "e+00" gives "E0" and "e-05" gives "E-5".
      if (plain[exponent] == '-') text += '-';
      if (plain[exponent] == '-' || plain[exponent] == '+') ++exponent;
      while (exponent + 1 < plain.size() && plain[exponent] == '0') ++exponent;
      text.append(plain.substr(exponent));
      break;
    } else {
      text += character;
    }
  }
  return text;
}

// Rounds plain fixed-point text ("-12.345") to decimals places, halves away
// from zero, and pads with zeros.
std::string roundFixedText(std::string text, int decimals) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.erase(0, 1);
  std::size_t point = text.find('.');
  std::string whole = point == std::string::npos ? text : text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  // Rounding looks only at the first dropped digit: "2.345" at two decimals sees '5' and rounds
  // up, "2.3449" sees '4' and truncates.
  bool roundUp = static_cast<int>(fraction.size()) > decimals && fraction[static_cast<std::size_t>(decimals)] >= '5';
  fraction.resize(static_cast<std::size_t>(decimals), '0');
  std::string digits = whole + fraction;
  // The carry runs through the whole part too: "9.996" at two decimals gives digits "999", every 9
  // turns to 0 and a leading 1 is inserted, so the result is "10.00".
  if (roundUp) {
    int position = static_cast<int>(digits.size()) - 1;
    for (; position >= 0; --position) {
      if (digits[static_cast<std::size_t>(position)] != '9') {
        ++digits[static_cast<std::size_t>(position)];
        break;
      }
      digits[static_cast<std::size_t>(position)] = '0';
    }
    if (position < 0) digits.insert(digits.begin(), '1');
  }
  std::size_t wholeLength = digits.size() - static_cast<std::size_t>(decimals);
  std::string result = digits.substr(0, wholeLength);
  if (decimals > 0) result += "." + digits.substr(wholeLength);
  // A value that rounds to all zeros loses its sign, so "-0.004" at two decimals yields "0.00",
  // not "-0.00".
  bool zero = digits.find_first_not_of('0') == std::string::npos;
  return negative && !zero ? "-" + result : result;
}

ConversionError notAFloat(std::string_view text) {
  return conversionError(ConversionMessage::InvalidFloat, {text});
}

}  // namespace

std::string formatFloat(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Also catches -0.0, which compares equal to zero, so it never prints as "-0".
  if (value == 0) return "0";
  char buffer[64];
  // Fifteen significant digits in general format pick fixed or scientific notation as printf's %g
  // does, so 1e20 comes out as "1e+20" and is then localized to "1E20".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return localized(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::string formatFixed(double value, int decimals, bool thousandsSeparators) {
  if (!std::isfinite(value)) return formatFloat(value);
  // Fixed notation can be long: the largest double has 309 integer digits and the smallest
  // subnormals over 320 fraction digits, so the buffer is sized past both.
  char buffer[400];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string plain = roundFixedText(std::string(buffer, static_cast<std::size_t>(result.ptr - buffer)), decimals);
  const FormatSettings& settings = formatSettings();
  std::size_t start = plain.front() == '-' ? 1 : 0;
  std::size_t point = plain.find('.');
  std::size_t wholeEnd = point == std::string::npos ? plain.size() : point;
  std::string text = plain.substr(0, start);
  for (std::size_t position = start; position < wholeEnd; ++position) {
    std::size_t remaining = wholeEnd - position;
    // A separator goes before each digit that starts a group of three counted back from the point,
    // never before the first digit: "1234567" gives 1,234,567 with a comma separator.
    if (thousandsSeparators && position > start && remaining % 3 == 0) text += settings.thousandsSeparator;
    text += plain[position];
  }
  if (point != std::string::npos) {
    text += settings.decimalSeparator;
    text += plain.substr(point + 1);
  }
  return text;
}

std::string formatInteger(std::int64_t value) { return std::to_string(value); }

std::optional<double> tryParseFloat(std::string_view text, bool allowThousandsSeparators) {
  const FormatSettings& settings = formatSettings();
  std::string_view rest = trimmed(text);
  std::string plain;
  std::size_t position = 0;
  // A plus sign is accepted but not copied, since from_chars takes only a minus.
  if (position < rest.size() && (rest[position] == '-' || rest[position] == '+')) {
    if (rest[position] == '-') plain += '-';
    ++position;
  }
  bool digits = false;
  // A thousands separator counts only where it groups: after one to three
  // leading digits and then after every third digit up to the decimal
  // separator. Anywhere else the text is refused rather than read as another
  // number ("90,50" is not 9050 under a comma separator).
  bool grouped = false;
  std::size_t digitsInGroup = 0;
  for (; position < rest.size(); ++position) {
    char character = rest[position];
    if (isDigit(character)) {
      plain += character;
      digits = true;
      ++digitsInGroup;
    } else if (allowThousandsSeparators && character == settings.thousandsSeparator &&
               character != settings.decimalSeparator) {
      // Refuses ",123" (no digit yet), "1234,567" (a first group of four) and "1,23,456" (a later
      // group of two).
      if (!digits || digitsInGroup > 3 || (grouped && digitsInGroup != 3)) return std::nullopt;
      grouped = true;
      digitsInGroup = 0;
    } else {
      break;
    }
  }
  // The last group before the decimal separator must also hold exactly three digits, so "1,2345"
  // is refused.
  if (grouped && digitsInGroup != 3) return std::nullopt;
  if (position < rest.size() && rest[position] == settings.decimalSeparator) {
    plain += '.';
    for (++position; position < rest.size() && isDigit(rest[position]); ++position) {
      plain += rest[position];
      digits = true;
    }
  }
  // Digits on either side of the decimal separator suffice: "5." and ".5" pass, a lone sign or
  // separator does not.
  if (!digits) return std::nullopt;
  if (position < rest.size() && (rest[position] == 'e' || rest[position] == 'E')) {
    plain += 'e';
    ++position;
    if (position < rest.size() && (rest[position] == '-' || rest[position] == '+')) plain += rest[position++];
    bool exponentDigits = false;
    for (; position < rest.size() && isDigit(rest[position]); ++position) {
      plain += rest[position];
      exponentDigits = true;
    }
    if (!exponentDigits) return std::nullopt;
  }
  // Anything left after the number, such as "12abc", refuses the whole text.
  if (position != rest.size()) return std::nullopt;
  double value = 0;
  auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // Values beyond the double range, such as "1E400", make from_chars report out of range and give
  // no value.
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

double parseFloat(std::string_view text, bool allowThousandsSeparators) {
  auto value = tryParseFloat(text, allowThousandsSeparators);
  if (!value) throw notAFloat(text);
  return *value;
}

std::optional<std::int64_t> tryParseInteger(std::string_view text) {
  std::string_view rest = trimmed(text);
  // from_chars reads a minus but not a plus, hence the plus is removed here; "+-5" still fails.
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  std::int64_t value = 0;
  auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // Empty text, trailing characters ("12abc") and values outside int64, such as
  // 9223372036854775808, all give no value.
  if (rest.empty() || result.ec != std::errc() || result.ptr != rest.data() + rest.size()) return std::nullopt;
  return value;
}

std::int64_t parseInteger(std::string_view text) {
  auto value = tryParseInteger(text);
  if (!value) throw conversionError(ConversionMessage::InvalidInteger, {text});
  return *value;
}

}  // namespace dataaccess
