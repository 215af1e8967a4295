// "Importar Ajustados": a price sheet (adjusted_price_sheet.h) meets the
// loaded worksheet. Each line whose product or item is a row of the worksheet
// sets that row's AJUSTADO and ticks it, in one post each, so that the
// worksheet's post rule refreshes its margins as when the analyst types the
// price. Nothing reaches the database: the prices are applied by "Aplicar
// &Preços" as any other adjustment.
//
//   const PriceImport import = matchPriceSheet(worksheet, readPriceSheet(table));
//   applyPriceImport(worksheet, margins, import);
//   ui.showMessage(priceImportReport(import), MessageIcon::Information);
#pragma once

#include <string>
#include <vector>

#include "pricing/adjusted_price_sheet.h"

namespace dataaccess {
class DataSet;
}

namespace pricing {

class WorksheetMargins;

struct MatchedPrice {
  int record = 0;  // 0-based record of the worksheet
  double price = 0;
  int line = 0;
};

struct PriceImport {
  PriceSheet sheet;
  std::vector<MatchedPrice> matched;
  std::vector<int> unmatchedLines;  // codes that are no row, and keys that are no code
};

// Reads nothing but the worksheet's key column (SEQUENCIAL_ITEM_PRECO or
// CODIGO_PRODUTO, as the sheet's header chose).
PriceImport matchPriceSheet(const dataaccess::DataSet& worksheet, PriceSheet sheet);

// Sets SELECIONA to 1 and AJUSTADO to the price of each matched row, marks
// the worksheet changed, and puts the cursor back where it was, also when a
// post fails (the rows before it keep their prices).
void applyPriceImport(dataaccess::DataSet& worksheet, WorksheetMargins& margins, const PriceImport& import);

// What was done, for the analyst: rows set, then each kind of refused line
// with its line numbers (the first 20 of each kind).
std::string priceImportReport(const PriceImport& import);

}  // namespace pricing
