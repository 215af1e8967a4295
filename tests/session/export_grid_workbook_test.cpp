// The grid export model laid out as a workbook and read back with xlrd: band
// and column captions, group rows at their outline levels, values in their
// native types with the columns' formats.
#include "session/export_grid_workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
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

ExportRow group(int level, std::string text) { return {ExportRow::Kind::Group, level, std::move(text)}; }
ExportRow data(int level, std::vector<ExportValue> values) { return {ExportRow::Kind::Data, level, {}, std::move(values)}; }

// The worksheet's shape in small: a hidden band, a band over one column,
// two grouping levels, a row with values missing.
GridExportModel worksheetLike() {
  GridExportModel model;
  model.sheetName = "Precificação";
  model.bands = {{"Produto", 2}, {"Estoque", 2}, {"Sem colunas", 0}, {"Datas", 1}};
  model.columns = {{"Código", "", 55},
                   {"Descrição", "", 319},
                   {"Atual", ",0.000;-,0.000", 100},
                   {"", ",0.0000;-,0.0000", 100},
                   {"Última", "dd/mm/yyyy hh:nn", 0}};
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

TEST(ExportGridWorkbookTest, LaysOutBandsCaptionsGroupsAndNativeValues) {
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "grid.xls";
  {
    std::ofstream output(path, std::ios::binary);
    writeGridWorkbook(worksheetLike(), output);
  }
  EXPECT_EQ(xls_test::checkXlsFile(path).problems, std::vector<std::string>{});
  const auto book = xls_test::readBackWithXlrd(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  EXPECT_EQ(book.warnings, std::vector<std::string>{});
  ASSERT_EQ(book.sheets.size(), 1u);
  const auto& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Precificação");
  EXPECT_EQ(sheet.rows, 8);

  // Band row: captions over their columns, the hidden band left out.
  EXPECT_EQ(sheet.cell(0, 0).text, "Produto");
  EXPECT_EQ(sheet.cell(0, 2).text, "Estoque");
  EXPECT_EQ(sheet.cell(0, 4).text, "Datas");
  EXPECT_EQ(sheet.merges, (std::vector<std::vector<int>>{{0, 1, 0, 2}, {0, 1, 2, 4}}));
  // Caption row: bold, an empty caption as a blank header cell.
  EXPECT_EQ(sheet.cell(1, 1).text, "Descrição");
  EXPECT_TRUE(book.xfOf(sheet.cell(1, 1)).bold);
  EXPECT_EQ(sheet.cell(1, 3).type, XlrdType::Blank);
  EXPECT_TRUE(book.xfOf(sheet.cell(1, 3)).bold);

  // Group rows carry their text in the first column; levels nest.
  EXPECT_EQ(sheet.cell(2, 0).text, "Família : BEBIDAS (12)");
  EXPECT_TRUE(book.xfOf(sheet.cell(2, 0)).bold);
  EXPECT_EQ(sheet.cell(3, 0).text, "Grupo : REFRIGERANTES (3)");
  std::vector<int> levels;
  for (int row = 0; row < sheet.rows; ++row) levels.push_back(sheet.outlineLevels.at(row));
  EXPECT_EQ(levels, (std::vector<int>{0, 0, 0, 1, 2, 2, 0, 1}));

  struct Expected {
    int row, column;
    XlrdType type;
    double number;
    std::string text;
    std::string format;
  };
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
    SCOPED_TRACE("row " + std::to_string(expected.row) + " column " + std::to_string(expected.column));
    const auto cell = sheet.cell(expected.row, expected.column);
    EXPECT_EQ(cell.type, expected.type);
    EXPECT_EQ(cell.number, expected.number);
    EXPECT_EQ(cell.text, expected.text);
    EXPECT_EQ(book.xfOf(cell).format, expected.format);
  }
  EXPECT_EQ(sheet.widths.at(2), static_cast<int>(std::lround(100 / 6.0 * 256)));
  EXPECT_EQ(sheet.widths.count(4), 0u) << "a column without width keeps the default";
}

TEST(ExportGridWorkbookTest, DateTimesWithoutADateFormatGetTheModulesDateFormat) {
  GridExportModel model;
  model.columns = {{"Data"}};
  model.rows = {data(0, {ExportDateTime{45000.0}}), data(0, {ExportDateTime{45000.25}})};
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "dates.xls";
  {
    std::ofstream output(path, std::ios::binary);
    writeGridWorkbook(model, output);
  }
  const auto book = xls_test::readBackWithXlrd(path);
  if (!book.available) GTEST_SKIP() << book.unavailableReason;
  EXPECT_EQ(book.warnings, std::vector<std::string>{});
  const auto& sheet = book.sheets.at(0);
  EXPECT_EQ(book.xfOf(sheet.cell(1, 0)).format, "dd/mm/yyyy");
  EXPECT_EQ(book.xfOf(sheet.cell(2, 0)).format, "dd/mm/yyyy hh:mm:ss");
  EXPECT_EQ(sheet.cell(2, 0).type, XlrdType::Date);
}

TEST(ExportGridWorkbookTest, RefusesInconsistentModels) {
  GridExportModel bandsTooWide = worksheetLike();
  bandsTooWide.bands.push_back({"Extra", 1});
  EXPECT_THROW(checkGridExportModel(bandsTooWide), std::invalid_argument);
  GridExportModel rowTooLong = worksheetLike();
  rowTooLong.rows.push_back(data(0, std::vector<ExportValue>(6, 1.0)));
  EXPECT_THROW(checkGridExportModel(rowTooLong), std::invalid_argument);
  GridExportModel tooManyColumns;
  tooManyColumns.columns.resize(257);
  EXPECT_THROW(checkGridExportModel(tooManyColumns), ExportError);
  tooManyColumns.columns.resize(256);
  EXPECT_NO_THROW(checkGridExportModel(tooManyColumns));
}

}  // namespace
}  // namespace session
