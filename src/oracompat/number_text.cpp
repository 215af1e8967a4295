// Oracle number rounding and number/date text: see number_text.h.
#include "oracompat/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/date_time.h"
#include "oracompat/error.h"
#include "oracompat/stored_names.h"

namespace oracompat {

namespace {

constexpr int kSignificantDigits = 15;

// |value| as 15 significant decimal digits d1..d15 and the exponent e such
// that |value| = 0.d1d2...d15 * 10^e.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// A whole number below 10^15 has at most 15 digits: it is its own 15-digit
// value, and no rounding to places >= 0 changes it.
bool isSmallWholeNumber(double value) { return std::fabs(value) < 1e15 && std::trunc(value) == value; }

// "d.ddddddddddddddde+XX": the exact decimal expansion rounded to 15 digits
// (to_chars, like printf, is exact and far cheaper; these run per row).
void writeSignificantDigits(double value, char (&buffer)[64]) {
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific,
                                     kSignificantDigits - 1);
  *written.ptr = '\0';
}

double readNumber(const char* begin, const char* end) {
  double value = 0.0;
  std::from_chars(begin, end, value);
  return value;
}

DecimalDigits decimalDigits(double value) {
  char buffer[64];
  writeSignificantDigits(std::fabs(value), buffer);
  DecimalDigits result;
  result.digits += buffer[0];
  const char* exponent = buffer + 1;
  if (*exponent == '.') {
    ++exponent;
    while (*exponent != 'e') result.digits += *exponent++;
  }
  result.exponent = std::atoi(exponent + 1) + 1;
  return result;
}

double fromDigits(const std::string& digits, int exponent, bool negative) {
  if (digits.empty()) return 0.0;
  const std::string text = (negative ? "-0." : "0.") + digits + "e" + std::to_string(exponent);
  return readNumber(text.data(), text.data() + text.size());
}

double cutDecimal(double value, int places, bool roundHalfUp) {
  if (!std::isfinite(value) || value == 0.0) return value;
  if (places >= 0 && isSmallWholeNumber(value)) return value;
  DecimalDigits decimal = decimalDigits(value);
  const int keep = decimal.exponent + places;
  if (keep >= static_cast<int>(decimal.digits.size())) return value;
  if (keep < 0) return 0.0;
  std::string kept = decimal.digits.substr(0, static_cast<std::size_t>(keep));
  if (roundHalfUp && decimal.digits[static_cast<std::size_t>(keep)] >= '5') {
    int position = keep - 1;
    while (position >= 0 && kept[static_cast<std::size_t>(position)] == '9') {
      kept[static_cast<std::size_t>(position)] = '0';
      --position;
    }
    if (position < 0) {
      kept.insert(kept.begin(), '1');
      ++decimal.exponent;
    } else {
      ++kept[static_cast<std::size_t>(position)];
    }
  }
  return fromDigits(kept, decimal.exponent, value < 0);
}

}  // namespace

double roundDecimal(double value, int places) { return cutDecimal(value, places, true); }

double truncateDecimal(double value, int places) { return cutDecimal(value, places, false); }

double significantDigits(double value) {
  if (!std::isfinite(value) || isSmallWholeNumber(value)) return value;
  char buffer[64];
  writeSignificantDigits(value, buffer);
  return readNumber(buffer, buffer + std::strlen(buffer));
}

std::string numberText(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value < 0 ? "-~" : "~";
  if (value == 0.0) return "0";
  const DecimalDigits decimal = decimalDigits(value);
  std::string digits = decimal.digits;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  const int exponent = decimal.exponent;
  std::string text = value < 0 ? "-" : "";
  const int digitCount = static_cast<int>(digits.size());
  if (exponent > 40 || exponent < -129) {
    // Oracle switches to scientific notation for such magnitudes.
    text += digits.substr(0, 1);
    if (digitCount > 1) text += "." + digits.substr(1);
    const int shown = exponent - 1;
    text += shown < 0 ? "E-" : "E+";
    text += (std::abs(shown) < 10 ? "0" : "") + std::to_string(std::abs(shown));
    return text;
  }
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
        if (seenPoint) throw Error(1481, "ORA-01481: invalid number format model (" + std::string(format) + ")");
        seenPoint = true;
        break;
      case ',':
      case 'G':
      case 'g':
        if (seenPoint) throw Error(1481, "ORA-01481: invalid number format model (" + std::string(format) + ")");
        break;
      default:
        throw Error(1481, "ORA-01481: invalid number format model (" + std::string(format) + ")");
    }
  }
  const double rounded = roundDecimal(value, decimalPositions);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimalPositions, std::fabs(rounded));
  std::string digits(buffer);
  std::string integerDigits = digits.substr(0, digits.find('.'));
  const std::string decimalDigits =
      decimalPositions > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  if (integerDigits == "0") integerDigits.clear();
  if (static_cast<int>(integerDigits.size()) > integerPositions) {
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
  if (!(days >= firstDay && days < dayAfterLast)) {
    throw Error(1841, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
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
      text += format[position];
      ++position;
    } else {
      throw Error(1821, "ORA-01821: date format not recognized (" + std::string(format) + ")");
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
