// The first worksheet of an .xlsx workbook (Office Open XML): the zip is
// opened in memory with libminizip, the workbook, its relations, the shared
// strings and the sheet are read with Qt's XML stream reader. Numbers,
// shared and inline strings, formula results and logicals are read; styles
// are not (a date comes as its serial number).
#pragma once

#include <string_view>

#include "spreadsheet/sheet_table.h"

namespace spreadsheet {

// Each part of the package may unpack to at most this many bytes: a zip
// that claims more is refused rather than unpacked.
inline constexpr std::size_t kMaxXlsxPartBytes = 512u * 1024 * 1024;

// Throws SheetReadError for bytes that are not such a workbook.
SheetTable readXlsx(std::string_view bytes);

}  // namespace spreadsheet
