// Adjusted prices read from a sheet the analyst brings back: the export's own
// file after editing, or any sheet with a product code or item key column
// and a price column, chosen by their header text. The same rules serve
// "Importar Ajustados" on the screen and `--prices` of the batch front end.
//
// Header names are compared without letter case, accents, blanks,
// underscores or dots. Key: "SEQUENCIAL_ITEM_PRECO" (the item key), else
// "CODIGO_PRODUTO", "Código", "Código do Produto", "Cód. Produto". Price:
// "AJUSTADO", "Ajustado", "Preço Ajustado", else "Preço", "Novo Preço". The
// header is the first of the sheet's first 20 rows that names both (the
// export's band row above its captions is passed over).
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "spreadsheet/sheet_table.h"

namespace pricing {

enum class PriceSheetKey { Item, Product };

struct PriceSheetLine {
  int line = 0;
  double key = 0;
  double price = 0;
};

struct PriceSheetDuplicate {
  double key = 0;
  int line = 0;
  int earlierLine = 0;
};

// What the sheet says, before it meets a worksheet. Lines of a key given
// more than once are left out of prices: which price the analyst meant is
// not for the module to guess.
struct PriceSheet {
  PriceSheetKey key = PriceSheetKey::Item;
  int headerLine = 0;
  std::vector<PriceSheetLine> prices;
  std::vector<int> keyNotACode;    // a price beside a key that is no code: matches no row
  std::vector<int> notANumber;     // a code beside a price that is no number (or none)
  std::vector<int> notAboveZero;   // a price of zero or below
  std::vector<PriceSheetDuplicate> duplicates;
};

// A sheet without a header naming a key and a price column.
class PriceSheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rows after the header: a row with neither a code nor a price (blank, a
// group row of the export, a total) is passed over; every other row lands in
// exactly one of the lists.
PriceSheet readPriceSheet(const spreadsheet::SheetTable& table);

// A number as a cell holds it, or a text as analysts type it: blanks around,
// "12.5", "12,5", "1.234,56" or "1,234.56" (the later separator is the
// decimal one when both appear, thousands groups of three checked). "1.234"
// reads as 1.234.
std::optional<double> priceNumber(const spreadsheet::CellValue& cell);

}  // namespace pricing
