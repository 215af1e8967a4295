// Preparation of the price sheet the way the pricing screen prepares it.
#include "formula/price_sheet.h"

#include <string>

namespace formula {

void preparePriceSheet(Workbook& workbook) {
  constexpr Color kLabelBlue{0, 0, 255};
  workbook.clearSheet(0);
  for (const PriceSheetName& entry : kPriceSheetNames) {
    if (workbook.hasName(entry.name, 0)) continue;
    workbook.addName(entry.name, workbook.sheetName(0) + "!$B$" + std::to_string(entry.row));
    workbook.writeText(0, 0, entry.row - 1, std::string(entry.name) + ":");
    workbook.setFontColor(0, 0, entry.row - 1, kLabelBlue);
  }
}

}  // namespace formula
