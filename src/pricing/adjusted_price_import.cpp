// Matching a price sheet's lines to worksheet rows and setting them.
#include "pricing/adjusted_price_import.h"

#include <algorithm>
#include <unordered_map>

#include "dataaccess/data_set.h"
#include "pricing/margin_rules.h"
#include "pricing/reference_selection.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_selection.h"

namespace pricing {
namespace {

// At most this many lines or duplicate pairs are named per report section; the rest become "e mais
// N".
constexpr std::size_t kListedLines = 20;

// Null, text and other kinds give nullopt, so such a record can't be matched.
std::optional<double> numberOf(const dataaccess::Value& value) {
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) return decimal->toDouble();
  return std::nullopt;
}

// Exact name match; a missing field throws logic_error.
int fieldIndexOf(const dataaccess::DataSet& worksheet, std::string_view name) {
  for (int index = 0; index < worksheet.fieldCount(); ++index) {
    if (worksheet.field(index).name() == name) return index;
  }
  throw std::logic_error("the worksheet has no field " + std::string(name));
}

// Sorts its own copy; with 25 lines it names the first 20 and appends " e mais 5", and with none
// it returns an empty string.
std::string listed(std::vector<int> lines) {
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (std::size_t index = 0; index < lines.size() && index < kListedLines; ++index) {
    if (index > 0) text += ", ";
    text += std::to_string(lines[index]);
  }
  if (lines.size() > kListedLines) text += " e mais " + std::to_string(lines.size() - kListedLines);
  return text;
}

}  // namespace

// Keys are compared as doubles with exact equality, and emplace keeps the first record for a
// repeated key. Lines not found, and those whose key was not a code, end up in one sorted list,
// and the sheet is moved into the result so the report can read it.
PriceImport matchPriceSheet(const dataaccess::DataSet& worksheet, PriceSheet sheet) {
  PriceImport import;
  const int keyIndex = fieldIndexOf(
      worksheet, sheet.key == PriceSheetKey::Item ? fields::SEQUENCIAL_ITEM_PRECO : fields::CODIGO_PRODUTO);
  // One look-up per line: a site's sheet names every product.
  std::unordered_map<double, int> recordOfKey;
  recordOfKey.reserve(static_cast<std::size_t>(worksheet.recordCount()));
  for (int record = 0; record < worksheet.recordCount(); ++record) {
    if (const auto key = numberOf(worksheet.valueAt(record, keyIndex))) recordOfKey.emplace(*key, record);
  }
  for (const PriceSheetLine& line : sheet.prices) {
    const auto found = recordOfKey.find(line.key);
    if (found == recordOfKey.end()) {
      import.unmatchedLines.push_back(line.line);
    } else {
      import.matched.push_back({found->second, line.price, line.line});
    }
  }
  import.unmatchedLines.insert(import.unmatchedLines.end(), sheet.keyNotACode.begin(), sheet.keyNotACode.end());
  std::sort(import.unmatchedLines.begin(), import.unmatchedLines.end());
  import.sheet = std::move(sheet);
  return import;
}

void applyPriceImport(dataaccess::DataSet& worksheet, WorksheetMargins& margins, const PriceImport& import) {
  if (import.matched.empty()) return;
  // The selection walk's guard: views detached, a failed edit cancelled,
  // the cursor put back.
  std::vector<int> records;
  // A record matched twice keeps its first price, as emplace does not overwrite.
  std::unordered_map<int, double> priceOfRecord;
  for (const MatchedPrice& match : import.matched) {
    records.push_back(match.record);
    priceOfRecord.emplace(match.record, match.price);
  }
  walkFilteredRows(worksheet, records, [&](bool) {
    // recNo() is 1-based while records from matchPriceSheet are 0-based; rows not in the map are
    // skipped.
    const auto price = priceOfRecord.find(worksheet.recNo() - 1);
    if (price == priceOfRecord.end()) return;
    worksheet.edit();
    worksheet.fieldByName(fields::SELECIONA).setAsFloat(1);
    worksheet.fieldByName(fields::AJUSTADO).setAsFloat(price->second);
    // Runs while the record is still being edited, after the new price is set and before post().
    margins.viewPlanilhaAJUSTADOPropertiesEditValueChanged();
    worksheet.post();
  });
}

std::string priceImportReport(const PriceImport& import) {
  const PriceSheet& sheet = import.sheet;
  // Only exactly one match takes the singular, so 0 reads "0 produtos ajustados e marcados."
  std::string report = std::to_string(import.matched.size()) +
                       (import.matched.size() == 1 ? " produto ajustado e marcado." : " produtos ajustados e marcados.");
  if (!import.unmatchedLines.empty()) {
    report += "\nLinhas sem produto na planilha: " + listed(import.unmatchedLines) + ".";
  }
  if (!sheet.notANumber.empty()) report += "\nLinhas com preço que não é um número: " + listed(sheet.notANumber) + ".";
  if (!sheet.notAboveZero.empty()) {
    report += "\nLinhas com preço que não é maior que zero: " + listed(sheet.notAboveZero) + ".";
  }
  if (!sheet.duplicates.empty()) {
    report += "\nProdutos repetidos (nenhum dos preços foi usado):";
    for (std::size_t index = 0; index < sheet.duplicates.size() && index < kListedLines; ++index) {
      const PriceSheetDuplicate& duplicate = sheet.duplicates[index];
      // Each pair names the key through codeText and the two lines that share it.
      report += "\n  " + codeText(duplicate.key) + ": linhas " + std::to_string(duplicate.earlierLine) + " e " +
                std::to_string(duplicate.line);
    }
    if (sheet.duplicates.size() > kListedLines) {
      report += "\n  e mais " + std::to_string(sheet.duplicates.size() - kListedLines);
    }
  }
  // The closing note appears only when something was matched.
  if (!import.matched.empty()) report += "\nNada foi gravado: os preços ajustados vão para a tabela com \"Aplicar Preços\".";
  return report;
}

}  // namespace pricing
