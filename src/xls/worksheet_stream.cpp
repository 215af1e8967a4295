// Worksheet substream: row blocks, cell records and the records around them.
#include "xls/worksheet_stream.h"

#include <algorithm>
#include <stdexcept>

#include "xls/biff_records.h"
#include "xls/number_encoding.h"
#include "xls/style_table.h"

namespace xls {
namespace {

// Rows are grouped 32 to a block, and each block ends with a DBCELL record.
constexpr std::uint32_t kRowsPerBlock = 32;
// A ROW record is a 4-byte header plus a 16-byte body.
constexpr std::size_t kRowRecordSize = 20;
constexpr std::uint16_t kDefaultRowHeight = 255;  // twips: 12.75 points, Arial 10
// This keeps each MERGEDCELLS body at 2 + 8 × 1026 = 8210 bytes.
constexpr std::size_t kMergesPerRecord = 1026;
// A new segment starts after the block that passes this size; the capacity
// leaves room for one more block of 256 NUMBER cells per row.
constexpr std::size_t kSegmentSize = std::size_t{1} << 20;
// The capacity is 1,048,576 + 32 × (20 + 256 × 18) + 1,024 = 1,197,696 bytes, where 18 is the size
// of a NUMBER record.
constexpr std::size_t kSegmentCapacity = kSegmentSize + kRowsPerBlock * (kRowRecordSize + 256 * 18) + 1024;

// Standard sheet options with the summary row above its details: a group row
// of the grid comes before the rows it groups.
constexpr std::uint16_t kWsBoolSummaryAbove = 0x0481;
// Gridlines, headers, zeros, default gridline colour, outline symbols.
constexpr std::uint16_t kWindow2Options = 0x00B6;
constexpr std::uint16_t kWindow2SelectedAndActive = 0x0600;

// Type 0x0010 marks a worksheet, where the globals BOF uses 0x0005.
void writeBof(ByteBuffer& buffer) {
  putRecordHeader(buffer, record::kBof, 16);
  buffer.putU16(0x0600);  // BIFF8
  buffer.putU16(0x0010);  // worksheet
  buffer.putU16(0x0DBB);  // build
  buffer.putU16(0x07CC);  // year
  buffer.putU32(0);
  buffer.putU32(6);  // lowest version that can read the file
}

}  // namespace

WorksheetStream::WorksheetStream(std::u16string name) : m_name(std::move(name)) { startSegment(); }

// m_bodyBase sums the sizes of all earlier segments, so DBCELL offsets stay relative to the start
// of the first segment. Only the first segment reserves a small 4096 bytes.
void WorksheetStream::startSegment() {
  if (m_cells != nullptr) m_bodyBase += m_cells->size();
  m_cells = &m_segments.emplace_back();
  m_cells->reserve(m_segments.size() == 1 ? 4096 : kSegmentCapacity);
}

// The parts are the head, every segment and the tail, in stream order. The spans point into this
// object's buffers.
std::vector<std::span<const std::uint8_t>> WorksheetStream::parts() const {
  std::vector<std::span<const std::uint8_t>> result{m_head.bytes()};
  for (const ByteBuffer& segment : m_segments) result.push_back(segment.bytes());
  result.push_back(m_tail.bytes());
  return result;
}

// Row 0 also meets the every-32-rows test, but no block is open yet, so flushBlock does nothing.
// Each new block first reserves zeroed room for 32 ROW records, because ROW records must come
// before the block's cells and are known only at the flush. firstColumn 0xFFFF marks that no cell
// has been written yet.
void WorksheetStream::beginRow(int outlineLevel) {
  if (m_finished) throw std::logic_error("row added to a finished sheet");
  if (m_rowOpen) closeRow();
  if (m_rowCount == kMaxRows) throw std::logic_error("sheet already holds 65,536 rows");
  if (m_rowCount % kRowsPerBlock == 0) flushBlock();
  if (!m_blockOpen) {
    m_blockStart = m_cells->size();
    m_cells->putZeros(kRowsPerBlock * kRowRecordSize);
    m_blockOpen = true;
  }
  m_currentRow = BlockRow{static_cast<std::uint16_t>(m_rowCount), 0xFFFF, 0,
                          static_cast<std::uint8_t>(std::clamp(outlineLevel, 0, kMaxOutlineLevel)), m_cells->size()};
  m_lastColumn = -1;
  m_rowOpen = true;
  ++m_rowCount;
}

// The workbook writer also calls this alone, before it adds text to the string table, so a refused
// cell changes nothing.
void WorksheetStream::checkCell(int column) const {
  if (!m_rowOpen) throw std::logic_error("cell written outside a row");
  if (column < 0 || column >= kMaxColumns) throw std::out_of_range("column outside 0..255");
  if (column <= m_lastColumn) throw std::logic_error("cells of a row must be written in increasing column order");
}

// Each bodyLength includes the 6 bytes of row, column and XF: RK 6 + 4, NUMBER 6 + 8, LABELSST 6 +
// 4 and BLANK 6.
void WorksheetStream::startCell(std::uint16_t recordId, std::uint16_t bodyLength, int column, StyleId style) {
  checkCell(column);
  m_lastColumn = column;
  if (m_currentRow.firstColumn == 0xFFFF) m_currentRow.firstColumn = static_cast<std::uint16_t>(column);
  m_currentRow.endColumn = static_cast<std::uint16_t>(column + 1);
  putRecordHeader(*m_cells, recordId, bodyLength);
  m_cells->putU16(m_currentRow.row);
  m_cells->putU16(static_cast<std::uint16_t>(column));
  m_cells->putU16(style);
}

// When encodeRk gives a value, a 4-byte RK is used; otherwise an 8-byte double goes into a NUMBER
// record.
void WorksheetStream::writeNumber(int column, double value, StyleId style) {
  if (!normaliseNumber(value)) {
    writeBlank(column, style);
    return;
  }
  if (const auto rk = encodeRk(value)) {
    startCell(record::kRk, 10, column, style);
    m_cells->putU32(*rk);
    return;
  }
  startCell(record::kNumber, 14, column, style);
  m_cells->putDouble(value);
}

void WorksheetStream::writeSharedString(int column, std::uint32_t stringIndex, StyleId style) {
  startCell(record::kLabelSst, 10, column, style);
  m_cells->putU32(stringIndex);
}

void WorksheetStream::writeBlank(int column, StyleId style) { startCell(record::kBlank, 6, column, style); }

// The merge is not checked against the cells written. It is kept with the current row number and
// written only in the tail.
void WorksheetStream::mergeAcross(int firstColumn, int lastColumn) {
  if (!m_rowOpen) throw std::logic_error("merge outside a row");
  if (firstColumn < 0 || lastColumn >= kMaxColumns || firstColumn >= lastColumn) {
    throw std::out_of_range("merged columns must be two or more columns within 0..255");
  }
  m_merges.push_back({m_currentRow.row, static_cast<std::uint16_t>(firstColumn), static_cast<std::uint16_t>(lastColumn)});
}

// A row with neither cells nor an outline level takes no block slot and no ROW record. An
// outline-only row gets a ROW record with columns 0 to 0 but leaves the DIMENSIONS bounds alone.
// m_endRowWithCells is one past the row, so 0 means no row with cells yet.
void WorksheetStream::closeRow() {
  m_rowOpen = false;
  const bool hasCells = m_currentRow.endColumn != 0;
  if (!hasCells && m_currentRow.outlineLevel == 0) return;
  if (!hasCells) m_currentRow.firstColumn = 0;
  m_blockRows.push_back(m_currentRow);
  m_maxOutlineLevel = std::max<int>(m_maxOutlineLevel, m_currentRow.outlineLevel);
  if (!hasCells) return;
  if (m_endRowWithCells == 0) m_firstRowWithCells = m_currentRow.row;
  m_endRowWithCells = m_currentRow.row + 1u;
  m_firstColumn = std::min(m_firstColumn, m_currentRow.firstColumn);
  m_endColumn = std::max(m_endColumn, m_currentRow.endColumn);
}

// For example, a block with 5 recorded rows drops 27 × 20 = 540 unused bytes, and every recorded
// row's firstCell moves back by that much. A block with no recorded rows loses its whole
// reservation and gets no DBCELL.
void WorksheetStream::flushBlock() {
  if (!m_blockOpen) return;
  m_blockOpen = false;
  // Rows without cells or outline level have no ROW record: close the room
  // left for them.
  const std::size_t unused = (kRowsPerBlock - m_blockRows.size()) * kRowRecordSize;
  if (unused != 0) {
    m_cells->erase(m_blockStart + m_blockRows.size() * kRowRecordSize, unused);
    for (BlockRow& row : m_blockRows) row.firstCell -= unused;
  }
  if (m_blockRows.empty()) return;

  ByteBuffer rowRecords;
  for (const BlockRow& row : m_blockRows) {
    putRecordHeader(rowRecords, record::kRow, 16);
    rowRecords.putU16(row.row);
    rowRecords.putU16(row.firstColumn);
    rowRecords.putU16(row.endColumn);
    rowRecords.putU16(kDefaultRowHeight);
    rowRecords.putU16(0);
    rowRecords.putU16(0);
    rowRecords.putU16(static_cast<std::uint16_t>(row.outlineLevel | 0x0100));
    rowRecords.putU16(StyleTable::kDefaultStyle);
  }
  // The ROW records overwrite the start of the reservation, whose size now matches them exactly.
  m_cells->patchBytes(m_blockStart, rowRecords.bytes());

  // DBCELL: back to the first ROW record, then to each row's first cell, the
  // first counted from the second ROW record, the others from the previous
  // row's first cell.
  const std::size_t dbCellStart = m_cells->size();
  // For example, with two rows the ROW records fill B to B + 40, so a first cell at B + 40 gives
  // 20. If that row's cells take 30 bytes, the next row's offset is 30.
  putRecordHeader(*m_cells, record::kDbCell, 4 + 2 * m_blockRows.size());
  m_cells->putU32(static_cast<std::uint32_t>(dbCellStart - m_blockStart));
  std::size_t previous = m_blockStart + kRowRecordSize;
  for (const BlockRow& row : m_blockRows) {
    m_cells->putU16(static_cast<std::uint16_t>(row.firstCell - previous));
    previous = row.firstCell;
  }
  // The stored offset is relative to the body, and place() later adds the body's absolute start.
  m_dbCellOffsets.push_back(static_cast<std::uint32_t>(m_bodyBase + dbCellStart));
  m_blockRows.clear();
  // Segments split only between blocks, so a block and its DBCELL always share one segment.
  if (m_cells->size() >= kSegmentSize) startSegment();
}

// Repeated calls do nothing. The head is built after the last flush because INDEX, GUTS and
// DIMENSIONS need the final block count and bounds.
void WorksheetStream::finish(bool activeSheet) {
  if (m_finished) return;
  if (m_rowOpen) closeRow();
  flushBlock();
  buildHead();
  buildTail(activeSheet);
  m_finished = true;
}

void WorksheetStream::buildHead() {
  const bool hasCells = m_endRowWithCells != 0;
  writeBof(m_head);

  // The INDEX body is 16 bytes plus one 4-byte DBCELL position per block. Those positions and the
  // DEFCOLWIDTH position stay zero until place().
  putRecordHeader(m_head, record::kIndex, 16 + 4 * m_dbCellOffsets.size());
  m_head.putU32(0);
  m_head.putU32(hasCells ? m_firstRowWithCells : 0);
  m_head.putU32(m_endRowWithCells);
  m_head.putU32(0);  // DEFCOLWIDTH position, set by place()
  m_indexEntriesPosition = m_head.size();
  m_head.putZeros(4 * m_dbCellOffsets.size());

  // With a deepest outline level of 2, the first value is 17 + 24 = 41 and the level count is 3.
  // Without outline levels both are 0.
  putRecordHeader(m_head, record::kGuts, 8);
  m_head.putU16(static_cast<std::uint16_t>(m_maxOutlineLevel > 0 ? 17 + 12 * m_maxOutlineLevel : 0));
  m_head.putU16(0);
  m_head.putU16(static_cast<std::uint16_t>(m_maxOutlineLevel > 0 ? m_maxOutlineLevel + 1 : 0));
  m_head.putU16(0);

  putRecordHeader(m_head, record::kDefaultRowHeight, 4);
  m_head.putU16(0);
  m_head.putU16(kDefaultRowHeight);

  putRecordHeader(m_head, record::kWsBool, 2);
  m_head.putU16(kWsBoolSummaryAbove);

  // The position of this record is kept so place() can point INDEX at it.
  m_defColWidthPosition = m_head.size();
  putRecordHeader(m_head, record::kDefColWidth, 2);
  m_head.putU16(8);

  const std::size_t columnCount = std::min<std::size_t>(m_columnWidths.size(), kMaxColumns);
  // Runs of equal widths share one COLINFO, and runs of width 0 are skipped. Widths [3072, 3072,
  // 0, 2560] give columns 0–1 at 3072, nothing for column 2, and column 3 at 2560.
  for (std::size_t first = 0; first < columnCount;) {
    std::size_t last = first;
    while (last + 1 < columnCount && m_columnWidths[last + 1] == m_columnWidths[first]) ++last;
    if (m_columnWidths[first] != 0) {
      putRecordHeader(m_head, record::kColInfo, 12);
      m_head.putU16(static_cast<std::uint16_t>(first));
      m_head.putU16(static_cast<std::uint16_t>(last));
      m_head.putU16(m_columnWidths[first]);
      m_head.putU16(StyleTable::kDefaultStyle);
      m_head.putU16(0);
      m_head.putU16(0);
    }
    first = last + 1;
  }

  // Rows and columns are written as first and one-past-last. A sheet without cells gets zero rows.
  putRecordHeader(m_head, record::kDimensions, 14);
  m_head.putU32(hasCells ? m_firstRowWithCells : 0);
  m_head.putU32(m_endRowWithCells);
  m_head.putU16(hasCells ? m_firstColumn : 0);
  m_head.putU16(m_endColumn);
  m_head.putU16(0);
}

void WorksheetStream::buildTail(bool activeSheet) {
  putRecordHeader(m_tail, record::kWindow2, 18);
  // Only the active sheet adds the selected and active bits.
  m_tail.putU16(static_cast<std::uint16_t>(kWindow2Options | (activeSheet ? kWindow2SelectedAndActive : 0)));
  m_tail.putU16(0);     // top row
  m_tail.putU16(0);     // left column
  m_tail.putU16(0x40);  // automatic gridline colour
  m_tail.putU16(0);
  m_tail.putU16(0);  // cached zooms: defaults
  m_tail.putU16(0);
  m_tail.putU32(0);

  // With 2,500 merges this writes records of 1026, 1026 and 448 ranges. Each range covers a single
  // row, so its first and last rows match.
  for (std::size_t first = 0; first < m_merges.size(); first += kMergesPerRecord) {
    const std::size_t count = std::min(kMergesPerRecord, m_merges.size() - first);
    putRecordHeader(m_tail, record::kMergedCells, 2 + 8 * count);
    m_tail.putU16(static_cast<std::uint16_t>(count));
    for (std::size_t index = first; index < first + count; ++index) {
      m_tail.putU16(m_merges[index].row);
      m_tail.putU16(m_merges[index].row);
      m_tail.putU16(m_merges[index].firstColumn);
      m_tail.putU16(m_merges[index].lastColumn);
    }
  }

  putRecordHeader(m_tail, record::kEof, 0);
}

// streamOffset is where this sheet's BOF lies in the workbook stream. The head must already be
// built, so this follows finish(). The slot just before the DBCELL entries is the DEFCOLWIDTH
// position.
void WorksheetStream::place(std::size_t streamOffset) {
  const std::size_t bodyStart = streamOffset + m_head.size();
  for (std::size_t block = 0; block < m_dbCellOffsets.size(); ++block) {
    m_head.patchU32(m_indexEntriesPosition + 4 * block, static_cast<std::uint32_t>(bodyStart + m_dbCellOffsets[block]));
  }
  m_head.patchU32(m_indexEntriesPosition - 4, static_cast<std::uint32_t>(streamOffset + m_defColWidthPosition));
}

}  // namespace xls
