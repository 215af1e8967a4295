// Reading the adjusted prices, CSV or JSON lines.
#include "price_file.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "formula/text_folding.h"
#include "json.h"

namespace precificacao {

namespace {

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

double jsonMember(const formula_check::JsonValue& line, std::string_view name) {
  for (const auto& [key, value] : line.object) {
    if (!formula::equalIgnoringCase(key, name)) continue;
    if (value.kind == formula_check::JsonValue::Kind::Number) return value.number;
    if (value.kind == formula_check::JsonValue::Kind::String) {
      if (const auto number = plainNumber(value.string)) return *number;
    }
    throw std::invalid_argument(std::string(name) + " não é um número");
  }
  throw std::invalid_argument("falta " + std::string(name));
}

}  // namespace

std::vector<AdjustedPrice> readAdjustedPrices(std::istream& in) {
  std::vector<AdjustedPrice> prices;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) continue;
    const std::string where = "linha " + std::to_string(lineNumber) + " do arquivo de preços: ";
    if (line[start] == '{') {
      try {
        const formula_check::JsonValue json = formula_check::parseJson(line);
        prices.push_back({jsonMember(json, "SEQUENCIAL_ITEM_PRECO"), jsonMember(json, "AJUSTADO")});
      } catch (const std::exception& error) {
        throw PriceFileError(where + error.what());
      }
      continue;
    }
    const std::size_t comma = line.find(',');
    const auto key = plainNumber(std::string_view(line).substr(0, comma));
    const auto price = comma == std::string::npos ? std::nullopt : plainNumber(std::string_view(line).substr(comma + 1));
    if (key && price) {
      prices.push_back({*key, *price});
    } else if (!(lineNumber == 1 && !key)) {  // a header line
      throw PriceFileError(where + "esperado SEQUENCIAL_ITEM_PRECO,AJUSTADO com números");
    }
  }
  return prices;
}

}  // namespace precificacao
