// Margin texts through the process-wide format settings.
#include "pricing/margin_text.h"

#include "dataaccess/format_settings.h"

namespace pricing {

namespace {

// Trims only spaces. A text of spaces alone becomes empty.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Sign, digits, at most one decimal separator followed by at most four digits.
bool wellFormed(std::string_view text, bool complete) {
  // The separator is read from the settings on every call, so a change to them applies to the next
  // check.
  const char separator = dataaccess::formatSettings().decimalSeparator;
  std::size_t position = 0;
  // Only a leading minus is taken; a plus sign makes the text malformed.
  if (position < text.size() && text[position] == '-') ++position;
  std::size_t wholeDigits = 0;
  while (position < text.size() && isDigit(text[position])) {
    ++position;
    ++wholeDigits;
  }
  std::size_t decimalDigits = 0;
  bool hasSeparator = false;
  if (position < text.size() && text[position] == separator) {
    hasSeparator = true;
    ++position;
    while (position < text.size() && isDigit(text[position])) {
      ++position;
      ++decimalDigits;
    }
  }
  // Any character left over fails the check: a thousands separator, a second separator or a fifth
  // decimal. Under a decimal comma "1.234" stops at the full stop.
  if (position != text.size() || decimalDigits > static_cast<std::size_t>(MarginText::maximumDecimals)) return false;
  // While typing, prefixes such as "", "-" and "12," pass.
  if (!complete) return true;
  // A complete text needs at least one digit. "-" and "," fail; "12," and ",5" pass.
  return wholeDigits + decimalDigits > 0 && (!hasSeparator || decimalDigits > 0 || wholeDigits > 0);
}

}  // namespace

std::optional<double> MarginText::read(std::string_view text) {
  const std::string_view plain = trimmed(text);
  // An empty or all-blank text is the margin 0, not a failure.
  if (plain.empty()) return 0.0;
  if (!wellFormed(plain, true)) return std::nullopt;
  // The data layer's parse can still return nothing for a well-formed text.
  return dataaccess::tryParseFloat(plain);
}

bool MarginText::canBeTyped(std::string_view text) { return wellFormed(trimmed(text), false); }

char MarginText::typedCharacter(char character) {
  if (character == '.' || character == ',') return dataaccess::formatSettings().decimalSeparator;
  return character;
}

std::string MarginText::format(double margin) {
  // Always four decimals first. 12.5 gives "12,5000", and trailing zeros and then a bare separator
  // are cut, giving "12,5"; 3 gives "3,0000", then "3".
  std::string text = dataaccess::formatFixed(margin, maximumDecimals, false);
  const char separator = dataaccess::formatSettings().decimalSeparator;
  if (text.find(separator) != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == separator) text.pop_back();
  }
  // A tiny negative such as -0.00001 formats as "-0,0000", which the stripping leaves as "-0".
  if (text == "-0") text = "0";
  return text;
}

}  // namespace pricing
