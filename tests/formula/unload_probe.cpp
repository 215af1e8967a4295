// A shared library holding the formula engine, as the pricing module does:
// the unload test loads it, evaluates a formula on a thread that stays
// alive, and unloads it.
#include "formula/workbook.h"

extern "C" __attribute__((visibility("default"))) double evaluateRoundedPrice() {
  formula::Workbook workbook({U',', U'.'}, formula::Language::Portuguese);
  workbook.setCellFormula(0, 0, 0, "ARRED(10,555;2)+SOMA(1;2)");
  workbook.recalculate();
  return workbook.cellValue(0, 0, 0).number;
}
