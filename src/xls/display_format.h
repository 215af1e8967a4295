// Translation of the grid's display formats into spreadsheet format codes.
// The grid formats numbers the way the original screens did (",0.000;-,0.000":
// "0" and "#" digits, "," anywhere asks for thousands separators, sections for
// positive, negative and zero values, other characters literal) and dates
// with "dd/mm/yyyy hh:nn:ss" ("n" for minutes). Spreadsheets read "#,##0.000"
// and "dd/mm/yyyy hh:mm:ss", and give meaning to characters ("%", letters,
// "@") that the grid shows literally.
#pragma once

#include <string>
#include <string_view>

namespace xls {

// The number format code for a grid display format; empty (General) for an
// empty format. ",0.000;-,0.000" gives "#,##0.000;-#,##0.000". An empty
// negative section stands for the positive one with a minus sign, an empty
// zero section for the positive one, as in the grid.
std::string numberFormatFromDisplayFormat(std::string_view displayFormat);

// The date format code for a grid date display format; empty for an empty
// format. "dd/mm/yyyy hh:nn" gives "dd/mm/yyyy hh:mm".
std::string dateFormatFromDisplayFormat(std::string_view displayFormat);

}  // namespace xls
