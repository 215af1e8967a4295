// Lays a grid export model out as a workbook: a row of band captions merged
// over their columns, a row of column captions (both bold, centred and
// repeated on continuation sheets), then the rows in view order, data rows
// with their values in their native types and the column's format, group
// rows with their text in the first column, each at its outline level.
#pragma once

#include <ostream>
#include <span>

#include "session/export_grid_model.h"

namespace session {

// Excel 97-2003 (.xls, 65,536 rows and 256 columns a sheet) or Excel's
// current workbook (.xlsx, 1,048,576 rows and 16,384 columns).
enum class SpreadsheetFormat { Xls, Xlsx };

// Throws ExportError for a model the format cannot hold (more columns than
// it has) and std::invalid_argument for an inconsistent one (bands spanning
// other than the columns, a data row with more values than columns).
void checkGridExportModel(const GridExportModel& model, SpreadsheetFormat format = SpreadsheetFormat::Xls);

// Writes the workbook for the model, after checkGridExportModel. Throws
// xls::WriteError when the output fails.
void writeGridWorkbook(const GridExportModel& model, std::ostream& output,
                       SpreadsheetFormat format = SpreadsheetFormat::Xls);
// One sheet per model, in order, each named after its model's sheetName
// (made unique by the writer).
void writeGridWorkbook(std::span<const GridExportModel> sheets, std::ostream& output,
                       SpreadsheetFormat format = SpreadsheetFormat::Xls);

// Column width in characters of the spreadsheet's default font for a width in
// the grid's pixels.
double spreadsheetColumnWidth(int widthPixels);

}  // namespace session
