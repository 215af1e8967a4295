// Display texts of worksheet cells through the process-wide format settings.
#include "pricing/worksheet_grid_format.h"

#include "dataaccess/field.h"
#include "dataaccess/format_settings.h"
#include "pricing/worksheet_grid_columns.h"

namespace pricing {

// When the formatted text starts with a minus but holds no digit 1 to 9, the value rounded to
// zero, so the sign is dropped; -0.004 with 2 decimals comes out as "-0.00" and is returned as
// "0.00".
std::string formatWithDecimals(double value, int decimals) {
  std::string text = dataaccess::formatFixed(value, decimals, true);
  if (!text.empty() && text.front() == '-' && text.find_first_of("123456789") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

std::string cellDisplayText(const ColumnDefinition& column, const dataaccess::Field& field,
                            const dataaccess::Value& value) {
  if (dataaccess::isNull(value)) {
    return {};
  }
  // A negative decimals count means the format fixes no decimals; a text field keeps its own text
  // even when the column has a numeric format.
  const int decimals = displayDecimals(column.displayFormat);
  if (decimals >= 0 && field.type() != dataaccess::FieldType::Text) {
    return formatWithDecimals(field.floatOf(value), decimals);
  }
  return field.textOf(value);
}

}  // namespace pricing
