// The .xlsx writer over libxlsxwriter: styles become the library's formats,
// header rows are recorded to open each continuation sheet, and the finished
// file, which the library can only write to a path, is copied to the output.
#include "xls/xlsx_workbook_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "xls/number_encoding.h"
#include "xls/sheet_names.h"
#include "xls/unicode_text.h"
#include "xls/write_error.h"

namespace xls {
namespace {

// Limit applied by cellText, counted in UTF-16 units rather than UTF-8 bytes, so a text of
// accented letters is measured the way the format measures it.
constexpr std::size_t kMaxCellText = 32767;
// addStyle refuses a longer numberFormat with std::invalid_argument before any library format is
// created.
constexpr std::size_t kMaxFormatLength = 255;

// Every library call that returns an lxw_error goes through here, so a failure surfaces as
// WriteError carrying the Portuguese context label followed by the library's own message.
void check(lxw_error error, const char* what) {
  if (error != LXW_NO_ERROR) throw WriteError(std::string(what) + ": " + lxw_strerror(error));
}

// Valid UTF-8 of at most 32,767 UTF-16 units, as the format holds.
std::string cellText(std::string_view utf8) {
  // The round trip through UTF-16 does the measuring and cutting on UTF-16 units; the caller then
  // treats an empty result as a blank cell.
  std::u16string units;
  utf8ToUtf16(utf8, units);
  truncateUtf16(units, kMaxCellText);
  return utf16ToUtf8(units);
}

// Only consulted for non-General alignments, because addStyle leaves a General style's format
// without any alignment set.
lxw_format_alignments alignmentOf(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::Left: return LXW_ALIGN_LEFT;
    case HorizontalAlignment::Centre: return LXW_ALIGN_CENTER;
    case HorizontalAlignment::Right: return LXW_ALIGN_RIGHT;
    case HorizontalAlignment::General: break;
  }
  return LXW_ALIGN_NONE;
}

// A cell as it was written, kept for two reasons: header rows are replayed on a continuation
// sheet, and a merge needs the first cell's text and style back. number matters only for Number,
// text only for Text.
struct RecordedCell {
  enum class Kind { Number, Text, Blank };
  Kind kind;
  int column;
  StyleId style;
  double number = 0;
  std::string text = {};
};
// One header row: its cells in the order they were written and its merges as (first, last) column
// pairs, replayed in that order by continueSheet.
struct RecordedRow {
  std::vector<RecordedCell> cells;
  std::vector<std::pair<int, int>> merges;
};

// A temporary file for the library to write, removed with the writer.
class TemporaryPath {
 public:
  // mkstemp creates the file and fills in the XXXXXX; the descriptor is closed at once because
  // only the path goes to the library, which opens the file itself. A failure becomes WriteError
  // with the errno text.
  TemporaryPath() {
    std::string pattern = (std::filesystem::temp_directory_path() / "precificacao-xlsx-XXXXXX").string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) throw WriteError(std::string("arquivo temporário: ") + std::strerror(errno));
    ::close(descriptor);
    m_path = pattern;
  }
  // The file is removed whether or not write succeeded; copying is deleted so that exactly one
  // object unlinks the path.
  ~TemporaryPath() { ::unlink(m_path.c_str()); }
  TemporaryPath(const TemporaryPath&) = delete;
  TemporaryPath& operator=(const TemporaryPath&) = delete;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

class XlsxWorkbookWriter::Impl {
 public:
  // file is declared before workbook, so the temporary path already exists when workbook_new_opt
  // needs it. Format 0 and style 0 are the default CellStyle, so defaultStyle() returns 0 and
  // addStyle, when given a default style, finds this entry instead of adding another.
  Impl() {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook = workbook_new_opt(file.path().c_str(), &options);
    if (workbook == nullptr) throw WriteError("não foi possível criar a pasta de trabalho .xlsx");
    // A format of its own for the default style: the library drops a blank
    // cell that has none, and the .xls keeps it.
    lxw_format* general = workbook_add_format(workbook);
    if (general == nullptr) throw WriteError("não foi possível criar um formato de célula");
    formats.push_back(general);
    styles.emplace_back();
  }
  // write sets workbook to null after workbook_close, so a closed workbook is not freed a second
  // time here.
  ~Impl() {
    if (workbook != nullptr) lxw_workbook_free(workbook);
  }

  TemporaryPath file;
  lxw_workbook* workbook = nullptr;
  std::vector<lxw_format*> formats;
  std::vector<CellStyle> styles;
  SheetNames names;
  std::vector<lxw_worksheet*> sheets;
  bool written = false;

  // Name passed to beginSheet; every continuation sheet derives its own name from it through
  // names.add.
  std::string baseName;
  // Kept as well as applied, so that openSheet can give a continuation sheet the same widths.
  std::vector<double> columnWidths;  // characters; 0: default
  std::vector<RecordedRow> headerRows;
  bool recordingHeader = false;
  bool dataStarted = false;
  // -1 until the first row of the sheet starts; a signed 64-bit type lets row + 1 be compared with
  // kMaxXlsxRows without wrapping.
  std::int64_t row = -1;  // of the current sheet
  int lastColumn = -1;
  // Holds only the Text cells of the current row, keyed by column; startRow clears it.
  std::map<int, RecordedCell> rowCells;  // the current row's texts, for a merge

  // Every public call passes through here first, so a finished workbook or a missing sheet raises
  // std::logic_error before any argument is checked.
  lxw_worksheet* current() {
    if (written) throw std::logic_error("workbook already written");
    if (sheets.empty()) throw std::logic_error("no sheet started");
    return sheets.back();
  }

  lxw_format* format(StyleId style) const {
    if (style >= formats.size()) throw std::out_of_range("unknown cell style");
    return formats[style];
  }

  // row goes back to -1 because rows count per sheet. The widths are applied after push_back,
  // since applyWidth writes to sheets.back() through current().
  void openSheet() {
    const std::string name = utf16ToUtf8(names.add(baseName));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.c_str());
    if (sheet == nullptr) throw WriteError("não foi possível criar a planilha " + name);
    // Group rows stand above their details, as on the screen.
    worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE);
    sheets.push_back(sheet);
    row = -1;
    for (std::size_t column = 0; column < columnWidths.size(); ++column) applyWidth(static_cast<int>(column));
  }

  // A width of 0 (never set, negative or non-finite) leaves the library's default width on the
  // column.
  void applyWidth(int column) {
    const double width = columnWidths[static_cast<std::size_t>(column)];
    if (width <= 0) return;
    check(worksheet_set_column(current(), static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width,
                               nullptr),
          "largura de coluna");
  }

  // Levels above 7 are capped at 7; level 0 or below sets no row options at all, so the row keeps
  // the default height.
  void startRow(int outlineLevel) {
    ++row;
    lastColumn = -1;
    rowCells.clear();
    if (outlineLevel <= 0) return;
    lxw_row_col_options options{};
    options.level = static_cast<std::uint8_t>(std::min(outlineLevel, 7));
    check(worksheet_set_row_opt(current(), static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, nullptr, &options),
          "nível de agrupamento");
  }

  // The new sheet begins with the header rows at rows 0 to n-1, and the caller's row follows them.
  // beginRow clears recordingHeader before calling this, so the replayed cells are not recorded a
  // second time.
  void continueSheet() {
    openSheet();
    for (const RecordedRow& header : headerRows) {
      startRow(0);
      for (const RecordedCell& cell : header.cells) put(cell);
      for (const auto& [first, last] : header.merges) merge(first, last);
    }
  }

  // Column range is checked first, then that a row exists, then the order; for example column 3
  // after column 5 throws std::logic_error.
  void checkColumn(int column) {
    if (column < 0 || column >= kMaxXlsxColumns) throw std::out_of_range("column outside 0..16383");
    if (row < 0) throw std::logic_error("no row started");
    if (column <= lastColumn) throw std::logic_error("cells must come in increasing column order");
  }

  // lastColumn and the header record change only after the library has accepted the cell, so a
  // rejected cell leaves the row state as it was.
  void put(const RecordedCell& cell) {
    lxw_worksheet* sheet = current();
    checkColumn(cell.column);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(cell.column);
    switch (cell.kind) {
      case RecordedCell::Kind::Number:
        check(worksheet_write_number(sheet, r, c, cell.number, format(cell.style)), "célula");
        break;
      case RecordedCell::Kind::Text:
        check(worksheet_write_string(sheet, r, c, cell.text.c_str(), format(cell.style)), "célula");
        rowCells[cell.column] = cell;
        break;
      case RecordedCell::Kind::Blank:
        check(worksheet_write_blank(sheet, r, c, format(cell.style)), "célula");
        break;
    }
    lastColumn = cell.column;
    if (recordingHeader) headerRows.back().cells.push_back(cell);
  }

  // When no text was written at firstColumn, the range is merged with an empty caption and a null
  // format. The merge is not checked against lastColumn.
  void merge(int first, int last) {
    if (first < 0 || last < first || last >= kMaxXlsxColumns) throw std::out_of_range("merge outside the row");
    // The library writes the merged caption itself: give it the first cell's.
    const auto found = rowCells.find(first);
    const std::string text = found == rowCells.end() ? std::string() : found->second.text;
    lxw_format* style = found == rowCells.end() ? nullptr : format(found->second.style);
    check(worksheet_merge_range(current(), static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(first),
                                static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(last), text.c_str(), style),
          "mesclagem");
  }
};

XlsxWorkbookWriter::XlsxWorkbookWriter() : m_impl(std::make_unique<Impl>()) {}
XlsxWorkbookWriter::~XlsxWorkbookWriter() = default;

// Styles equal to one already added share its id; for example, the first bold style added gets 1,
// because 0 is the default. New entries go into formats and styles together, so formats[id] is
// always the format for styles[id].
StyleId XlsxWorkbookWriter::addStyle(const CellStyle& style) {
  if (style.numberFormat.size() > kMaxFormatLength) throw std::invalid_argument("number format over 255 characters");
  const auto known = std::find(m_impl->styles.begin(), m_impl->styles.end(), style);
  if (known != m_impl->styles.end()) return static_cast<StyleId>(known - m_impl->styles.begin());
  if (m_impl->styles.size() >= 0xFFFF) throw std::length_error("too many cell styles");
  lxw_format* format = workbook_add_format(m_impl->workbook);
  if (format == nullptr) throw WriteError("não foi possível criar um formato de célula");
  if (!style.numberFormat.empty()) format_set_num_format(format, style.numberFormat.c_str());
  if (style.bold) format_set_bold(format);
  if (style.alignment != HorizontalAlignment::General) format_set_align(format, alignmentOf(style.alignment));
  m_impl->formats.push_back(format);
  m_impl->styles.push_back(style);
  return static_cast<StyleId>(m_impl->styles.size() - 1);
}

// Widths and header rows from the previous sheet are dropped; they apply only to the sheet now
// being started and to its continuations.
void XlsxWorkbookWriter::beginSheet(std::string_view name) {
  if (m_impl->written) throw std::logic_error("workbook already written");
  m_impl->baseName = std::string(name);
  m_impl->columnWidths.clear();
  m_impl->headerRows.clear();
  m_impl->recordingHeader = false;
  m_impl->dataStarted = false;
  m_impl->openSheet();
}

// Non-finite widths become 0, which keeps the default; finite widths are clamped, so 300 gives 255
// and -5 gives 0. The vector grows with zeros, so columns that were never set keep the default
// too.
void XlsxWorkbookWriter::setColumnWidth(int column, double characters) {
  if (column < 0 || column >= kMaxXlsxColumns) throw std::out_of_range("column outside 0..16383");
  m_impl->current();
  auto& widths = m_impl->columnWidths;
  if (widths.size() <= static_cast<std::size_t>(column)) widths.resize(static_cast<std::size_t>(column) + 1, 0);
  // The format's own limit for a column width.
  widths[static_cast<std::size_t>(column)] = std::isfinite(characters) ? std::clamp(characters, 0.0, 255.0) : 0.0;
  m_impl->applyWidth(column);
}

void XlsxWorkbookWriter::beginHeaderRow() {
  m_impl->current();
  if (m_impl->dataStarted) throw std::logic_error("header rows must come before the other rows");
  // Caps the header at kMaxXlsxRows - 1 rows, so a continuation sheet always has room for at least
  // one data row after its replayed header.
  if (m_impl->headerRows.size() + 1 >= kMaxXlsxRows) throw std::logic_error("too many header rows");
  m_impl->recordingHeader = false;
  m_impl->startRow(0);
  m_impl->headerRows.emplace_back();
  m_impl->recordingHeader = true;
}

// When the last index 1,048,575 of this sheet is already used (row + 1 == kMaxXlsxRows), the row
// goes to a new sheet after the replayed header rows.
void XlsxWorkbookWriter::beginRow(int outlineLevel) {
  m_impl->current();
  m_impl->recordingHeader = false;
  m_impl->dataStarted = true;
  if (m_impl->row + 1 == static_cast<std::int64_t>(kMaxXlsxRows)) m_impl->continueSheet();
  m_impl->startRow(outlineLevel);
}

void XlsxWorkbookWriter::writeNumber(int column, double value, StyleId style) {
  // Values that normaliseNumber rejects (NaN and infinities, per the header) are written as a
  // blank that keeps the style.
  if (!normaliseNumber(value)) {
    writeBlank(column, style);
    return;
  }
  m_impl->put({RecordedCell::Kind::Number, column, style, value});
}

// Three outcomes: a serial inside the format's date range is written as a number, a non-finite
// value as a blank, and any other finite value as text from dateTimeText.
void XlsxWorkbookWriter::writeDateTime(int column, double days, StyleId style) {
  if (const auto serial = dateSerialFromDays(days)) {
    m_impl->put({RecordedCell::Kind::Number, column, style, *serial});
    return;
  }
  if (!std::isfinite(days)) {
    writeBlank(column, style);
    return;
  }
  writeText(column, dateTimeText(days), style);
}

void XlsxWorkbookWriter::writeText(int column, std::string_view text, StyleId style) {
  std::string valid = cellText(text);
  // Empty text is written as a blank; it therefore never enters rowCells, and a merge starting at
  // this column gets no caption.
  if (valid.empty()) {
    writeBlank(column, style);
    return;
  }
  m_impl->put({RecordedCell::Kind::Text, column, style, 0, std::move(valid)});
}

void XlsxWorkbookWriter::writeBlank(int column, StyleId style) { m_impl->put({RecordedCell::Kind::Blank, column, style}); }

// The merge is recorded only while a header row is open, so a continuation sheet repeats the
// merges of its header rows.
void XlsxWorkbookWriter::mergeAcross(int firstColumn, int lastColumn) {
  m_impl->current();
  m_impl->merge(firstColumn, lastColumn);
  if (m_impl->recordingHeader) m_impl->headerRows.back().merges.emplace_back(firstColumn, lastColumn);
}

// A workbook with no sheet gets one whose name comes from an empty base name. written is set
// before closing, so every later call throws std::logic_error even when the close failed.
void XlsxWorkbookWriter::write(std::ostream& output) {
  if (m_impl->written) throw std::logic_error("workbook already written");
  if (m_impl->sheets.empty()) {
    m_impl->baseName.clear();
    m_impl->openSheet();
  }
  m_impl->written = true;
  const lxw_error closed = workbook_close(m_impl->workbook);
  m_impl->workbook = nullptr;  // closed also frees it
  check(closed, "gravação da pasta de trabalho .xlsx");
  std::ifstream finished(m_impl->file.path(), std::ios::binary);
  if (!finished) throw WriteError("não foi possível ler a pasta de trabalho .xlsx gravada");
  // The whole finished file is streamed from the temporary copy; a failing stream state afterwards
  // becomes WriteError.
  output << finished.rdbuf();
  if (!output) throw WriteError("falha ao gravar a pasta de trabalho .xlsx");
}

// Continuation sheets count too, so this can be greater than the number of beginSheet calls.
std::size_t XlsxWorkbookWriter::sheetCount() const { return m_impl->sheets.size(); }

}  // namespace xls
