// The cells of one worksheet as a file holds them, whatever its format: rows
// with their line numbers as the user's program shows them (the sheet's row
// number, the CSV's line), cells as a number, a text or nothing. What the
// cells mean is the caller's business.
#pragma once

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace spreadsheet {

// Empty, number or UTF-8 text. A date comes as its text in the file's own
// form; a logical as 1 or 0; an error value as its text ("#N/D").
using CellValue = std::variant<std::monostate, double, std::string>;

struct SheetRow {
  int line = 0;  // counted from 1
  std::vector<CellValue> cells;
};

// Rows in file order; rows without any cell are left out.
struct SheetTable {
  std::vector<SheetRow> rows;
};

// A file that cannot be read as a sheet; the message says why, in the
// user's words.
class SheetReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace spreadsheet
