// Telling a sheet from the strict lines, and the strict reading of a sheet.
#include "price_sheet_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "price_file.h"
#include "pricing/reference_selection.h"
#include "spreadsheet/csv_reader.h"
#include "spreadsheet/sheet_file.h"
#include "spreadsheet/xls_reader.h"
#include "spreadsheet/xlsx_reader.h"

namespace precificacao {
namespace {

// Leading bytes used to recognise a workbook by content when the file name does not tell, as on
// standard input.
constexpr std::string_view kZipMagic{"PK\x03\x04", 4};
constexpr std::string_view kCompoundFileMagic{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// libfreexl reads only from a path: standard input goes through a private
// temporary file.
spreadsheet::SheetTable xlsFromBytes(const std::string& content) {
  // mkstemp replaces the trailing XXXXXX in place, so pattern becomes the path of the file it
  // creates.
  std::string pattern = (std::filesystem::temp_directory_path() / "precificacao-precos-XXXXXX").string();
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0) throw PriceFileError(std::string("arquivo temporário: ") + std::strerror(errno));
  ::close(descriptor);
  // Unlinks the temporary file however the function leaves, whether by return or by an exception
  // from readXls.
  struct Remove {
    std::string path;
    ~Remove() { ::unlink(path.c_str()); }
  } remove{pattern};
  // The temporary stream is closed at the end of this statement, so the bytes are flushed before
  // readXls opens the path.
  std::ofstream(pattern, std::ios::binary) << content;
  return spreadsheet::readXls(pattern);
}

// Runs the sheet reader on the first row alone. The row names price columns only if the reader
// takes that very row as its header, and any PriceSheetError means it does not.
bool firstRowNamesPriceColumns(const spreadsheet::SheetTable& table) {
  if (table.rows.empty()) return false;
  try {
    return pricing::readPriceSheet({{table.rows.front()}}).headerLine == table.rows.front().line;
  } catch (const pricing::PriceSheetError&) {
    return false;
  }
}

}  // namespace

std::optional<spreadsheet::SheetTable> priceSheetOf(const std::string& fileName, const std::string& content) {
  try {
    const auto format = spreadsheet::sheetFormatOf(fileName);
    // Either the name or the content is enough. A .xlsx name on other content still goes to
    // readXlsx, and its read error becomes a PriceFileError.
    if (format == spreadsheet::SheetFormat::Xlsx || content.starts_with(kZipMagic)) {
      return spreadsheet::readXlsx(content);
    }
    if (format == spreadsheet::SheetFormat::Xls || content.starts_with(kCompoundFileMagic)) {
      return xlsFromBytes(content);
    }
    // Skips whitespace and the byte-order mark's bytes. Content that is blank throughout, or that
    // starts with a brace (JSON lines), goes to the strict reader.
    const std::size_t text = content.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (text == std::string::npos || content[text] == '{') return std::nullopt;
    // The strict header stays with the strict reader, which also takes JSON
    // lines after it.
    const std::size_t lineEnd = content.find('\n', text);
    // With no newline, the length stays npos and substr takes the rest of the content.
    if (isAdjustedPriceHeader(std::string_view(content).substr(text, lineEnd == std::string::npos ? lineEnd : lineEnd - text))) {
      return std::nullopt;
    }
    spreadsheet::SheetTable table = spreadsheet::readCsv(content);
    // A CSV whose first row is not a sheet header falls back to readAdjustedPrices, which reports
    // its own errors.
    if (!firstRowNamesPriceColumns(table)) return std::nullopt;
    return table;
  } catch (const spreadsheet::SheetReadError& error) {
    throw PriceFileError(std::string("arquivo de preços: ") + error.what());
  }
}

// Collects every kind of refused line into a map keyed by line number and throws for the lowest
// key, so the error names the earliest fault whatever its kind.
pricing::PriceSheet strictPriceSheet(const spreadsheet::SheetTable& table) {
  pricing::PriceSheet sheet;
  try {
    sheet = pricing::readPriceSheet(table);
  } catch (const pricing::PriceSheetError& error) {
    throw PriceFileError(std::string("arquivo de preços: ") + error.what());
  }
  // The duplicate message's wording follows the sheet's key column.
  const std::string product = sheet.key == pricing::PriceSheetKey::Item ? "o item " : "o produto ";
  std::map<int, std::string> faults;
  // emplace keeps the first fault recorded for a line, so a line that is both a bad code and a bad
  // price reports the code.
  for (const int line : sheet.keyNotACode) faults.emplace(line, "esperado um código de produto");
  for (const int line : sheet.notANumber) faults.emplace(line, "o preço não é um número");
  for (const int line : sheet.notAboveZero) faults.emplace(line, "o preço não é maior que zero");
  for (const auto& duplicate : sheet.duplicates) {
    faults.emplace(duplicate.line, product + pricing::codeText(duplicate.key) + " já está na linha " +
                                       std::to_string(duplicate.earlierLine));
  }
  if (!faults.empty()) {
    const auto& [line, why] = *faults.begin();
    throw PriceFileError("linha " + std::to_string(line) + " do arquivo de preços: " + why);
  }
  return sheet;
}

}  // namespace precificacao
