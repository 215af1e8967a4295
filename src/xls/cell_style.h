// How a cell looks: its number format (an Excel format code such as
// "#,##0.000" or "dd/mm/yyyy"; empty for General), bold text and horizontal
// alignment. Each distinct style becomes one cell XF record of the workbook.
#pragma once

#include <cstdint>
#include <string>

namespace xls {

enum class HorizontalAlignment { General, Left, Centre, Right };

struct CellStyle {
  std::string numberFormat = {};
  bool bold = false;
  HorizontalAlignment alignment = HorizontalAlignment::General;

  bool operator==(const CellStyle&) const = default;
};

// Index of a cell XF record, as the cells store it.
using StyleId = std::uint16_t;

}  // namespace xls
