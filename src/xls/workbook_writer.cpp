// Workbook assembly: logical sheets with their continuations, header rows
// replayed on each continuation, the globals, and the compound file.
#include "xls/workbook_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>

#include "xls/biff_records.h"
#include "xls/compound_file.h"
#include "xls/number_encoding.h"
#include "xls/shared_string_table.h"
#include "xls/sheet_names.h"
#include "xls/style_table.h"
#include "xls/unicode_text.h"
#include "xls/worksheet_stream.h"
#include "xls/write_error.h"

namespace xls {
namespace {

// Text cells are cut to this many UTF-16 units before they reach the string table.
constexpr std::size_t kMaxCellText = 32767;

// A header row as written, kept to be written again on continuation sheets.
struct RecordedCell {
  // A shared-string cell keeps only its string-table index, so replaying it adds a reference to
  // the stored string instead of converting the text again.
  enum class Kind { Number, SharedString, Blank };
  Kind kind;
  int column;
  StyleId style;
  double number = 0;
  std::uint32_t stringIndex = 0;
};
// The cells and merges of one header row, in the order they were written, replayed in that order
// on each continuation sheet.
struct RecordedRow {
  std::vector<RecordedCell> cells;
  std::vector<std::pair<int, int>> merges;
};

// Type 0x0005 marks the globals substream. The fields after it match the worksheet BOF written by
// the worksheet stream.
void writeGlobalsBof(ByteBuffer& buffer) {
  putRecordHeader(buffer, record::kBof, 16);
  buffer.putU16(0x0600);  // BIFF8
  buffer.putU16(0x0005);  // workbook globals
  buffer.putU16(0x0DBB);
  buffer.putU16(0x07CC);
  buffer.putU32(0);
  buffer.putU32(6);
}

// Active sheet 0 here matches finishCurrent, which marks only the workbook's first sheet as
// selected and active.
void writeWindow1(ByteBuffer& buffer) {
  putRecordHeader(buffer, record::kWindow1, 18);
  buffer.putU16(0);       // left
  buffer.putU16(0);       // top
  buffer.putU16(16000);   // width, twips
  buffer.putU16(9000);    // height, twips
  buffer.putU16(0x0038);  // scroll bars and sheet tabs shown
  buffer.putU16(0);       // active sheet
  buffer.putU16(0);       // first visible tab
  buffer.putU16(1);       // selected sheets
  buffer.putU16(600);     // tab bar width, per mille
}

}  // namespace

// Holds all workbook state. The fields from baseName on describe only the logical sheet being
// written, and beginSheet resets them.
class WorkbookWriter::Impl {
 public:
  StyleTable styles;
  SharedStringTable strings;
  SheetNames names;
  std::vector<std::unique_ptr<WorksheetStream>> sheets;
  bool written = false;

  // The logical sheet being written.
  std::string baseName;
  std::vector<std::uint16_t> columnWidths;
  std::vector<RecordedRow> headerRows;
  bool recordingHeader = false;
  bool dataStarted = false;

  // A conversion buffer reused by every text cell to avoid a new allocation per cell.
  std::u16string scratch;

  // Every cell, row and width call passes through here, so using the writer before beginSheet or
  // after write throws std::logic_error.
  WorksheetStream& current() {
    if (written) throw std::logic_error("workbook already written");
    if (sheets.empty()) throw std::logic_error("no sheet started");
    return *sheets.back();
  }

  // Called before the next sheet is pushed, so sheets.size() is 1 only while finishing the very
  // first sheet. That sheet alone is marked active, matching WINDOW1.
  void finishCurrent() {
    if (!sheets.empty()) sheets.back()->finish(sheets.size() == 1);
  }

  void openSheet() {
    finishCurrent();
    sheets.push_back(std::make_unique<WorksheetStream>(names.add(baseName)));
    sheets.back()->setColumnWidths(columnWidths);
  }

  // The header rows are replayed at the top of the new sheet before the data row that overflowed.
  // They therefore count toward the new sheet's 65,536 rows, and their merges are added again with
  // the new row numbers.
  void continueSheet() {
    openSheet();
    WorksheetStream& sheet = *sheets.back();
    for (const RecordedRow& row : headerRows) {
      sheet.beginRow(0);
      for (const RecordedCell& cell : row.cells) {
        switch (cell.kind) {
          case RecordedCell::Kind::Number: sheet.writeNumber(cell.column, cell.number, cell.style); break;
          case RecordedCell::Kind::SharedString:
            sheet.writeSharedString(cell.column, strings.addReference(cell.stringIndex), cell.style);
            break;
          case RecordedCell::Kind::Blank: sheet.writeBlank(cell.column, cell.style); break;
        }
      }
      for (const auto& [first, last] : row.merges) sheet.mergeAcross(first, last);
    }
  }

  // Cells are kept only while a header row is open. beginRow clears the flag, so data cells are
  // never stored.
  void record(const RecordedCell& cell) {
    if (recordingHeader) headerRows.back().cells.push_back(cell);
  }

  // The stream writes first, so a cell it rejects with an exception is never recorded for replay.
  void number(int column, double value, StyleId style) {
    current().writeNumber(column, value, style);
    record({RecordedCell::Kind::Number, column, style, value});
  }

  void blank(int column, StyleId style) {
    current().writeBlank(column, style);
    record({RecordedCell::Kind::Blank, column, style});
  }

  // Text that converts to nothing becomes a blank cell. Malformed UTF-8 is not empty, because it
  // converts to U+FFFD.
  void text(int column, std::string_view utf8, StyleId style) {
    utf8ToUtf16(utf8, scratch);
    truncateUtf16(scratch, kMaxCellText);
    if (scratch.empty()) {
      blank(column, style);
      return;
    }
    WorksheetStream& sheet = current();
    // A refused cell must not leave its text counted in the string table.
    sheet.checkCell(column);
    const std::uint32_t index = strings.add(scratch);
    sheet.writeSharedString(column, index, style);
    record({RecordedCell::Kind::SharedString, column, style, 0, index});
  }

  // The BOUNDSHEET stream offsets depend on the size of the whole globals, shared string table
  // included. Each one is therefore written as zero, and its position is kept in sheetPointers for
  // patching once the globals are complete.
  ByteBuffer globals() {
    ByteBuffer buffer;
    writeGlobalsBof(buffer);
    putRecordHeader(buffer, record::kCodepage, 2);
    buffer.putU16(1200);  // UTF-16
    writeWindow1(buffer);
    putRecordHeader(buffer, record::kDateMode, 2);
    buffer.putU16(0);  // 1900 date system
    styles.write(buffer);

    std::vector<std::size_t> sheetPointers;
    for (const auto& sheet : sheets) {
      const std::size_t start = beginRecord(buffer, record::kBoundSheet);
      sheetPointers.push_back(buffer.size());
      buffer.putU32(0);
      buffer.putU8(0);  // visible
      buffer.putU8(0);  // worksheet
      putShortUnicodeString(buffer, sheet->name());
      endRecord(buffer, start);
    }
    strings.write(buffer, 0);
    putRecordHeader(buffer, record::kEof, 0);

    // Sheets follow the globals in the stream in the same order write() passes their parts, so
    // each start is the globals size plus the sizes of all earlier sheets. place() gives each
    // sheet its own start so it can fill its INDEX.
    std::size_t position = buffer.size();
    for (std::size_t index = 0; index < sheets.size(); ++index) {
      // This keeps every sheet start inside the 32-bit offset written to BOUNDSHEET and INDEX.
      if (position > 0xFFFFFFF0u) throw WriteError("a planilha passa do tamanho máximo de um arquivo .xls");
      buffer.patchU32(sheetPointers[index], static_cast<std::uint32_t>(position));
      sheets[index]->place(position);
      position += sheets[index]->size();
    }
    return buffer;
  }
};

WorkbookWriter::WorkbookWriter() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as std::unique_ptr of an incomplete type requires.
WorkbookWriter::~WorkbookWriter() = default;

StyleId WorkbookWriter::addStyle(const CellStyle& style) { return m_impl->styles.add(style); }

// The first cell XF comes after the 15 style XFs, so the default cell style is XF 15.
StyleId WorkbookWriter::defaultStyle() { return StyleTable::kDefaultStyle; }

// written is checked here because openSheet does not go through current().
void WorkbookWriter::beginSheet(std::string_view name) {
  if (m_impl->written) throw std::logic_error("workbook already written");
  m_impl->baseName = std::string(name);
  m_impl->columnWidths.clear();
  m_impl->headerRows.clear();
  m_impl->recordingHeader = false;
  m_impl->dataStarted = false;
  m_impl->openSheet();
}

// Widths are stored in 1/256 of a character: 12.0 becomes 3072, and 300 is clamped to 65535. NaN,
// infinities and negative widths become 0, which buildHead writes as no COLINFO at all. The new
// widths reach the current sheet at once and later continuations through openSheet; sheets already
// finished keep theirs.
void WorkbookWriter::setColumnWidth(int column, double characters) {
  if (column < 0 || column >= kMaxColumns) throw std::out_of_range("column outside 0..255");
  auto& widths = m_impl->columnWidths;
  if (widths.size() <= static_cast<std::size_t>(column)) widths.resize(static_cast<std::size_t>(column) + 1, 0);
  const double units = std::isfinite(characters) ? std::round(characters * 256.0) : 0.0;
  widths[static_cast<std::size_t>(column)] = static_cast<std::uint16_t>(std::clamp(units, 0.0, 65535.0));
  m_impl->current().setColumnWidths(widths);
}

// The limit stops at kMaxRows − 1 header rows, so a continuation sheet always keeps at least one
// row for data.
void WorkbookWriter::beginHeaderRow() {
  WorksheetStream& sheet = m_impl->current();
  if (m_impl->dataStarted) throw std::logic_error("header rows must come before the other rows");
  if (m_impl->headerRows.size() + 1 >= kMaxRows) throw std::logic_error("too many header rows");
  sheet.beginRow(0);
  m_impl->headerRows.emplace_back();
  m_impl->recordingHeader = true;
}

// The sheet is re-read after a continuation because continueSheet makes a new stream current.
void WorkbookWriter::beginRow(int outlineLevel) {
  WorksheetStream* sheet = &m_impl->current();
  m_impl->recordingHeader = false;
  m_impl->dataStarted = true;
  if (sheet->rowCount() == kMaxRows) {
    m_impl->continueSheet();
    sheet = &m_impl->current();
  }
  sheet->beginRow(outlineLevel);
}

void WorkbookWriter::writeNumber(int column, double value, StyleId style) { m_impl->number(column, value, style); }

// A finite value with no date serial is written as text from dateTimeText, and a non-finite one as
// a blank.
void WorkbookWriter::writeDateTime(int column, double days, StyleId style) {
  if (const auto serial = dateSerialFromDays(days)) {
    m_impl->number(column, *serial, style);
    return;
  }
  if (!std::isfinite(days)) {
    m_impl->blank(column, style);
    return;
  }
  m_impl->text(column, dateTimeText(days), style);
}

void WorkbookWriter::writeText(int column, std::string_view text, StyleId style) { m_impl->text(column, text, style); }

void WorkbookWriter::writeBlank(int column, StyleId style) { m_impl->blank(column, style); }

// The stream validates the merge first, so a rejected merge is never kept for replay on
// continuations.
void WorkbookWriter::mergeAcross(int firstColumn, int lastColumn) {
  m_impl->current().mergeAcross(firstColumn, lastColumn);
  if (m_impl->recordingHeader) m_impl->headerRows.back().merges.emplace_back(firstColumn, lastColumn);
}

// A workbook with no sheets gets one under an empty base name, which SheetNames replaces with its
// default. written is set before the globals are built, so the writer refuses further use even if
// building them throws WriteError.
void WorkbookWriter::write(std::ostream& output) {
  if (m_impl->written) throw std::logic_error("workbook already written");
  if (m_impl->sheets.empty()) {
    m_impl->baseName.clear();
    m_impl->openSheet();
  }
  m_impl->finishCurrent();
  m_impl->written = true;

  // The chunks are spans into these buffers and the sheets' own buffers, which all stay alive
  // until writeCompoundFile returns.
  const ByteBuffer globals = m_impl->globals();
  std::vector<std::span<const std::uint8_t>> chunks;
  chunks.push_back(globals.bytes());
  for (const auto& sheet : m_impl->sheets) {
    for (const auto& part : sheet->parts()) chunks.push_back(part);
  }
  writeCompoundFile(output, chunks);
}

std::size_t WorkbookWriter::sheetCount() const { return m_impl->sheets.size(); }

}  // namespace xls
