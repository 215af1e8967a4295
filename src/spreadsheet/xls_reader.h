// The first worksheet of an Excel 97-2003 workbook (.xls) through libfreexl:
// numbers and texts as they are; dates and times as the text freexl gives
// ("2024-03-15", "2024-03-15 10:30:00").
#pragma once

#include <filesystem>

#include "spreadsheet/sheet_table.h"

namespace spreadsheet {

// Throws SheetReadError for a file that is not such a workbook (the library
// reads only from a path).
SheetTable readXls(const std::filesystem::path& path);

}  // namespace spreadsheet
