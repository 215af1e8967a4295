// libfreexl's cells to ours.
#include "spreadsheet/xls_reader.h"

#include <freexl.h>

#include <string>

namespace spreadsheet {
namespace {

constexpr unsigned kMaxColumns = 256;
constexpr unsigned kMaxRows = 65536;

std::string reason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND: return "o arquivo não existe ou não pode ser lido";
    case FREEXL_INSUFFICIENT_MEMORY: return "memória insuficiente";
    case FREEXL_BIFF_OBFUSCATED: return "a pasta de trabalho está protegida por senha";
    default: return "o arquivo não é uma pasta de trabalho .xls válida (código " + std::to_string(code) + ")";
  }
}

class Workbook {
 public:
  explicit Workbook(const std::filesystem::path& path) {
    const int opened = freexl_open(path.c_str(), &m_handle);
    if (opened != FREEXL_OK) {
      freexl_close(m_handle);
      m_handle = nullptr;
      throw SheetReadError(reason(opened));
    }
  }
  ~Workbook() {
    if (m_handle != nullptr) freexl_close(m_handle);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  const void* handle() const { return m_handle; }

 private:
  const void* m_handle = nullptr;
};

void check(int code) {
  if (code != FREEXL_OK) throw SheetReadError(reason(code));
}

}  // namespace

SheetTable readXls(const std::filesystem::path& path) {
  const Workbook workbook(path);
  unsigned info = 0;
  check(freexl_get_info(workbook.handle(), FREEXL_BIFF_PASSWORD, &info));
  if (info == FREEXL_BIFF_OBFUSCATED) throw SheetReadError(reason(FREEXL_BIFF_OBFUSCATED));
  check(freexl_get_info(workbook.handle(), FREEXL_BIFF_SHEET_COUNT, &info));
  if (info == 0) throw SheetReadError("a pasta de trabalho .xls não tem planilhas");
  check(freexl_select_active_worksheet(workbook.handle(), 0));
  unsigned rows = 0;
  unsigned short columns = 0;
  check(freexl_worksheet_dimensions(workbook.handle(), &rows, &columns));
  if (rows > kMaxRows || columns > kMaxColumns) throw SheetReadError(reason(FREEXL_CRAFTED_FILE));

  SheetTable table;
  for (unsigned row = 0; row < rows; ++row) {
    SheetRow read{static_cast<int>(row) + 1, {}};
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue value{};
      check(freexl_get_cell_value(workbook.handle(), row, column, &value));
      CellValue cell;
      switch (value.type) {
        case FREEXL_CELL_INT: cell = static_cast<double>(value.value.int_value); break;
        case FREEXL_CELL_DOUBLE: cell = value.value.double_value; break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (value.value.text_value != nullptr) cell = std::string(value.value.text_value);
          break;
        default: break;
      }
      if (std::holds_alternative<std::monostate>(cell)) continue;
      read.cells.resize(column, std::monostate{});
      read.cells.push_back(std::move(cell));
    }
    if (!read.cells.empty()) table.rows.push_back(std::move(read));
  }
  return table;
}

}  // namespace spreadsheet
