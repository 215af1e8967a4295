// Argument conversions of the stored routines; see routine_arguments.h.
#include "suitedb/routine_arguments.h"

#include <charconv>
#include <cmath>
#include <string>
#include <variant>

#include "oracompat/error.h"

namespace suitedb {

namespace {

// Empty or all-space text reads as null; any other text, trimmed of spaces at both ends, must be a
// number throughout, so "12abc" raises ORA-01722 quoting the untrimmed text.
std::optional<double> parseNumber(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  if (first == std::string::npos) {
    return std::nullopt;
  }
  const std::string trimmed = text.substr(first, last - first + 1);
  double number = 0;
  const char* begin = trimmed.data();
  // from_chars takes no leading plus sign, so one is skipped here: " +3.5 " reads as 3.5.
  if (*begin == '+') {
    ++begin;
  }
  const auto [end, error] = std::from_chars(begin, trimmed.data() + trimmed.size(), number);
  if (error != std::errc() || end != trimmed.data() + trimmed.size()) {
    throw oracompat::Error::numbered(1722, "invalid number ('" + text + "')");
  }
  return number;
}

}  // namespace

std::optional<double> numberArgument(const oracompat::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return static_cast<double>(*integer);
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return *real;
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return parseNumber(*text);
  }
  // Any other kind of value gives no number.
  return std::nullopt;
}

std::optional<std::int64_t> codeArgument(const oracompat::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return *integer;
  }
  const auto number = numberArgument(value);
  if (!number) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(std::trunc(*number));
}

bool anyNull(std::span<const oracompat::Value> values) {
  for (const auto& value : values) {
    if (oracompat::isNull(value)) {
      return true;
    }
  }
  return false;
}

}  // namespace suitedb
