// Oracle number rounding and number/date text: see number_text.h.
#include "oracompat/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/date_time.h"
#include "base/decimal15.h"
#include "oracompat/error.h"
#include "oracompat/stored_names.h"

namespace oracompat {

namespace {

// Oracle's ROUND and TRUNC work on the decimal; here, on the value's 15
// significant digits.
double cutDecimal(double value, int places, base::RoundingMode mode) {
  // NaN, infinities and zeros, negative zero included, come back unchanged.
  if (!std::isfinite(value) || value == 0.0) return value;
  return base::roundShown(value, places, mode);
}

}  // namespace

double roundDecimal(double value, int places) {
  return cutDecimal(value, places, base::RoundingMode::HalfAwayFromZero);
}

double truncateDecimal(double value, int places) { return cutDecimal(value, places, base::RoundingMode::TowardZero); }

double significantDigits(double value) { return base::round15(value); }

std::string numberText(double value) {
  // NaN and the infinities get fixed markers; zero is plain 0.
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value < 0 ? "-~" : "~";
  if (value == 0.0) return "0";
  // value = 0.d1d2...d15 x 10^exponent
  const base::Decimal15 decimal = base::toDecimal15(value);
  std::string digits = std::to_string(decimal.mantissa);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // digits is the mantissa without trailing zeros, and exponent counts the digits before the
  // point. For 12.5, the 15-digit mantissa 125000000000000 has exponent -13, giving digits 125 and
  // exponent 2, written as 12.5.
  const int exponent = decimal.exponent + 15;
  std::string text = value < 0 ? "-" : "";
  const int digitCount = static_cast<int>(digits.size());
  // Beyond these bounds one digit leads and the rest follow the point: 1e50 becomes 1E+50.
  if (exponent > 40 || exponent < -129) {
    // Oracle switches to scientific notation for such magnitudes.
    text += digits.substr(0, 1);
    if (digitCount > 1) text += "." + digits.substr(1);
    const int shown = exponent - 1;
    text += shown < 0 ? "E-" : "E+";
    text += (std::abs(shown) < 10 ? "0" : "") + std::to_string(std::abs(shown));
    return text;
  }
  // With no digits before the point, 0.05 (exponent -1) becomes .05, with no leading zero. For
  // 1200, digits 12 and exponent 4 get two zeros appended.
  if (exponent <= 0) {
    text += "." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
  } else if (exponent >= digitCount) {
    text += digits + std::string(static_cast<std::size_t>(exponent - digitCount), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(exponent)) + "." +
            digits.substr(static_cast<std::size_t>(exponent));
  }
  return text;
}

std::string formatNumber(double value, std::string_view format) {
  bool fillMode = false;
  std::string_view model = format;
  if (model.size() >= 2 && (model.substr(0, 2) == "FM" || model.substr(0, 2) == "fm")) {
    fillMode = true;
    model.remove_prefix(2);
  }
  int integerPositions = 0;
  int decimalPositions = 0;
  int firstZero = -1;  // integer position (from the left) of the first 0
  bool seenPoint = false;
  // Each 9 or 0 counts an integer position before the point and a decimal position after it. A
  // second point, a group separator after the point, or any other character is ORA-01481.
  for (char element : model) {
    switch (element) {
      case '9':
      case '0':
        if (seenPoint) {
          ++decimalPositions;
        } else {
          if (element == '0' && firstZero < 0) firstZero = integerPositions;
          ++integerPositions;
        }
        break;
      case '.':
      case 'D':
      case 'd':
        if (seenPoint) throw Error::numbered(1481, "invalid number format model (" + std::string(format) + ")");
        seenPoint = true;
        break;
      case ',':
      case 'G':
      case 'g':
        if (seenPoint) throw Error::numbered(1481, "invalid number format model (" + std::string(format) + ")");
        break;
      default:
        throw Error::numbered(1481, "invalid number format model (" + std::string(format) + ")");
    }
  }
  // The value is rounded half away from zero to the decimal positions before its magnitude is
  // printed.
  const double rounded = roundDecimal(value, decimalPositions);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimalPositions, std::fabs(rounded));
  std::string digits(buffer);
  std::string integerDigits = digits.substr(0, digits.find('.'));
  const std::string decimalDigits =
      decimalPositions > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  // A zero integer part shows no digit: 0.5 with 9.9 prints as two spaces (the padding and the
  // sign slot) followed by .5.
  if (integerDigits == "0") integerDigits.clear();
  if (static_cast<int>(integerDigits.size()) > integerPositions) {
    // Too many integer digits fill the model's width plus the sign slot with '#': 1234 with 999
    // gives ####.
    return std::string(model.size() + 1, '#');
  }
  // Integer part, right-aligned into the model's integer positions.
  std::string integerText;
  const int padding = integerPositions - static_cast<int>(integerDigits.size());
  int position = 0;
  std::size_t digitIndex = 0;
  bool started = false;
  for (char element : model) {
    if (element == '.' || element == 'D' || element == 'd') break;
    if (element == ',' || element == 'G' || element == 'g') {
      // A group separator prints as a comma once a digit or forced zero is shown; before that it
      // prints as a space, or as nothing in fill mode.
      integerText += started ? "," : (fillMode ? "" : " ");
      continue;
    }
    if (position >= padding) {
      integerText += integerDigits[digitIndex++];
      started = true;
    } else if (firstZero >= 0 && position >= firstZero) {
      integerText += '0';
      started = true;
    } else if (!fillMode) {
      integerText += ' ';
    }
    ++position;
  }
  const bool zeroValue = integerDigits.empty() && decimalDigits.find_first_not_of('0') == std::string::npos;
  if (!started && decimalPositions == 0 && integerPositions > 0) {
    // Zero shows one digit: TO_CHAR(0, '999') is '   0'.
    if (!integerText.empty() && integerText.back() == ' ') integerText.pop_back();
    integerText += '0';
  }
  std::string text;
  // A value that rounds to all zeros shows no minus sign.
  const bool negative = rounded < 0 && !zeroValue;
  if (fillMode) {
    text = negative ? "-" : "";
  } else {
    text = negative ? "-" : " ";
    // The sign goes right before the first shown character.
    const std::size_t firstShown = integerText.find_first_not_of(' ');
    if (firstShown != std::string::npos && firstShown > 0) {
      text = integerText.substr(0, firstShown) + text;
      integerText = integerText.substr(firstShown);
    } else if (firstShown == std::string::npos && !integerText.empty()) {
      text = integerText + text;
      integerText.clear();
    }
  }
  text += integerText;
  if (seenPoint) text += "." + decimalDigits;
  return text;
}

bool isDateFormat(std::string_view format) {
  static constexpr std::string_view kDateElements[] = {"DD", "MM", "YY", "HH", "MI", "SS"};
  // Any listed element anywhere in the upper-cased format makes it a date format, so MM inside a
  // longer word also counts.
  const std::string upper = upperCase(format);
  for (std::string_view element : kDateElements) {
    if (upper.find(element) != std::string::npos) return true;
  }
  return false;
}

std::string formatDate(double days, std::string_view format) {
  // Oracle's dates run from 4712 BC to AD 9999.
  static const double firstDay = static_cast<double>(base::dayNumber(-4712, 1, 1));
  static const double dayAfterLast = static_cast<double>(base::dayNumber(10000, 1, 1));
  // The negated range test also refuses NaN.
  if (!(days >= firstDay && days < dayAfterLast)) {
    throw Error::numbered(1841, "(full) year must be between -4713 and +9999, and not be 0");
  }
  const base::DateTimeParts date = base::decodeDateTimeToSecond(days);
  const std::string upper = upperCase(format);
  auto twoDigits = [](int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", number);
    return std::string(buffer);
  };
  std::string text;
  std::size_t position = 0;
  while (position < upper.size()) {
    const std::string_view rest = std::string_view(upper).substr(position);
    // Longer elements are tried first, so YYYY wins over YY and HH24 over HH. HH alone is the
    // 12-hour clock, with hour 0 shown as 12.
    if (rest.substr(0, 4) == "YYYY") {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%04d", date.year);
      text += buffer;
      position += 4;
    } else if (rest.substr(0, 4) == "HH24") {
      text += twoDigits(date.hour);
      position += 4;
    } else if (rest.substr(0, 2) == "YY") {
      text += twoDigits(date.year % 100);
      position += 2;
    } else if (rest.substr(0, 2) == "DD") {
      text += twoDigits(date.day);
      position += 2;
    } else if (rest.substr(0, 2) == "MM") {
      text += twoDigits(date.month);
      position += 2;
    } else if (rest.substr(0, 2) == "MI") {
      text += twoDigits(date.minute);
      position += 2;
    } else if (rest.substr(0, 2) == "SS") {
      text += twoDigits(date.second);
      position += 2;
    } else if (rest.substr(0, 2) == "HH") {
      const int hour = date.hour % 12;
      text += twoDigits(hour == 0 ? 12 : hour);
      position += 2;
    } else if (std::string_view("/-:.,; ").find(rest[0]) != std::string_view::npos) {
      // Separators are copied from the format as written; any other character is ORA-01821.
      text += format[position];
      ++position;
    } else {
      throw Error::numbered(1821, "date format not recognized (" + std::string(format) + ")");
    }
  }
  return text;
}

std::optional<double> parseNumber(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (begin == end) return std::nullopt;
  const std::string trimmed(text.substr(begin, end - begin));
  // The character check keeps strtod from accepting forms such as inf, nan or hexadecimal. strtod
  // must then read the whole text, so 1e or 1-2 is refused.
  for (char character : trimmed) {
    const bool allowed = (character >= '0' && character <= '9') || character == '.' || character == '-' ||
                         character == '+' || character == 'e' || character == 'E';
    if (!allowed) return std::nullopt;
  }
  char* parsedEnd = nullptr;
  const double value = std::strtod(trimmed.c_str(), &parsedEnd);
  if (parsedEnd != trimmed.c_str() + trimmed.size()) return std::nullopt;
  return value;
}

}  // namespace oracompat
