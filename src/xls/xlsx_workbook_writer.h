// Writes an Excel workbook (.xlsx, Office Open XML) through libxlsxwriter,
// with the same calls as WorkbookWriter, so that one layout routine serves
// both formats. Rows stream to disk as they are written (the library's
// constant-memory mode): a worksheet of a million rows costs no more memory
// than one of a hundred.
//
// A sheet holds 1,048,576 rows; further rows continue on a new sheet named
// after the first ("Planilha (2)"), which starts with the same header rows
// and column widths.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

#include "xls/cell_style.h"

namespace xls {

inline constexpr std::uint32_t kMaxXlsxRows = 1048576;
inline constexpr int kMaxXlsxColumns = 16384;

class XlsxWorkbookWriter {
 public:
  XlsxWorkbookWriter();
  ~XlsxWorkbookWriter();
  XlsxWorkbookWriter(const XlsxWorkbookWriter&) = delete;
  XlsxWorkbookWriter& operator=(const XlsxWorkbookWriter&) = delete;

  // Throws std::invalid_argument for a format over 255 characters.
  StyleId addStyle(const CellStyle& style);
  static StyleId defaultStyle() { return 0; }

  void beginSheet(std::string_view name);
  void setColumnWidth(int column, double characters);
  void beginHeaderRow();
  void beginRow(int outlineLevel = 0);

  // As WorkbookWriter's: increasing columns, 0 to 16,383; NaN and infinities
  // blank; dates outside 1900..9999 as text; texts cut at 32,767 characters.
  void writeNumber(int column, double value, StyleId style);
  void writeDateTime(int column, double days, StyleId style);
  void writeText(int column, std::string_view text, StyleId style);
  void writeBlank(int column, StyleId style);
  void mergeAcross(int firstColumn, int lastColumn);

  // Finishes the workbook and copies it to output. Throws WriteError when the
  // library or the output fails.
  void write(std::ostream& output);

  std::size_t sheetCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace xls
