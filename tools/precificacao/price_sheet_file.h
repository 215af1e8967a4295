// The price files of `apply --prices` that are sheets rather than the strict
// "SEQUENCIAL_ITEM_PRECO,AJUSTADO" lines: a .xlsx or .xls workbook (by name,
// or by content on standard input) or a CSV whose first line names a
// product code or item key column and a price column (the screen's
// "Importar Ajustados" files). Read by the same rules as on the screen, but
// strictly: any refused line is an error naming its line, and then nothing
// is written.
#pragma once

#include <optional>
#include <string>

#include "pricing/adjusted_price_sheet.h"
#include "spreadsheet/sheet_table.h"

namespace precificacao {

// The sheet, or nothing when the content is for readAdjustedPrices. Throws
// PriceFileError for a workbook that cannot be read.
std::optional<spreadsheet::SheetTable> priceSheetOf(const std::string& fileName, const std::string& content);

// The sheet's prices; throws PriceFileError for a sheet without its header
// or at its first refused line (a repeated product names both lines).
pricing::PriceSheet strictPriceSheet(const spreadsheet::SheetTable& table);

}  // namespace precificacao
