// Writes an Excel 97-2003 workbook (.xls: BIFF8 in an OLE2 compound file) from
// rows of native cell values. Cells are encoded as they arrive, into buffers
// the size of the finished file; nothing is kept per cell.
//
//   xls::WorkbookWriter writer;
//   const xls::StyleId header = writer.addStyle({.bold = true});
//   const xls::StyleId amount = writer.addStyle({.numberFormat = "#,##0.000"});
//   writer.beginSheet("Planilha");
//   writer.setColumnWidth(0, 12.0);
//   writer.beginHeaderRow();
//   writer.writeText(0, "Estoque", header);
//   writer.beginRow();
//   writer.writeNumber(0, 1234.5, amount);
//   writer.write(file);
//
// A sheet holds 65,536 rows; further rows continue on a new sheet named after
// the first ("Planilha (2)"), which starts with the same header rows and
// column widths.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "xls/cell_style.h"

namespace xls {

class WorkbookWriter {
 public:
  WorkbookWriter();
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // The cell style's id, registered on first use. Throws
  // std::invalid_argument for a format over 255 characters.
  StyleId addStyle(const CellStyle& style);
  static StyleId defaultStyle();

  // Starts a sheet; the name is made valid and unique (see SheetNames).
  void beginSheet(std::string_view name);
  // Width of a column of the current sheet and its continuations, in
  // characters of the default font.
  void setColumnWidth(int column, double characters);

  // Starts a header row: it must come before the sheet's other rows and is
  // repeated at the top of each continuation sheet.
  void beginHeaderRow();
  // Starts the next row; outlineLevel 0 is outside any group, 1 to 7 nest it
  // (higher levels are written as 7).
  void beginRow(int outlineLevel = 0);

  // Cells of the current row, in increasing column order (std::logic_error
  // otherwise). Columns are 0 to 255 (std::out_of_range).
  // NaN and infinities are written as blank cells.
  void writeNumber(int column, double value, StyleId style);
  // days: days since 1899-12-30, the time of day as the fraction. Written as a
  // date serial; a date the spreadsheet cannot show (before 1900 or after
  // 9999) is written as the text "dd/mm/yyyy hh:mm:ss".
  void writeDateTime(int column, double days, StyleId style);
  // UTF-8 text, cut at 32,767 characters; an empty text is a blank cell.
  void writeText(int column, std::string_view text, StyleId style);
  void writeBlank(int column, StyleId style);
  // Merges columns of the current row (a caption spanning several columns).
  void mergeAcross(int firstColumn, int lastColumn);

  // Finishes the workbook and writes the file; the writer takes nothing
  // after this. A workbook without sheets gets one empty sheet. Throws
  // WriteError when the output fails.
  void write(std::ostream& output);

  // Sheets so far, continuations included.
  std::size_t sheetCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace xls
