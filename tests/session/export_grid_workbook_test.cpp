// The grid export model laid out as a workbook, .xls read back with xlrd and
// .xlsx with openpyxl (and once with LibreOffice): band and column captions,
// group rows at their outline levels, values in their native types with the
// columns' formats, the same in both formats.
#include "session/export_grid_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../xls/support/temporary_directory.h"
#include "../xls/support/xlrd_read_back.h"
#include "../xls/support/xls_file_check.h"
#include "session/export_grid_error.h"

namespace session {
namespace {

using xls_test::XlrdType;

// Builds a group row: its caption travels in the text member, and it carries no values.
ExportRow group(int level, std::string text) { return {ExportRow::Kind::Group, level, std::move(text)}; }
// Builds a data row with empty text. Its values fill the columns from the left, and a shorter list
// leaves the trailing columns missing.
ExportRow data(int level, std::vector<ExportValue> values) { return {ExportRow::Kind::Data, level, {}, std::move(values)}; }

// The worksheet's shape in small: a hidden band, a band over one column,
// two grouping levels, a row with values missing.
GridExportModel worksheetLike() {
  // No value in this model is decimal-separator sensitive, so the test does not depend on format
  // settings.
  GridExportModel model;
  model.sheetName = "Precificação";
  // The band widths add up to 2 + 2 + 0 + 1 = 5, which matches the five columns. A band of width 0
  // covers no column and must not appear in the sheet, so "Datas" lands over the last column.
  model.bands = {{"Produto", 2}, {"Estoque", 2}, {"Sem colunas", 0}, {"Datas", 1}};
  // Each column is a caption, a format and a width. The formats are written with a bare ","
  // grouping marker and "nn" for minutes, and they read back as "#,##0.000" and "mm". A width of 0
  // asks for no stored width.
  model.columns = {{"Código", "", 55},
                   {"Descrição", "", 319},
                   {"Atual", ",0.000;-,0.000", 100},
                   {"", ",0.0000;-,0.0000", 100},
                   {"Última", "dd/mm/yyyy hh:nn", 0}};
  // The second data row gives only three of five values. The missing fourth and fifth cells must
  // come out blank but still carry their columns' formats.
  model.rows = {
      group(0, "Família : BEBIDAS (12)"),
      group(1, "Grupo : REFRIGERANTES (3)"),
      data(2, {std::string("000123"), std::string("Guaraná 2 L – caixa"), 1234.5, -3.25, ExportDateTime{45000.5}}),
      data(2, {std::string("000124"), std::monostate{}, 0.0}),
      group(0, "Família : LIMPEZA (7)"),
      data(1, {std::string("000200"), std::string("Sabão"), -0.0005, 7.0, ExportDateTime{45001.0}}),
  };
  return model;
}

// The output stream is destroyed when this returns, so the file is flushed and closed before
// anyone reads it back. The file name depends only on the format, so each test needs its own
// folder.
std::filesystem::path writeModel(const xls_test::TemporaryDirectory& folder, const GridExportModel& model,
                                 SpreadsheetFormat format) {
  const auto path = folder / (format == SpreadsheetFormat::Xlsx ? "grid.xlsx" : "grid.xls");
  std::ofstream output(path, std::ios::binary);
  writeGridWorkbook(model, output, format);
  return path;
}

xls_test::ReadBackBook readBack(const std::filesystem::path& path, SpreadsheetFormat format) {
  // Chooses the reader by format: xlrd for .xls and openpyxl for .xlsx.
  return format == SpreadsheetFormat::Xlsx ? xls_test::readBackWithOpenpyxl(path) : xls_test::readBackWithXlrd(path);
}

// Runs each TEST_P below once per spreadsheet format.
class ExportGridFormatTest : public ::testing::TestWithParam<SpreadsheetFormat> {};

// The name generator makes the instances end in "xls" and "xlsx" instead of parameter indexes.
INSTANTIATE_TEST_SUITE_P(BothFormats, ExportGridFormatTest,
                         ::testing::Values(SpreadsheetFormat::Xls, SpreadsheetFormat::Xlsx),
                         [](const auto& info) { return info.param == SpreadsheetFormat::Xlsx ? "xlsx" : "xls"; });

TEST_P(ExportGridFormatTest, LaysOutBandsCaptionsGroupsAndNativeValues) {
  xls_test::TemporaryDirectory folder;
  const auto path = writeModel(folder, worksheetLike(), GetParam());
  // The structural file check runs only on .xls. It runs before the read-back so it happens even
  // when the reader is unavailable and the test is skipped.
  if (GetParam() == SpreadsheetFormat::Xls) {
    EXPECT_EQ(xls_test::checkXlsFile(path).problems, std::vector<std::string>{});
  }
  const auto book = readBack(path, GetParam());
  // Skips rather than fails when the reader is not installed, and passes on the reader's own
  // reason.
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  EXPECT_EQ(book.warnings, std::vector<std::string>{});
  ASSERT_EQ(book.sheets.size(), 1u);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Precificação");
  // Band row + caption row + six model rows = 8.
  EXPECT_EQ(sheet.rows, 8);

  // Band row: captions over their columns, the hidden band left out.
  EXPECT_EQ(sheet.cell(0, 0).text, "Produto");
  // "Produto" spans columns 0–1, so the next band starts at column 2.
  EXPECT_EQ(sheet.cell(0, 2).text, "Estoque");
  // The zero-width band takes no column, so "Datas" follows "Estoque" (columns 2–3) at column 4.
  EXPECT_EQ(sheet.cell(0, 4).text, "Datas");
  // The ranges are xlrd-style {first row, row past end, first column, column past end}. Only the
  // two-column bands merge. The one-column "Datas" band has no merge entry.
  EXPECT_EQ(sheet.merges, (std::vector<std::vector<int>>{{0, 1, 0, 2}, {0, 1, 2, 4}}));
  // Caption row: bold, an empty caption as a blank header cell.
  EXPECT_EQ(sheet.cell(1, 1).text, "Descrição");
  // Captions sit on the second row and are bold.
  EXPECT_TRUE(book.xfOf(sheet.cell(1, 1)).bold);
  // The empty caption still produces a cell, blank but bold, so the header styling has no gap.
  EXPECT_EQ(sheet.cell(1, 3).type, XlrdType::Blank);
  EXPECT_TRUE(book.xfOf(sheet.cell(1, 3)).bold);

  // Group rows carry their text in the first column; levels nest.
  EXPECT_EQ(sheet.cell(2, 0).text, "Família : BEBIDAS (12)");
  // Group rows are bold too, like the captions.
  EXPECT_TRUE(book.xfOf(sheet.cell(2, 0)).bold);
  EXPECT_EQ(sheet.cell(3, 0).text, "Grupo : REFRIGERANTES (3)");
  // Uses at() so that a row missing from the outline data fails the test instead of reading out of
  // range.
  std::vector<int> levels;
  for (int row = 0; row < sheet.rows; ++row) levels.push_back(sheet.outlineLevels.at(row));
  // Header rows 0 and 1 are level 0. Then follow the family group at 0, the group at 1, two data
  // rows at 2, the next family at 0 and its data row at 1. Each row keeps the level given in the
  // model.
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 1, 2, 2, 0, 1}));

  // One expected cell: where it is, its read-back type, number or text, and the format string of
  // its XF.
  struct Expected {
    int row, column;
    XlrdType type;
    double number;
    std::string text;
    std::string format;
  };
  // Sheet row 4 is the first data row, because the two header rows come first. Row 5 shows a
  // monostate as a Blank in General and a stored 0.0 as a real Number. Row 6 is the second family
  // group. Row 7 shows -0.0005 kept at full precision even though its format shows three decimals.
  const std::vector<Expected> cells = {
      {4, 0, XlrdType::Text, 0, "000123", "General"},
      {4, 1, XlrdType::Text, 0, "Guaraná 2 L – caixa", "General"},
      {4, 2, XlrdType::Number, 1234.5, "", "#,##0.000;-#,##0.000"},
      {4, 3, XlrdType::Number, -3.25, "", "#,##0.0000;-#,##0.0000"},
      {4, 4, XlrdType::Date, 45000.5, "", "dd/mm/yyyy hh:mm"},
      {5, 1, XlrdType::Blank, 0, "", "General"},
      {5, 2, XlrdType::Number, 0, "", "#,##0.000;-#,##0.000"},
      {5, 3, XlrdType::Blank, 0, "", "#,##0.0000;-#,##0.0000"},  // missing values are blanks in the column's format
      {5, 4, XlrdType::Blank, 0, "", "dd/mm/yyyy hh:mm"},
      {7, 2, XlrdType::Number, -0.0005, "", "#,##0.000;-#,##0.000"},
      {7, 4, XlrdType::Date, 45001.0, "", "dd/mm/yyyy hh:mm"},
  };
  for (const Expected& expected : cells) {
    // Tags each failure with the cell's coordinates, since the loop body is shared by all cells.
    SCOPED_TRACE("row " + std::to_string(expected.row) + " column " + std::to_string(expected.column));
    const auto cell = sheet.cell(expected.row, expected.column);
    EXPECT_EQ(cell.type, expected.type);
    EXPECT_EQ(cell.number, expected.number);
    EXPECT_EQ(cell.text, expected.text);
    // The format is read through the cell's XF. This checks that blanks and values both carry the
    // column format.
    EXPECT_EQ(book.xfOf(cell).format, expected.format);
  }
  // .xlsx stores a width with the format's own padding: within a character.
  EXPECT_NEAR(sheet.widths.at(2), 100 / 6.0 * 256, GetParam() == SpreadsheetFormat::Xlsx ? 256 : 0.5);
  // Column 4 had width 0, so no width is recorded and the reader's map has no entry for it.
  EXPECT_EQ(sheet.widths.count(4), 0u) << "a column without width keeps the default";
}

TEST_P(ExportGridFormatTest, DateTimesWithoutADateFormatGetTheModulesDateFormat) {
  GridExportModel model;
  // A column given only a caption, with no format, so the writer must pick one for date-times.
  model.columns = {{"Data"}};
  // One whole day and one with a quarter-day time part. The time part decides the chosen format.
  model.rows = {data(0, {ExportDateTime{45000.0}}), data(0, {ExportDateTime{45000.25}})};
  xls_test::TemporaryDirectory folder;
  const auto book = readBack(writeModel(folder, model, GetParam()), GetParam());
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  EXPECT_EQ(book.warnings, std::vector<std::string>{});
  const auto& sheet = book.sheets.at(0);
  // With no bands there is no band row. Row 0 is the caption row, so the values are in rows 1 and
  // 2. A whole-day value gets a date-only format.
  EXPECT_EQ(book.xfOf(sheet.cell(1, 0)).format, "dd/mm/yyyy");
  // A value with a time of day gets a date-and-time format with seconds, and it still reads back
  // as a Date.
  EXPECT_EQ(book.xfOf(sheet.cell(2, 0)).format, "dd/mm/yyyy hh:mm:ss");
  EXPECT_EQ(sheet.cell(2, 0).type, XlrdType::Date);
}

TEST(ExportGridWorkbookTest, RefusesInconsistentModels) {
  GridExportModel bandsTooWide = worksheetLike();
  // The bands now add up to 6 over 5 columns, a model error reported as invalid_argument.
  bandsTooWide.bands.push_back({"Extra", 1});
  EXPECT_THROW(checkGridExportModel(bandsTooWide), std::invalid_argument);
  GridExportModel rowTooLong = worksheetLike();
  // Six values in a five-column model.
  rowTooLong.rows.push_back(data(0, std::vector<ExportValue>(6, 1.0)));
  EXPECT_THROW(checkGridExportModel(rowTooLong), std::invalid_argument);
  GridExportModel tooManyColumns;
  // Too many columns is reported as ExportError rather than invalid_argument. With the default
  // format, 256 columns pass and 257 fail.
  tooManyColumns.columns.resize(257);
  EXPECT_THROW(checkGridExportModel(tooManyColumns), ExportError);
  tooManyColumns.columns.resize(256);
  EXPECT_NO_THROW(checkGridExportModel(tooManyColumns));
  // For .xlsx the limit is 16384 columns: that count passes and one more fails.
  tooManyColumns.columns.resize(16384);
  EXPECT_NO_THROW(checkGridExportModel(tooManyColumns, SpreadsheetFormat::Xlsx));
  tooManyColumns.columns.resize(16385);
  EXPECT_THROW(checkGridExportModel(tooManyColumns, SpreadsheetFormat::Xlsx), ExportError);
}

// The .xls continues on a second sheet after 65,536 rows; the .xlsx keeps
// them on one.
TEST(ExportGridXlsxTest, KeepsMoreRowsThanAnXlsSheetHoldsOnOneSheet) {
  GridExportModel model;
  model.columns = {{"Código"}, {"Ajustado", ",0.0000;-,0.0000"}};
  // 70000 data rows, with column 1 holding row * 0.5 so any single row can be checked by value.
  for (int row = 0; row < 70000; ++row) model.rows.push_back(data(0, {std::to_string(row), row * 0.5}));
  xls_test::TemporaryDirectory folder;
  const auto book = readBack(writeModel(folder, model, SpreadsheetFormat::Xlsx), SpreadsheetFormat::Xlsx);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  ASSERT_EQ(book.sheets.size(), 1u);
  // One caption row (no bands) plus 70000 data rows, all on the single sheet.
  EXPECT_EQ(book.sheets[0].rows, 70001);
  // Sheet row 70000 holds model row 69999, one down because of the caption row, so its value is
  // 69999 * 0.5.
  EXPECT_EQ(book.sheets[0].cell(70000, 1).number, 69999 * 0.5);
}

// An independent program opens the .xlsx: LibreOffice converts it to CSV.
TEST(ExportGridXlsxTest, LibreOfficeReadsTheWorkbook) {
  const std::filesystem::path soffice = "/usr/bin/soffice";
  // The test is skipped, not failed, when soffice is missing at this fixed path.
  if (!std::filesystem::exists(soffice)) GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
  xls_test::TemporaryDirectory folder;
  const auto path = writeModel(folder, worksheetLike(), SpreadsheetFormat::Xlsx);
  // -env:UserInstallation points LibreOffice at a fresh profile inside the temporary folder, so
  // the conversion neither uses nor changes the user's own profile. The converter's output is
  // thrown away, and only the exit status and the CSV are checked.
  const std::string command = soffice.string() + " --headless -env:UserInstallation=file://" +
                              (folder / "profile").string() + " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir '" +
                              folder.path().string() + "' '" + path.string() + "' >/dev/null 2>&1";
  // A non-zero status ends the test, because the CSV would not exist.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // LibreOffice names its output after the input's stem, so grid.xlsx becomes grid.csv.
  std::ifstream csv(folder / "grid.csv");
  std::stringstream content;
  content << csv.rdbuf();
  const std::string text = content.str();
  // The CSV holds the displayed text. 1234.5 appears through its three-decimal grouped format,
  // -3.25 with four decimals, and the 45000.5 date-time through its day/month/year hour:minute
  // format. This shows that another program applies the stored formats.
  for (const std::string expected : {"Produto", "Descrição", "Família : BEBIDAS (12)", "Guaraná 2 L – caixa",
                                     "\"1,234.500\"", "-3.2500", "15/03/2023 12:00"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

}  // namespace
}  // namespace session
