// Whole workbooks written to disk, checked structurally and read back with
// xlrd: native values and formats, outlines, shared strings across record
// boundaries, the sheet split at 65,536 rows and large compound files.
#include "xls/workbook_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/repeated_text.h"
#include "support/temporary_directory.h"
#include "support/xlrd_read_back.h"
#include "support/xls_file_check.h"
#include "xls/unicode_text.h"
#include "xls/write_error.h"

namespace {

using xls_test::repeated;

using testing::ElementsAre;
using testing::IsEmpty;
using xls_test::XlrdType;

// Writes each workbook into a fresh temporary directory, runs the structural checker on it and,
// where xlrd is available, reads it back; without xlrd a test ends in a skip after its structural
// checks.
class WorkbookFileTest : public testing::Test {
 protected:
  std::filesystem::path save(xls::WorkbookWriter& writer, const std::string& name) {
    const std::filesystem::path path = m_directory / name;
    std::ofstream output(path, std::ios::binary);
    writer.write(output);
    output.close();
    return path;
  }

  // EXPECT rather than ASSERT, so the caller still gets the check and can test its fields.
  static xls_test::XlsFileCheck checked(const std::filesystem::path& path) {
    xls_test::XlsFileCheck check = xls_test::checkXlsFile(path);
    EXPECT_THAT(check.problems, IsEmpty());
    return check;
  }

  // Warnings count only when xlrd ran; otherwise the caller skips with unavailableReason.
  static xls_test::ReadBackBook readBack(const std::filesystem::path& path) {
    xls_test::ReadBackBook book = xls_test::readBackWithXlrd(path);
    if (book.available) {
      EXPECT_THAT(book.warnings, IsEmpty());
    }
    return book;
  }

  xls_test::TemporaryDirectory m_directory;
};

// One value case: write puts the value in the given column, and number or text is compared only
// when xlrd reports Number/Date or Text.
struct ValueRow {
  const char* name;
  std::function<void(xls::WorkbookWriter&, int column)> write;
  XlrdType type;
  double number = 0;
  std::string text = {};
};

TEST_F(WorkbookFileTest, CellsKeepTheirNativeTypesValuesAndFormats) {
  xls::WorkbookWriter writer;
  const xls::StyleId header = writer.addStyle({.bold = true, .alignment = xls::HorizontalAlignment::Centre});
  const xls::StyleId amount = writer.addStyle({.numberFormat = "#,##0.000;-#,##0.000"});
  const xls::StyleId date = writer.addStyle({.numberFormat = "dd/mm/yyyy hh:mm"});
  const xls::StyleId plain = xls::WorkbookWriter::defaultStyle();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Each helper returns a callback that captures its value by copy, so the cases hold their own
  // values.
  auto number = [&](double value) { return [=](xls::WorkbookWriter& w, int column) { w.writeNumber(column, value, amount); }; };
  auto dateTime = [&](double days) { return [=](xls::WorkbookWriter& w, int column) { w.writeDateTime(column, days, date); }; };
  auto text = [&](std::string value) { return [=](xls::WorkbookWriter& w, int column) { w.writeText(column, value, plain); }; };
  // Expected read-backs: NaN, infinities and empty text come back blank, -0.0 compares equal to
  // 0.0, serial 60.0 reads as 59.0, and a serial before 1900 is expected as text showing the date.
  const std::vector<ValueRow> rows = {
      {"fraction", number(1234.5678), XlrdType::Number, 1234.5678},
      {"negative", number(-42.0), XlrdType::Number, -42.0},
      {"inexact sum", number(0.1 + 0.2), XlrdType::Number, 0.1 + 0.2},
      {"large", number(1e15), XlrdType::Number, 1e15},
      {"negative zero", number(-0.0), XlrdType::Number, 0.0},
      {"NaN", number(nan), XlrdType::Blank},
      {"infinity", number(-infinity), XlrdType::Blank},
      {"date-time", dateTime(45000.75), XlrdType::Date, 45000.75},
      {"before 1900-03-01", dateTime(60.0), XlrdType::Date, 59.0},
      {"before 1900", dateTime(-5.0), XlrdType::Text, 0, "25/12/1899"},
      {"accented", text("Ação, preço e maçã"), XlrdType::Text, 0, "Ação, preço e maçã"},
      {"outside Latin-1", text("日本語 😀 €"), XlrdType::Text, 0, "日本語 😀 €"},
      {"control characters", text("a\tb\nc"), XlrdType::Text, 0, "a\tb\nc"},
      {"empty text", text(""), XlrdType::Blank},
      {"blank", [&](xls::WorkbookWriter& w, int column) { w.writeBlank(column, amount); }, XlrdType::Blank},
  };

  writer.beginSheet("Valores");
  writer.setColumnWidth(0, 20.0);
  writer.setColumnWidth(1, 12.5);
  writer.beginHeaderRow();
  writer.writeText(0, "Produto", header);
  writer.writeBlank(1, header);
  writer.mergeAcross(0, 1);
  writer.beginHeaderRow();
  writer.writeText(0, "Caso", header);
  writer.writeText(1, "Valor", header);
  for (const ValueRow& row : rows) {
    writer.beginRow();
    writer.writeText(0, row.name, plain);
    row.write(writer, 1);
  }
  const auto path = save(writer, "values.xls");
  checked(path);
  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;

  ASSERT_EQ(book.sheets.size(), 1u);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Valores");
  // Two header rows plus one row per case.
  EXPECT_EQ(sheet.rows, static_cast<int>(rows.size()) + 2);
  // xlrd lists a merge as first row, row end, first column, column end, with exclusive ends: row
  // 0, columns 0 and 1.
  EXPECT_THAT(sheet.merges, ElementsAre(ElementsAre(0, 1, 0, 2)));
  EXPECT_EQ(sheet.widths.at(0), 20 * 256);
  // Widths are in 1/256 of a character: 12.5 × 256 = 3,200.
  EXPECT_EQ(sheet.widths.at(1), 3200);
  EXPECT_EQ(sheet.cell(0, 0).text, "Produto");
  EXPECT_TRUE(book.xfOf(sheet.cell(1, 1)).bold);
  EXPECT_FALSE(book.xfOf(sheet.cell(2, 0)).bold);
  for (std::size_t index = 0; index < rows.size(); ++index) {
    SCOPED_TRACE(rows[index].name);
    // Case index + 2 skips the two header rows.
    const auto cell = sheet.cell(static_cast<int>(index) + 2, 1);
    EXPECT_EQ(cell.type, rows[index].type);
    if (cell.type == XlrdType::Number || cell.type == XlrdType::Date) {
      EXPECT_EQ(cell.number, rows[index].number);
    }
    if (cell.type == XlrdType::Text) {
      EXPECT_EQ(cell.text, rows[index].text);
    }
  }
  EXPECT_EQ(book.xfOf(sheet.cell(2, 1)).format, "#,##0.000;-#,##0.000");
  // Row 9 is case 7, the date-time; row 16 is case 14, the blank written with the amount style.
  EXPECT_EQ(book.xfOf(sheet.cell(9, 1)).format, "dd/mm/yyyy hh:mm");
  EXPECT_EQ(book.xfOf(sheet.cell(16, 1)).format, "#,##0.000;-#,##0.000");  // a blank keeps its column's format
}

// Levels above 7 are expected back as 7, and GUTS as 8, the highest level plus one.
TEST_F(WorkbookFileTest, OutlineLevelsPutTheSummaryRowAboveItsDetails) {
  xls::WorkbookWriter writer;
  writer.beginSheet("Grupos");
  const std::vector<int> levels = {0, 1, 2, 2, 1, 9, 0};
  for (const int level : levels) {
    writer.beginRow(level);
    writer.writeNumber(0, level, xls::WorkbookWriter::defaultStyle());
  }
  const auto path = save(writer, "outline.xls");
  const auto check = checked(path);
  ASSERT_EQ(check.sheets.size(), 1u);
  EXPECT_EQ(check.sheets[0].gutsLevels, 8);
  EXPECT_EQ(check.sheets[0].wsBool & 0x0040, 0) << "summary rows must be above their details";
  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  std::vector<int> read;
  for (const auto& [row, level] : book.sheets[0].outlineLevels) read.push_back(level);
  EXPECT_THAT(read, ElementsAre(0, 1, 2, 2, 1, 7, 0));
}

// Empty rows get no ROW record unless they carry an outline level; the room
// left for ROW records in their block must close up without breaking the
// DBCELL offsets.
TEST_F(WorkbookFileTest, ARefusedTextCellLeavesTheStringTableAsTheCellsUseIt) {
  xls::WorkbookWriter writer;
  writer.beginSheet("Recusadas");
  writer.beginRow();
  writer.writeText(1, "primeira", xls::WorkbookWriter::defaultStyle());
  // The two refused writes, one before the current column and one past the last column, must leave
  // the SST total equal to the two LABELSST cells, which the checker compares.
  EXPECT_THROW(writer.writeText(0, "fora de ordem", xls::WorkbookWriter::defaultStyle()), std::logic_error);
  EXPECT_THROW(writer.writeText(300, "fora da folha", xls::WorkbookWriter::defaultStyle()), std::out_of_range);
  // The writer must still take column 2 after the refusals.
  writer.writeText(2, "segunda", xls::WorkbookWriter::defaultStyle());
  const auto check = checked(save(writer, "refused-text.xls"));
  ASSERT_EQ(check.sheets.size(), 1u);
  EXPECT_EQ(check.sheets[0].cells.size(), 2u);
}

// Rows with row % 5 == 1 get level 1 and no cell, rows with row % 5 == 0 neither, the rest a
// number equal to their row, so any shift shows as cell.number != cell.row. Row 66 has 66 % 5 ==
// 1, so it gets a ROW record with level 1; row 0 gets none.
TEST_F(WorkbookFileTest, RowsWithoutCellsKeepTheRowNumbersOfTheOthers) {
  xls::WorkbookWriter writer;
  writer.beginSheet("Vazias");
  for (int row = 0; row < 70; ++row) {
    writer.beginRow(row % 5 == 1 ? 1 : 0);
    if (row % 5 >= 2) writer.writeNumber(0, row, xls::WorkbookWriter::defaultStyle());
  }
  const auto path = save(writer, "empty-rows.xls");
  const auto check = checked(path);
  ASSERT_EQ(check.sheets.size(), 1u);
  for (const auto& cell : check.sheets[0].cells) EXPECT_EQ(cell.number, cell.row);
  EXPECT_EQ(check.sheets[0].outlineLevels.count(0), 0u) << "an empty row without level needs no ROW record";
  EXPECT_EQ(check.sheets[0].outlineLevels.at(66), 1);
  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  // Row 69 (69 % 5 == 4) holds the last cell, so xlrd sees 70 rows.
  EXPECT_EQ(book.sheets[0].rows, 70);
  EXPECT_EQ(book.sheets[0].cell(69, 0).number, 69);
  EXPECT_EQ(book.sheets[0].outlineLevels.at(66), 1);
}

// Distinct texts, so no string is shared between cells.
std::vector<std::string> manyDistinct(int count) {
  std::vector<std::string> texts;
  for (int index = 0; index < count; ++index) texts.push_back("Produto nº " + std::to_string(index));
  return texts;
}

struct StringsCase {
  const char* name;
  std::vector<std::string> texts;
  std::size_t expectedUnique;
  bool expectContinue;
};

class SharedStringsTest : public WorkbookFileTest, public testing::WithParamInterface<StringsCase> {};

// Each text goes in its own row; both readers must get every text back whole
// (cut at 32,767 characters) wherever the SST had to be split.
TEST_P(SharedStringsTest, TextsSurviveTheSharedStringTable) {
  xls::WorkbookWriter writer;
  writer.beginSheet("Textos");
  for (const std::string& text : GetParam().texts) {
    writer.beginRow();
    writer.writeText(0, text, xls::WorkbookWriter::defaultStyle());
  }
  const auto path = save(writer, "strings.xls");
  const auto check = checked(path);
  // sharedStrings holds one entry per unique string the checker walked in the SST.
  EXPECT_EQ(check.sharedStrings.size(), GetParam().expectedUnique);
  EXPECT_EQ(check.continueRecords > 0, GetParam().expectContinue);

  // Expected texts go through the same UTF-16 conversion and 32,767-unit cut.
  std::vector<std::string> expected;
  for (const std::string& text : GetParam().texts) {
    std::u16string units;
    xls::utf8ToUtf16(text, units);
    xls::truncateUtf16(units, 32767);
    expected.push_back(xls::utf16ToUtf8(units));
  }
  ASSERT_EQ(check.sheets.size(), 1u);
  ASSERT_EQ(check.sheets[0].cells.size(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    // Cells come in row order, so the cell index is the row index.
    ASSERT_EQ(xls::utf16ToUtf8(check.sheets[0].cells[index].text), expected[index]) << "row " << index;
  }

  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  for (std::size_t index = 0; index < expected.size(); ++index) {
    ASSERT_EQ(book.sheets[0].cell(static_cast<int>(index), 0).text, expected[index]) << "row " << index;
  }
}

// Boundary arithmetic, with an 8,224-byte record body, 8 bytes of SST counts and a 3-byte string
// header: 8 + 3 + 8,210 = 8,221 leaves 3 bytes, 8 + 3 + 8,209 = 8,220 leaves 4, and 8 + 3 + 4,105
// × 2 = 8,221 leaves 3, room for one more 2-byte unit.
INSTANTIATE_TEST_SUITE_P(
    Texts, SharedStringsTest,
    testing::Values(
        // The same text in many cells is stored once.
        StringsCase{"Repeated", std::vector<std::string>(50, "Família (12)"), 1, false},
        // 20,000 strings: several CONTINUE records and EXTSST buckets of 157.
        StringsCase{"ManyDistinct", manyDistinct(20000), 20000, true},
        // Latin-1 text longer than a record.
        StringsCase{"LongCompressed", {repeated("ção", 6000), repeated("x", 20000)}, 2, true},
        // 4,105 two-byte units fill the SST record up to where the pair's high
        // surrogate would be the last unit that fits.
        StringsCase{"SurrogateAtBoundary", {repeated("ж", 4105) + "😀" + repeated("ж", 10)}, 1, true},
        // The first text leaves exactly 3 bytes: room for the next header but
        // not for its first character.
        StringsCase{"HeaderAtBoundary", {repeated("a", 8210), "bc"}, 2, true},
        // Leaves 4 bytes: a UTF-16 header fits with half a character.
        StringsCase{"WideHeaderAtBoundary", {repeated("a", 8209), "日本"}, 2, true},
        // Longer than a cell holds: cut at 32,767 characters.
        StringsCase{"LongerThanACell", {repeated("é", 40000)}, 1, true}),
    [](const testing::TestParamInfo<StringsCase>& info) { return info.param.name; });

// rowsPerSheet gives the row count expected on each sheet: the header rows, repeated on every
// sheet, plus the data rows it holds.
struct SplitCase {
  const char* name;
  int headerRows;
  int dataRows;
  std::vector<int> rowsPerSheet;
  bool readBack = false;  // xlrd takes seconds on a full sheet: one case is enough
};

class SheetSplitTest : public WorkbookFileTest, public testing::WithParamInterface<SplitCase> {};

// Data rows carry their number, so a lost or repeated row shows.
TEST_P(SheetSplitTest, RowsContinueOnNewSheetsUnderTheSameHeader) {
  const SplitCase& split = GetParam();
  xls::WorkbookWriter writer;
  const xls::StyleId bold = writer.addStyle({.bold = true});
  writer.beginSheet("Dados");
  writer.setColumnWidth(0, 15.0);
  for (int header = 0; header < split.headerRows; ++header) {
    writer.beginHeaderRow();
    writer.writeText(0, "Cabeçalho " + std::to_string(header), bold);
    writer.writeBlank(1, bold);
    writer.mergeAcross(0, 1);
  }
  for (int row = 0; row < split.dataRows; ++row) {
    writer.beginRow(row % 2);
    writer.writeNumber(0, row, xls::WorkbookWriter::defaultStyle());
  }
  const auto path = save(writer, "split.xls");
  const auto check = checked(path);

  ASSERT_EQ(check.sheets.size(), split.rowsPerSheet.size());
  // next counts data rows across all sheets, so each sheet must go on from the number the previous
  // one ended at.
  int next = 0;
  for (std::size_t index = 0; index < check.sheets.size(); ++index) {
    const auto& sheet = check.sheets[index];
    EXPECT_EQ(xls::utf16ToUtf8(sheet.name), index == 0 ? "Dados" : "Dados (" + std::to_string(index + 1) + ")");
    int rowsSeen = 0;
    for (const auto& cell : sheet.cells) {
      // Header rows are the first headerRows rows of each sheet; only their text cells are
      // compared, the merged blank is skipped.
      if (cell.row < static_cast<std::uint32_t>(split.headerRows)) {
        if (cell.kind == xls_test::CheckedCell::Kind::Text) {
          EXPECT_EQ(xls::utf16ToUtf8(cell.text), "Cabeçalho " + std::to_string(cell.row));
        }
        continue;
      }
      ASSERT_EQ(cell.number, next) << "sheet " << index << " row " << cell.row;
      ++next;
      // rowsSeen ends as one past the last data row; a sheet with no data rows counts its header
      // rows instead.
      rowsSeen = static_cast<int>(cell.row) + 1;
    }
    if (rowsSeen == 0) rowsSeen = split.headerRows;
    EXPECT_EQ(rowsSeen, split.rowsPerSheet[index]) << "sheet " << index;
  }
  EXPECT_EQ(next, split.dataRows);
  if (!split.readBack) return;

  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  ASSERT_EQ(book.sheets.size(), split.rowsPerSheet.size());
  for (std::size_t index = 0; index < book.sheets.size(); ++index) {
    const auto& sheet = book.sheets[index];
    EXPECT_EQ(sheet.rows, split.rowsPerSheet[index]);
    EXPECT_EQ(sheet.widths.at(0), 15 * 256);
    EXPECT_EQ(sheet.merges.size(), static_cast<std::size_t>(split.headerRows));
    if (split.headerRows > 0) {
      EXPECT_EQ(sheet.cell(0, 0).text, "Cabeçalho 0");
    }
  }
  const auto& last = book.sheets.back();
  if (split.dataRows > 0) {
    EXPECT_EQ(last.cell(last.rows - 1, 0).number, split.dataRows - 1);
  }
}

// A sheet holds 65,536 rows, headers included. With 2 header rows it takes 65,534 data rows, so
// 140,000 leave 140,000 − 2 × 65,534 = 8,932 for the third sheet, 8,934 with headers; with 1
// header, 65,536 data rows leave 1 over, 2 with the header.
INSTANTIATE_TEST_SUITE_P(
    Rows, SheetSplitTest,
    testing::Values(SplitCase{"NoRows", 0, 0, {0}, true},
                    SplitCase{"HeaderOnly", 2, 0, {2}},
                    SplitCase{"FullSheetWithoutHeader", 0, 65536, {65536}},
                    SplitCase{"OneRowOverWithoutHeader", 0, 65537, {65536, 1}},
                    SplitCase{"FullSheetWithHeader", 1, 65535, {65536}},
                    SplitCase{"DataRowsOneOverWithHeader", 1, 65536, {65536, 2}, true},
                    SplitCase{"ExactlyTheLimitOfDataRows", 2, 65536, {65536, 4}},
                    SplitCase{"SeveralSheets", 2, 140000, {65536, 65536, 8934}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// Over 109 FAT sectors (about 7 MB) the FAT is listed in DIFAT sectors. Long
// texts make the file that large with few cells, which xlrd reads quickly.
TEST_F(WorkbookFileTest, LargeFilesListTheirAllocationTableInDifatSectors) {
  // 270 texts of 32,760 x between two copies of the row number, at most 3 + 32,760 + 3 = 32,766
  // units in 8 bits, come to about 8.8 MB, above the 109 × 128 × 512 = 7,143,424 bytes the
  // header's FAT list can map.
  xls::WorkbookWriter writer;
  writer.beginSheet("Grande");
  const int rows = 270;
  auto textOf = [](int row) { return std::to_string(row) + std::string(32760, 'x') + std::to_string(row); };
  for (int row = 0; row < rows; ++row) {
    writer.beginRow();
    writer.writeText(0, textOf(row), xls::WorkbookWriter::defaultStyle());
    writer.writeNumber(1, row + 0.001, xls::WorkbookWriter::defaultStyle());
  }
  const auto path = save(writer, "large.xls");
  const auto check = checked(path);
  EXPECT_GT(check.fatSectors, 109u);
  EXPECT_GT(check.difatSectors, 0u);
  ASSERT_EQ(check.sheets.size(), 1u);
  // Each text differs by its row number, so all 270 are unique.
  ASSERT_EQ(check.sharedStrings.size(), static_cast<std::size_t>(rows));

  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  ASSERT_EQ(book.sheets[0].rows, rows);
  for (int row = 0; row < rows; ++row) {
    // No text exceeds 32,767 units, so the substr leaves each one whole.
    ASSERT_EQ(book.sheets[0].cell(row, 0).text, textOf(row).substr(0, 32767)) << row;
  }
  EXPECT_EQ(book.sheets[0].cell(rows - 1, 1).number, rows - 1 + 0.001);
}

// A writer given no sheet still writes one empty sheet, and its Workbook stream is exactly the
// 4,096 bytes below which the checker reports a mini-stream size.
TEST_F(WorkbookFileTest, WorkbookWithoutSheetsGetsAnEmptySheet) {
  xls::WorkbookWriter writer;
  const auto path = save(writer, "empty.xls");
  const auto check = checked(path);
  ASSERT_EQ(check.sheets.size(), 1u);
  EXPECT_EQ(check.workbookStreamSize, 4096u);
  const auto book = readBack(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].rows, 0);
}

TEST(WorkbookWriterTest, RejectsMisuse) {
  // Each misuse runs on a fresh writer and must throw; each passes 15 as the style.
  const std::vector<std::pair<const char*, std::function<void(xls::WorkbookWriter&)>>> misuses = {
      {"cell before any sheet", [](auto& w) { w.writeBlank(0, 15); }},
      {"cell before any row", [](auto& w) { w.beginSheet("a"); w.writeBlank(0, 15); }},
      {"column out of order", [](auto& w) { w.beginSheet("a"); w.beginRow(); w.writeBlank(2, 15); w.writeBlank(1, 15); }},
      {"same column twice", [](auto& w) { w.beginSheet("a"); w.beginRow(); w.writeBlank(1, 15); w.writeBlank(1, 15); }},
      {"column 256", [](auto& w) { w.beginSheet("a"); w.beginRow(); w.writeBlank(256, 15); }},
      {"header after data", [](auto& w) { w.beginSheet("a"); w.beginRow(); w.beginHeaderRow(); }},
      {"merge of one column", [](auto& w) { w.beginSheet("a"); w.beginRow(); w.mergeAcross(1, 1); }},
  };
  for (const auto& [name, misuse] : misuses) {
    xls::WorkbookWriter writer;
    EXPECT_ANY_THROW(misuse(writer)) << name;
  }
  // After a write the writer is finished: a second write and a new sheet both throw logic_error.
  xls::WorkbookWriter writer;
  std::ostringstream output;
  writer.write(output);
  EXPECT_THROW(writer.write(output), std::logic_error);
  EXPECT_THROW(writer.beginSheet("b"), std::logic_error);
}

// An output already in a bad state must surface as WriteError rather than pass silently.
TEST(WorkbookWriterTest, FailingOutputRaisesWriteError) {
  xls::WorkbookWriter writer;
  writer.beginSheet("a");
  std::ostringstream output;
  output.setstate(std::ios::badbit);
  EXPECT_THROW(writer.write(output), xls::WriteError);
}

}  // namespace
