// Comma-separated text as spreadsheet programs save it: a byte-order mark
// skipped, fields separated by ";", "," or a tab (whichever the first line
// that has any uses most), fields in double quotes with "" for a quote and
// line breaks inside, UTF-8 or else Windows Latin-1 text. Every field is a
// text cell: reading numbers is the caller's, who knows their separators.
#pragma once

#include <string_view>

#include "spreadsheet/sheet_table.h"

namespace spreadsheet {

// A row's line is the line where it starts. Throws SheetReadError for a
// quote left open at the end.
SheetTable readCsv(std::string_view text);

}  // namespace spreadsheet
