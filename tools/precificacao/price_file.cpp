// Reading the adjusted prices, CSV or JSON lines.
#include "price_file.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formula/text_folding.h"
#include "json.h"
#include "pricing/reference_selection.h"

namespace precificacao {

namespace {

// Strips spaces and double quotes from both ends, plus trailing carriage returns, then accepts
// only text that from_chars reads whole as a finite number. For example, "\" 12.50\"" gives 12.5,
// while "12,50", "+3" or "inf" give nothing.
std::optional<double> plainNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '"')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == '\r')) text.remove_suffix(1);
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Strips tabs and spaces, and a trailing carriage return, but leaves quotes alone.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A header names its two columns, quoted or not, in any letter case.
bool isHeaderName(std::string_view text, std::string_view name) {
  text = trimmed(text);
  // Only one enclosing pair of quotes is removed.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  return formula::equalIgnoringCase(text, name);
}

}  // namespace

// Splits at the first comma. A third column stays in the second part and fails the AJUSTADO match,
// so the line is then not a header.
bool isAdjustedPriceHeader(std::string_view line) {
  line = trimmed(line);
  const std::size_t comma = line.find(',');
  return comma != std::string_view::npos && isHeaderName(line.substr(0, comma), "SEQUENCIAL_ITEM_PRECO") &&
         isHeaderName(line.substr(comma + 1), "AJUSTADO");
}

namespace {

// Scans every member, so a key given twice in any letter case, such as "ajustado" and "AJUSTADO",
// is refused instead of one silently winning. A string member counts if plainNumber reads it, so
// "12.5" gives 12.5.
double jsonMember(const formula_check::JsonValue& line, std::string_view name) {
  const formula_check::JsonValue* found = nullptr;
  for (const auto& [key, value] : line.object) {
    if (!formula::equalIgnoringCase(key, name)) continue;
    if (found != nullptr) throw std::invalid_argument(std::string(name) + " aparece duas vezes");
    found = &value;
  }
  if (found == nullptr) throw std::invalid_argument("falta " + std::string(name));
  if (found->kind == formula_check::JsonValue::Kind::Number) return found->number;
  if (found->kind == formula_check::JsonValue::Kind::String) {
    if (const auto number = plainNumber(found->string)) return *number;
  }
  throw std::invalid_argument(std::string(name) + " não é um número");
}

AdjustedPrice jsonLine(const std::string& line, int lineNumber) {
  // Parse errors propagate, and readAdjustedPrices prefixes them with the line number.
  const formula_check::JsonValue json = formula_check::parseJson(line, formula::Language::Portuguese);
  if (json.kind != formula_check::JsonValue::Kind::Object) throw std::invalid_argument("esperado um objeto JSON");
  return {jsonMember(json, "SEQUENCIAL_ITEM_PRECO"), jsonMember(json, "AJUSTADO"), lineNumber};
}

// Returns nothing rather than throwing, so the caller can still try the line as the header. Extra
// commas stay in the price part, which plainNumber then refuses.
std::optional<AdjustedPrice> csvLine(std::string_view line, int lineNumber) {
  const std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto key = plainNumber(line.substr(0, comma));
  const auto price = plainNumber(line.substr(comma + 1));
  if (!key || !price) return std::nullopt;
  return AdjustedPrice{*key, *price, lineNumber};
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Line numbers count blank lines too. Prices keep file order, and the first bad line throws, so
// the caller gets every price or none.
std::vector<AdjustedPrice> readAdjustedPrices(std::istream& in) {
  std::vector<AdjustedPrice> prices;
  // Keeps the line on which each item first appeared, so a duplicate error names both lines. Keys
  // compare as exact doubles.
  std::unordered_map<double, int> lineOfItem;
  std::string line;
  bool first = true;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    if (lineNumber == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, kByteOrderMark.size());
    const std::string_view text = trimmed(line);
    if (text.empty()) continue;
    const std::string where = "linha " + std::to_string(lineNumber) + " do arquivo de preços: ";
    // Only the first non-blank line may be the header. Blank lines before it do not use up that
    // chance.
    const bool mayBeHeader = first;
    first = false;
    std::optional<AdjustedPrice> price;
    if (text.front() == '{') {
      try {
        // The whole line is handed to the JSON parser, not the trimmed view.
        price = jsonLine(line, lineNumber);
      } catch (const std::exception& error) {
        throw PriceFileError(where + error.what());
      }
    } else {
      price = csvLine(text, lineNumber);
      // A header line after the first non-blank line is refused like any other unreadable line.
      if (!price && mayBeHeader && isAdjustedPriceHeader(text)) continue;
      if (!price) throw PriceFileError(where + "esperado SEQUENCIAL_ITEM_PRECO,AJUSTADO com números (ponto decimal)");
    }
    const auto [earlier, added] = lineOfItem.emplace(price->sequencialItemPreco, lineNumber);
    if (!added) {
      throw PriceFileError(where + "o item " + pricing::codeText(price->sequencialItemPreco) +
                           " já está na linha " + std::to_string(earlier->second));
    }
    prices.push_back(*price);
  }
  return prices;
}

}  // namespace precificacao
