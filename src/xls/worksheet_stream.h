// One worksheet substream, built row by row. Cells go into blocks of 32 rows
// (the ROW records of a block, then its cells, then a DBCELL pointing back at
// them), as the format lays out its cell table; cells are encoded in place
// behind room left for the block's ROW records; the records in front of the
// cell table (INDEX, outline gutters, column widths, DIMENSIONS) depend on
// every row and are built when the sheet is finished.
#pragma once

#include <deque>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "xls/byte_buffer.h"
#include "xls/cell_style.h"

namespace xls {

inline constexpr std::uint32_t kMaxRows = 65536;
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxOutlineLevel = 7;

class WorksheetStream {
 public:
  explicit WorksheetStream(std::u16string name);

  const std::u16string& name() const { return m_name; }
  std::uint32_t rowCount() const { return m_rowCount; }

  // Width of each column in 1/256 of a character; 0 keeps the default.
  void setColumnWidths(const std::vector<std::uint16_t>& widths) { m_columnWidths = widths; }

  // Starts the next row; level 0 is outside any outline group. Throws
  // std::logic_error past 65,536 rows (the caller starts a new sheet first).
  void beginRow(int outlineLevel);
  // Cells of the current row, in increasing column order (std::logic_error
  // otherwise, std::out_of_range past column 255).
  void writeNumber(int column, double value, StyleId style);
  // Throws as a cell write would when the cell cannot go at this column, so
  // a caller can refuse it before counting its text.
  void checkCell(int column) const;
  void writeSharedString(int column, std::uint32_t stringIndex, StyleId style);
  void writeBlank(int column, StyleId style);
  // Merges columns of the current row into one cell.
  void mergeAcross(int firstColumn, int lastColumn);

  // Closes the cell table; the sheet takes no more rows.
  void finish(bool activeSheet);
  // Total bytes of the substream (after finish).
  std::size_t size() const { return m_head.size() + m_bodyBase + m_cells->size() + m_tail.size(); }
  // Fixes the absolute stream positions that INDEX records; the BOF of this
  // sheet is at streamOffset.
  void place(std::size_t streamOffset);
  // The substream, in consecutive parts.
  std::vector<std::span<const std::uint8_t>> parts() const;

 private:
  struct BlockRow {
    std::uint16_t row;
    std::uint16_t firstColumn;
    std::uint16_t endColumn;  // last column + 1; 0 with no cells
    std::uint8_t outlineLevel;
    std::size_t firstCell;  // position in the segment of the row's first cell (or where it would be)
  };
  struct Merge {
    std::uint16_t row;
    std::uint16_t firstColumn;
    std::uint16_t lastColumn;
  };

  void startSegment();
  void startCell(std::uint16_t recordId, std::uint16_t bodyLength, int column, StyleId style);
  void closeRow();
  void flushBlock();
  void buildHead();
  void buildTail(bool activeSheet);

  std::u16string m_name;
  std::vector<std::uint16_t> m_columnWidths;
  std::uint32_t m_rowCount = 0;
  bool m_rowOpen = false;
  BlockRow m_currentRow{};
  int m_lastColumn = -1;
  bool m_finished = false;

  // The open block: room for 32 ROW records at m_blockStart, its cells after.
  bool m_blockOpen = false;
  std::size_t m_blockStart = 0;
  std::vector<BlockRow> m_blockRows;

  std::uint32_t m_firstRowWithCells = 0;
  std::uint32_t m_endRowWithCells = 0;  // last row with cells + 1; 0 when none
  std::uint16_t m_firstColumn = 0xFFFF;
  std::uint16_t m_endColumn = 0;
  int m_maxOutlineLevel = 0;
  std::vector<Merge> m_merges;

  ByteBuffer m_head;
  // The cell table, in segments of about a megabyte that are never moved or
  // copied once written: growing one buffer would copy (and fault in) the
  // cells again and again.
  std::deque<ByteBuffer> m_segments;
  ByteBuffer* m_cells = nullptr;  // the last segment
  std::size_t m_bodyBase = 0;     // bytes in the segments before it
  ByteBuffer m_tail;
  std::vector<std::uint32_t> m_dbCellOffsets;  // from the start of the cell table
  std::size_t m_indexEntriesPosition = 0;      // in m_head
  std::size_t m_defColWidthPosition = 0;       // in m_head
};

}  // namespace xls
