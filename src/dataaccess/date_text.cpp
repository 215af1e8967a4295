// Date-times to text and back through the short date format of the settings.
#include <string>
#include <vector>

#include "dataaccess/conversion_messages.h"
#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"

namespace dataaccess {

namespace {

// Pads on the left with zeros up to width; longer text is kept whole, so padded(2024, 2) stays
// "2024".
std::string padded(int value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

// With "dd/mm/yyyy" and 2024-03-05, the runs "dd", "/", "mm", "/" and "yyyy" give "05/03/2024".
std::string formatDateParts(const base::DateTimeParts& parts, const std::string& format) {
  std::string text;
  for (std::size_t position = 0; position < format.size();) {
    // Or-ing 0x20 folds ASCII upper case to lower, so "DD/MM/YYYY" works like "dd/mm/yyyy"; a
    // whole run of one letter forms one field.
    char letter = static_cast<char>(format[position] | 0x20);
    std::size_t run = 1;
    while (position + run < format.size() && static_cast<char>(format[position + run] | 0x20) == letter) ++run;
    // One letter gives the number unpadded and two or more pad it to two digits: "d" gives 5, "dd"
    // gives 05.
    if (letter == 'd') {
      text += padded(parts.day, run >= 2 ? 2 : 1);
    } else if (letter == 'm') {
      text += padded(parts.month, run >= 2 ? 2 : 1);
    } else if (letter == 'y') {
      // Up to two letters give the year modulo 100 ("yy" turns 2024 into 24); three or more give
      // the four-digit year.
      text += run <= 2 ? padded(parts.year % 100, 2) : padded(parts.year, 4);
    } else {
      // Any other run is copied from the format as written, so separators keep their own
      // characters.
      text.append(format, position, run);
    }
    position += run;
  }
  return text;
}

// Each part always has two digits, joined by the settings' time separator, for example 18:00:00.
std::string formatTime(const base::DateTimeParts& parts) {
  char separator = formatSettings().timeSeparator;
  return padded(parts.hour, 2) + separator + padded(parts.minute, 2) + separator + padded(parts.second, 2);
}

// The order of day, month and year in a short date format ("dmy", "mdy", "ymd").
std::string fieldOrder(const std::string& format) {
  // Each letter counts at its first appearance, so "yyyy-mm-dd" gives "ymd"; a format lacking one
  // of the three falls back to "dmy".
  std::string order;
  for (char character : format) {
    char letter = static_cast<char>(character | 0x20);
    if ((letter == 'd' || letter == 'm' || letter == 'y') && order.find(letter) == std::string::npos) {
      order += letter;
    }
  }
  return order.size() == 3 ? order : "dmy";
}

// Reads runs of digits separated by single non-digits; stops at a blank.
bool readNumbers(std::string_view text, std::size_t& position, std::vector<int>& numbers,
                 std::vector<std::size_t>& widths, char allowedSeparator) {
  while (true) {
    std::size_t start = position;
    int value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
      // A fifth digit in one run fails the read, which also keeps value far from int overflow.
      if (position - start >= 4) return false;
      value = value * 10 + (text[position] - '0');
      ++position;
    }
    // An empty run fails, as in "1//2" or after a trailing separator.
    if (position == start) return false;
    numbers.push_back(value);
    widths.push_back(position - start);
    // The end of the text or a blank ends the read successfully, leaving position on the blank for
    // the caller.
    if (position >= text.size() || text[position] == ' ') return true;
    char separator = text[position];
    // With no separator given, any character other than a blank is accepted, since the digit loop
    // has already consumed every digit.
    bool separatorAllowed = allowedSeparator != '\0' ? separator == allowedSeparator
                                                     : !(separator >= '0' && separator <= '9');
    if (!separatorAllowed) return false;
    ++position;
  }
}

}  // namespace

std::string formatDate(double dateTime) {
  return formatDateParts(base::decodeDateTime(dateTime), formatSettings().shortDateFormat);
}

std::string formatDateTime(double dateTime) {
  base::DateTimeParts parts = base::decodeDateTime(dateTime);
  std::string text = formatDateParts(parts, formatSettings().shortDateFormat);
  // Midnight shows the date alone; any other time adds " hh:mm:ss".
  if (parts.hour != 0 || parts.minute != 0 || parts.second != 0) text += " " + formatTime(parts);
  return text;
}

std::optional<double> tryParseDateTime(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t position = 0;
  std::vector<int> numbers;
  std::vector<std::size_t> widths;
  // The date must be exactly three numbers. A time joined to it without a blank adds more numbers
  // and is refused.
  if (!readNumbers(text, position, numbers, widths, '\0') || numbers.size() != 3) return std::nullopt;
  // The numbers are assigned in the order the short date format names them, whatever separators
  // the text used: "5.3.24" under "dd/mm/yyyy" is 5 March 2024.
  std::string order = fieldOrder(formatSettings().shortDateFormat);
  base::DateTimeParts parts;
  for (std::size_t index = 0; index < 3; ++index) {
    if (order[index] == 'd') parts.day = numbers[index];
    if (order[index] == 'm') parts.month = numbers[index];
    if (order[index] == 'y') {
      parts.year = numbers[index];
      // Only one- and two-digit years are widened, so 24 becomes 2024 and 75 becomes 1975, while
      // "0024" stays year 24.
      if (widths[index] <= 2) parts.year += parts.year < 50 ? 2000 : 1900;
    }
  }
  while (position < text.size() && text[position] == ' ') ++position;
  if (position < text.size()) {
    std::vector<int> time;
    std::vector<std::size_t> timeWidths;
    // The time takes two or three numbers joined by the settings' time separator and must run to
    // the end of the text; seconds default to 0.
    if (!readNumbers(text, position, time, timeWidths, formatSettings().timeSeparator) || time.size() < 2 ||
        time.size() > 3 || position != text.size()) {
      return std::nullopt;
    }
    parts.hour = time[0];
    parts.minute = time[1];
    parts.second = time.size() == 3 ? time[2] : 0;
  }
  // Ranges are checked only here, after every part has been read. Digits alone cannot give
  // negatives, so the time needs only upper bounds.
  if (!base::isValidDate(parts.year, parts.month, parts.day) || parts.hour > 23 || parts.minute > 59 || parts.second > 59) {
    return std::nullopt;
  }
  return base::encodeDateTime(parts);
}

double parseDateTime(std::string_view text) {
  auto value = tryParseDateTime(text);
  // The message quotes the text as given, before trimming.
  if (!value) throw conversionError(ConversionMessage::InvalidDate, {text});
  return *value;
}

}  // namespace dataaccess
