// The first worksheet of a .xlsx, .xls or .csv file, the format chosen by
// the file name's extension (any letter case).
//
//   const spreadsheet::SheetTable table = spreadsheet::readSheetFile("precos.xlsx");
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "spreadsheet/sheet_table.h"

namespace spreadsheet {

// Larger files are refused before they are read: a price sheet of every
// product of a large site is a few megabytes.
inline constexpr std::size_t kMaxSheetFileBytes = 256u * 1024 * 1024;

enum class SheetFormat { Xlsx, Xls, Csv };

// The format for a file name, or nothing for another extension.
std::optional<SheetFormat> sheetFormatOf(const std::filesystem::path& path);

// Throws SheetReadError for a missing or unreadable file, another extension
// or content that is not of the format.
SheetTable readSheetFile(const std::filesystem::path& path);

}  // namespace spreadsheet
