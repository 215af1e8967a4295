// Preparation of the price sheet and of the formula of `valor`.
#include "formula/price_sheet.h"

#include <string>

#include "formula/junta_linhas.h"

namespace formula {

void addPriceSheetName(Workbook& workbook, int sheetIndex, std::string_view name, std::string_view column, int row,
                       int labelColumn, std::string_view formula, double value) {
  constexpr Color kLabelBlue{0, 0, 255};
  // For sheet "Planilha1", column B and row 8 this builds "Planilha1!$B$8", an absolute reference
  // on that sheet.
  std::string definition = workbook.sheetName(sheetIndex);
  definition += "!$";
  definition += column;
  definition += "$" + std::to_string(row);
  workbook.addName(name, definition);
  if (labelColumn != -1) {
    // The label uses row-1 because row counts from 1 while the workbook's cell writers take the
    // zero-based row.
    workbook.writeText(sheetIndex, labelColumn, row - 1, std::string(name) + ":");
    workbook.setFontColor(sheetIndex, labelColumn, row - 1, kLabelBlue);
  }
  if (!formula.empty()) workbook.setNameFormula(name, JuntaLinhas(formula), sheetIndex);
  if (value != 0.0) workbook.setNameValue(name, value, sheetIndex);
}

void preparePriceSheet(Workbook& workbook) {
  workbook.clearSheet(0);
  for (const PriceSheetName& entry : kPriceSheetNames) {
    // Names already defined are left as they are, so repeated preparation defines no duplicate and
    // writes a label only when its name is new.
    if (workbook.hasName(entry.name, 0)) continue;
    addPriceSheetName(workbook, 0, entry.name, "B", entry.row, 0, {}, 0.0);
  }
}

std::optional<std::string> priceFormulaText(std::string_view storedFormula) {
  // A stored formula counts as blank when nothing remains after its lines are joined.
  std::string joined = JuntaLinhas(storedFormula);
  if (joined.empty()) return std::nullopt;
  return joined;
}

}  // namespace formula
