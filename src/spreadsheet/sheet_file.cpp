// Choosing the reader by the extension and reading the file's bytes.
#include "spreadsheet/sheet_file.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "spreadsheet/csv_reader.h"
#include "spreadsheet/xls_reader.h"
#include "spreadsheet/xlsx_reader.h"

namespace spreadsheet {
namespace {

std::string contentOf(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw SheetReadError("não foi possível ler " + path.string() + ": " + error.message());
  // The size is checked before reading, so an oversized file is refused without being loaded.
  if (size > kMaxSheetFileBytes) throw SheetReadError("o arquivo " + path.string() + " é grande demais");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw SheetReadError("não foi possível ler " + path.string());
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only an error of the stream itself counts here; reaching the end of the file does not.
  if (file.bad()) throw SheetReadError("não foi possível ler " + path.string());
  return content;
}

}  // namespace

std::optional<SheetFormat> sheetFormatOf(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // Only ASCII letters are lowered, so ".XLSX" and ".Csv" are recognized; a name without an
  // extension gives nothing.
  for (char& character : extension) {
    if (character >= 'A' && character <= 'Z') character = static_cast<char>(character - 'A' + 'a');
  }
  if (extension == ".xlsx") return SheetFormat::Xlsx;
  if (extension == ".xls") return SheetFormat::Xls;
  if (extension == ".csv") return SheetFormat::Csv;
  return std::nullopt;
}

SheetTable readSheetFile(const std::filesystem::path& path) {
  const std::optional<SheetFormat> format = sheetFormatOf(path);
  if (!format) throw SheetReadError("o arquivo " + path.filename().string() + " não é .xlsx, .xls nem .csv");
  std::error_code error;
  // The error_code form does not throw; a missing path and a folder both end here with the same
  // message.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw SheetReadError("não foi possível ler " + path.string() + ": o arquivo não existe");
  }
  switch (*format) {
    case SheetFormat::Xlsx: return readXlsx(contentOf(path));
    case SheetFormat::Csv: return readCsv(contentOf(path));
    // readXls takes the path rather than the bytes, so contentOf and its size limit are not used
    // for .xls.
    case SheetFormat::Xls: break;
  }
  const auto size = std::filesystem::file_size(path, error);
  // When the size cannot be read the check is skipped and the file goes to readXls anyway.
  if (!error && size > kMaxSheetFileBytes) throw SheetReadError("o arquivo " + path.string() + " é grande demais");
  return readXls(path);
}

}  // namespace spreadsheet
