// Reading and applying the --filter conditions.
#include "row_filter.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <variant>

#include "dataaccess/data_set.h"

namespace precificacao {

namespace {

// Integer, real and decimal values become doubles. Any other value gives nothing, so rowPasses
// compares texts instead.
std::optional<double> numberOf(const dataaccess::Value& value) {
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) return decimal->toDouble();
  return std::nullopt;
}

// Unlike the price file's reader, this one does not trim, so " 10" is not a number here.
std::optional<double> plainNumber(const std::string& text) {
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(number)) return std::nullopt;
  return number;
}

template <typename Value>
bool compare(const Value& left, Comparison comparison, const Value& right) {
  switch (comparison) {
    case Comparison::Equal: return left == right;
    case Comparison::NotEqual: return left != right;
    case Comparison::Less: return left < right;
    case Comparison::LessOrEqual: return left <= right;
    case Comparison::Greater: return left > right;
    case Comparison::GreaterOrEqual: return left >= right;
  }
  return false;
}

}  // namespace

std::optional<RowFilter> parseRowFilter(const std::string& text) {
  // The field name ends at the first of =, < or >. An operator character at position 0 means there
  // is no field name.
  const std::size_t at = text.find_first_of("=<>");
  if (at == std::string::npos || at == 0) return std::nullopt;
  struct Operator {
    const char* text;
    Comparison comparison;
  };
  // The two-character operators first: "<=" is not "<" followed by "=VALUE".
  constexpr Operator kOperators[] = {{"<>", Comparison::NotEqual},     {"<=", Comparison::LessOrEqual},
                                     {">=", Comparison::GreaterOrEqual}, {"=", Comparison::Equal},
                                     {"<", Comparison::Less},           {">", Comparison::Greater}};
  // Only the first operator position is tried, with two-character symbols first, so "A=<5" gives
  // "=" with the value "<5".
  for (const Operator& candidate : kOperators) {
    const std::string_view symbol(candidate.text);
    if (text.compare(at, symbol.size(), symbol) != 0) continue;
    // The value may be empty. "PRECO=" then compares texts, since plainNumber refuses the empty
    // string.
    return RowFilter{text.substr(0, at), candidate.comparison, text.substr(at + symbol.size())};
  }
  return std::nullopt;
}

// Compares as numbers only when both the field and the value are numbers. For example, 10 against
// "<9.5" is false. Otherwise the two texts compare character by character, so "10" is less than
// "9" and letter case matters.
bool rowPasses(dataaccess::DataSet& dataSet, int record, int fieldIndex, const RowFilter& filter) {
  const std::optional<double> given = numberOf(dataSet.valueAt(record, fieldIndex));
  const std::optional<double> wanted = plainNumber(filter.value);
  if (given && wanted) return compare(*given, filter.comparison, *wanted);
  return compare(dataSet.textAt(record, fieldIndex), filter.comparison, filter.value);
}

}  // namespace precificacao
