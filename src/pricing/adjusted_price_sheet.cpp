// Header search, cell reading and duplicate detection of a price sheet.
#include "pricing/adjusted_price_sheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "formula/text_folding.h"

namespace pricing {
namespace {

// Only the first 20 rows are searched for a title row, so a sheet whose captions sit lower makes
// readPriceSheet throw PriceSheetError.
constexpr int kHeaderSearchRows = 20;

// "Cód. Produto" to "CODPRODUTO".
std::string foldedHeader(std::string_view text) {
  std::string upper;
  formula::appendUpperUnaccented(upper, text);
  std::string folded;
  // Any character outside A–Z and 0–9 is dropped after the accent-free uppercasing, so
  // "SEQUENCIAL_ITEM_PRECO" and "Sequencial Item Preço" both fold to "SEQUENCIALITEMPRECO".
  for (const char character : upper) {
    if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9')) folded.push_back(character);
  }
  return folded;
}

// The names are kept already folded because columnNamed compares them with folded header text;
// findHeader tries the item name before the product names, and the adjusted names before the plain
// price names.
constexpr std::array<std::string_view, 1> kItemHeaders = {"SEQUENCIALITEMPRECO"};
constexpr std::array<std::string_view, 4> kProductHeaders = {"CODIGOPRODUTO", "CODIGO", "CODIGODOPRODUTO",
                                                             "CODPRODUTO"};
constexpr std::array<std::string_view, 2> kAdjustedHeaders = {"AJUSTADO", "PRECOAJUSTADO"};
constexpr std::array<std::string_view, 2> kPriceHeaders = {"PRECO", "NOVOPRECO"};

// Scans columns in the outer loop, so the leftmost column that matches any of the names wins,
// whatever the order of the names; returns -1 when no column matches.
template <std::size_t N>
int columnNamed(const std::vector<std::string>& headers, const std::array<std::string_view, N>& names) {
  for (std::size_t column = 0; column < headers.size(); ++column) {
    for (const std::string_view name : names) {
      if (headers[column] == name) return static_cast<int>(column);
    }
  }
  return -1;
}

// row indexes table.rows, not the sheet's own line numbers; a column of -1 means not found in that
// row.
struct Header {
  std::size_t row = 0;
  PriceSheetKey key = PriceSheetKey::Item;
  int keyColumn = -1;
  int priceColumn = -1;
};

// Each row of the first 20 is folded in turn; a cell that is not text folds to an empty string and
// matches nothing. A row naming a key but no price (or the reverse) is passed over, so only a row
// naming both is taken.
std::optional<Header> findHeader(const spreadsheet::SheetTable& table) {
  const std::size_t rows = std::min<std::size_t>(table.rows.size(), kHeaderSearchRows);
  for (std::size_t row = 0; row < rows; ++row) {
    std::vector<std::string> headers;
    for (const spreadsheet::CellValue& cell : table.rows[row].cells) {
      const auto* text = std::get_if<std::string>(&cell);
      headers.push_back(text != nullptr ? foldedHeader(*text) : std::string());
    }
    Header header{row};
    header.keyColumn = columnNamed(headers, kItemHeaders);
    // The product names are tried only when the row has no item column, so a row naming both reads
    // the sheet by item key.
    if (header.keyColumn < 0) {
      header.key = PriceSheetKey::Product;
      header.keyColumn = columnNamed(headers, kProductHeaders);
    }
    header.priceColumn = columnNamed(headers, kAdjustedHeaders);
    if (header.priceColumn < 0) header.priceColumn = columnNamed(headers, kPriceHeaders);
    if (header.keyColumn >= 0 && header.priceColumn >= 0) return header;
  }
  return std::nullopt;
}

std::string_view trimmed(std::string_view text) {
  // Returns how many bytes the leading blank takes (a space or tab is 1, a no-break space is 2),
  // and 0 ends the loop below.
  auto blank = [](std::string_view rest) {
    if (rest.empty()) return std::size_t{0};
    if (rest.front() == ' ' || rest.front() == '\t') return std::size_t{1};
    if (rest.substr(0, 2) == "\xC2\xA0") return std::size_t{2};  // no-break space
    return std::size_t{0};
  };
  while (const std::size_t size = blank(text)) text.remove_prefix(size);
  while (!text.empty()) {
    if (text.back() == ' ' || text.back() == '\t') {
      text.remove_suffix(1);
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0") {
      text.remove_suffix(2);
    } else {
      break;
    }
  }
  return text;
}

std::optional<double> plainNumber(std::string_view text) {
  // from_chars in fixed format must consume the whole text, so "12.5" and "-3" pass while "1e3",
  // "12,5" and "12.5x" are refused; a leading "+", an empty text and an infinite result are
  // refused too.
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                             std::chars_format::fixed);
  if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Removes thousands separators from the integer part, checking groups of three.
std::optional<std::string> withoutThousands(std::string_view integer, char separator) {
  std::string digits;
  // A leading minus is copied ahead and kept out of the groups, so "-1.234" with '.' yields
  // "-1234".
  std::size_t start = !integer.empty() && integer.front() == '-' ? 1 : 0;
  digits.append(integer.substr(0, start));
  const std::string_view body = integer.substr(start);
  std::size_t groupLength = 0;
  bool grouped = false;
  for (std::size_t index = 0; index < body.size(); ++index) {
    if (body[index] == separator) {
      // A separator needs a non-empty group before it; the first group may hold 1 to 3 digits and
      // every later one exactly 3: "1.234.567" gives "1234567", while "1234.567", ".123" and
      // "12.34" (trailing group of 2) are refused.
      if ((grouped && groupLength != 3) || groupLength == 0 || (!grouped && groupLength > 3)) return std::nullopt;
      grouped = true;
      groupLength = 0;
      continue;
    }
    digits.push_back(body[index]);
    ++groupLength;
  }
  if (grouped && groupLength != 3) return std::nullopt;
  return digits;
}

// The key as a code: a whole number, in a cell or as digits in a text.
std::optional<double> codeOf(const spreadsheet::CellValue& cell) {
  std::optional<double> number;
  if (const auto* value = std::get_if<double>(&cell)) number = *value;
  if (const auto* text = std::get_if<std::string>(&cell)) {
    const std::string_view digits = trimmed(*text);
    // Text must be digits only after trimming: "00123" reads as 123, while "12-A", "1.0" and "-5"
    // give no code.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    number = plainNumber(digits);
  }
  // A number must be whole and not negative (12.0 passes, 12.5 and -1 do not), and at most
  // 9.007199254740992e15, up to which a double holds every whole number exactly.
  if (!number || *number < 0 || *number != std::floor(*number) || *number > 9.007199254740992e15) return std::nullopt;
  return number;
}

// A number, even 0, is not empty; only a blank cell or a text of blanks is.
bool isEmpty(const spreadsheet::CellValue& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return true;
  const auto* text = std::get_if<std::string>(&cell);
  return text != nullptr && trimmed(*text).empty();
}

const spreadsheet::CellValue& cellAt(const spreadsheet::SheetRow& row, int column) {
  static const spreadsheet::CellValue kEmpty;
  // A row shorter than the column reads as the shared empty cell instead of indexing past its
  // cells.
  return static_cast<std::size_t>(column) < row.cells.size() ? row.cells[static_cast<std::size_t>(column)] : kEmpty;
}

}  // namespace

std::optional<double> priceNumber(const spreadsheet::CellValue& cell) {
  // A numeric cell passes unless it is infinite or NaN; a cell that is neither number nor text
  // gives no price.
  if (const auto* value = std::get_if<double>(&cell)) {
    if (!std::isfinite(*value)) return std::nullopt;
    return *value;
  }
  const auto* text = std::get_if<std::string>(&cell);
  if (text == nullptr) return std::nullopt;
  const std::string_view number = trimmed(*text);
  const std::size_t comma = number.rfind(',');
  const std::size_t stop = number.rfind('.');
  // Without any separator, text such as "125" or "-3" goes straight to plainNumber.
  if (comma == std::string_view::npos && stop == std::string_view::npos) return plainNumber(number);
  // The later separator is the decimal one; the other may only group thousands.
  const bool commaDecimal = stop == std::string_view::npos || (comma != std::string_view::npos && comma > stop);
  const char decimal = commaDecimal ? ',' : '.';
  const char thousands = commaDecimal ? '.' : ',';
  // Example: "1.234,56" has its comma after its dot, so ',' is the decimal at the comma's position
  // and '.' groups thousands.
  const std::size_t point = commaDecimal ? comma : stop;
  // rfind and find disagree when the decimal separator appears twice: "1,234,56" is refused.
  if (number.find(decimal) != point) return std::nullopt;  // two decimal separators
  const std::string_view fraction = number.substr(point + 1);
  // "1.234,5.6" is refused since its fraction "5.6" holds the thousands separator.
  if (fraction.find(thousands) != std::string_view::npos) return std::nullopt;
  const auto integer = withoutThousands(number.substr(0, point), thousands);
  if (!integer) return std::nullopt;
  // The text is rebuilt with '.' as the decimal: "1.234,56" becomes "1234" + "." + "56", read as
  // 1234.56.
  return plainNumber(*integer + "." + std::string(fraction));
}

PriceSheet readPriceSheet(const spreadsheet::SheetTable& table) {
  const std::optional<Header> header = findHeader(table);
  if (!header) {
    throw PriceSheetError(
        "a planilha não tem uma linha de títulos com uma coluna de produto (SEQUENCIAL_ITEM_PRECO ou Código) e "
        "uma de preço (Ajustado ou Preço)");
  }
  PriceSheet sheet;
  sheet.key = header->key;
  // headerLine is the table's own line number of the title row, not its index.
  sheet.headerLine = table.rows[header->row].line;
  // Both maps key on the code as a double; codeOf makes every code whole, so equal codes compare
  // equal.
  std::unordered_map<double, std::size_t> priceOfKey;  // index into sheet.prices
  std::unordered_map<double, int> firstLineOfKey;
  // One flag per entry of sheet.prices, in the same order; flagged entries are removed at the end.
  std::vector<bool> dropped;
  for (std::size_t row = header->row + 1; row < table.rows.size(); ++row) {
    const spreadsheet::SheetRow& line = table.rows[row];
    const spreadsheet::CellValue& keyCell = cellAt(line, header->keyColumn);
    const spreadsheet::CellValue& priceCell = cellAt(line, header->priceColumn);
    const std::optional<double> key = codeOf(keyCell);
    if (!key) {
      if (!isEmpty(priceCell)) sheet.keyNotACode.push_back(line.line);
      continue;
    }
    const std::optional<double> price = priceNumber(priceCell);
    if (!price) {
      sheet.notANumber.push_back(line.line);
    } else if (*price <= 0) {
      sheet.notAboveZero.push_back(line.line);
    }
    // Every code is recorded on its first line, even one whose price was refused, so a repeat
    // still counts as a duplicate; each repeat names the first line, not the one just before it.
    const auto [earlier, first] = firstLineOfKey.emplace(*key, line.line);
    if (!first) {
      sheet.duplicates.push_back({*key, line.line, earlier->second});
      const auto kept = priceOfKey.find(*key);
      if (kept != priceOfKey.end()) dropped[kept->second] = true;
      continue;
    }
    // A refused price was already listed above; only a price above zero on a code's first line is
    // kept.
    if (!price || *price <= 0) continue;
    priceOfKey.emplace(*key, sheet.prices.size());
    sheet.prices.push_back({line.line, *key, *price});
    dropped.push_back(false);
  }
  std::size_t kept = 0;
  // Compacts sheet.prices in place, keeping the sheet's order of lines.
  for (std::size_t index = 0; index < sheet.prices.size(); ++index) {
    if (!dropped[index]) sheet.prices[kept++] = sheet.prices[index];
  }
  sheet.prices.resize(kept);
  return sheet;
}

}  // namespace pricing
