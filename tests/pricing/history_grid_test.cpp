// The history grid without the screen: its two levels over the history
// queries, the caption row of the products, the tick written into the cached
// header row by a click, the filter over the applications, and the colours
// of its cells.
#include "pricing/history_grid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "pricing/history_grid_painting.h"
#include "pricing_screen_database.h"

namespace pricing {
namespace {

// Two applications (ids 7 and 8), the first with two products.
struct HistoryTables {
  // headers holds one record per application. Its first field, SELECIONA, is the tick column that
  // the click test reads back through textAt(record, 0).
  dataaccess::MemTable headers;
  // Product rows link to an application through ID_HISTORICO_PRECIFICACAO. Only application 7 gets
  // rows, so application 8 has no children and no expander.
  dataaccess::MemTable products;

  HistoryTables() {
    headers.addField({"SELECIONA", dataaccess::FieldType::Int32});
    headers.addField({"ID_HISTORICO_PRECIFICACAO", dataaccess::FieldType::Float});
    headers.addField({"NUMERO_TABELA", dataaccess::FieldType::Float});
    headers.addField({"TABELA_PRECO_DESCRICAO", dataaccess::FieldType::Text, 60});
    headers.addField({"USUARIO", dataaccess::FieldType::Text, 30});
    headers.addField({"DATA", dataaccess::FieldType::DateTime});
    headers.addField({"ATUALIZOU_TABELA_FILHA_STR", dataaccess::FieldType::Text, 3});
    headers.open();
    // These become records 0 and 1. The filter test later expects "atacado" to leave only record
    // 1.
    header(7, 900, "TABELA VAREJO", "Sim");
    header(8, 901, "TABELA ATACADO", "Não");
    products.addField({"ID_HISTORICO_PRECIFICACAO", dataaccess::FieldType::Float});
    products.addField({"CODIGO_PRODUTO", dataaccess::FieldType::Float});
    products.addField({"DESCRICAO_PRODUTO", dataaccess::FieldType::Text, 60});
    for (const char* money : {"PRECO_ANTERIOR", "BASE_CALCULO", "MARGEM", "PRECO_CALCULADO", "PRECO_AJUSTADO"}) {
      products.addField({money, dataaccess::FieldType::Float});
    }
    products.addField({"TIPO_BASE", dataaccess::FieldType::Text, 30});
    products.open();
    // 1234.5 tests the thousands separator and -2 the sign. Both are shown with four decimals.
    product(7, 101, 1234.5);
    product(7, 102, -2);
  }
  // Each application starts unticked with SELECIONA 0, so the first click must turn it to "1".
  // DATA is a day number; its fraction .5 is half a day, which the grid shows as 12:00:00.
  void header(double id, double table, const char* description, const char* child) {
    headers.append();
    headers.fieldByName("SELECIONA").setAsFloat(0);
    headers.fieldByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(id);
    headers.fieldByName("NUMERO_TABELA").setAsFloat(table);
    headers.fieldByName("TABELA_PRECO_DESCRICAO").setAsString(description);
    headers.fieldByName("USUARIO").setAsString("DEMO");
    headers.fieldByName("DATA").setAsDateTime(45366.5);
    headers.fieldByName("ATUALIZOU_TABELA_FILHA_STR").setAsString(child);
    headers.post();
  }
  void product(double id, double code, double previous) {
    products.append();
    products.fieldByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(id);
    products.fieldByName("CODIGO_PRODUTO").setAsFloat(code);
    products.fieldByName("DESCRICAO_PRODUTO").setAsString("PRODUTO");
    products.fieldByName("PRECO_ANTERIOR").setAsFloat(previous);
    products.fieldByName("TIPO_BASE").setAsString("CMP");
    products.post();
  }
};

TEST(HistoryGrid, ShowsApplicationsWithTheirProductsAndTicksByClick) {
  // Sets a decimal comma and a dot thousands separator for this scope, so 1234.5 reads
  // "1.234,5000". The previous settings return when brazil is destroyed.
  const dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy"});
  HistoryTables tables;
  HistoryGrid grid(tables.headers, tables.products);
  grid.resize(1200, 400);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QTreeView* view = grid.viewHistorico();
  // As long as it lives, the tester checks that the model keeps to the item-model rules. It fails
  // the test at the first broken rule, including during the clicks below.
  QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModel* model = view->model();

  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 2).data().toString(), "TABELA VAREJO");
  EXPECT_EQ(model->index(0, 4).data().toString(), "15/03/2024 12:00:00");
  EXPECT_EQ(model->headerData(5, Qt::Horizontal).toString(), "Atualizou Tabelas Filhas");
  // A caption row heads the products; an application without products has no expander.
  EXPECT_EQ(model->rowCount(model->index(0, 0)), 3);
  EXPECT_FALSE(model->hasChildren(model->index(1, 0)));
  // Row 0 under an application is the caption row and products begin at row 1. So column 3 of row
  // 1 holds the first product's previous price.
  const QModelIndex caption = model->index(0, 3, model->index(0, 0));
  EXPECT_EQ(caption.data().toString(), "Preço Anterior");
  EXPECT_EQ(model->index(1, 3, model->index(0, 0)).data().toString(), "1.234,5000");
  EXPECT_EQ(model->index(2, 3, model->index(0, 0)).data().toString(), "-2,0000");

  // Clicking column 0 of record 1 writes the tick straight into the cached headers table.
  // textAt(1, 0) reads that record's SELECIONA, and the model's check state follows it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 0)).center());
  EXPECT_EQ(tables.headers.textAt(1, 0), "1");
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  // A second click on the same cell clears the tick back to "0".
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(1, 0)).center());
  EXPECT_EQ(tables.headers.textAt(1, 0), "0");

  // Lower-case "atacado" matches "TABELA ATACADO", so the filter ignores case. filteredRecords
  // lists the headers record indices still shown.
  QTest::keyClicks(grid.filterEdit(), "atacado");
  EXPECT_EQ(grid.filteredRecords(), std::vector<int>{1});
  // With the filter emptied, both records show again.
  grid.filterEdit()->clear();
  EXPECT_EQ(grid.filteredRecords(), (std::vector<int>{0, 1}));
}

// Every column has a title, and no caption is cut: the header's nor the
// bold caption row of the products beneath an opened application.
TEST(HistoryGrid, EveryColumnIsTitledAndItsCaptionsFit) {
  const dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy"});
  HistoryTables tables;
  HistoryGrid grid(tables.headers, tables.products);
  grid.resize(1500, 400);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  QTreeView* view = grid.viewHistorico();
  QAbstractItemModel* model = view->model();
  const QModelIndex application = model->index(0, 0);
  // The click gives the view focus and a current index on application 0, so the plus key expands
  // that row.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(0, 2)).center());
  QTest::keyClick(view, Qt::Key_Plus);
  ASSERT_TRUE(view->isExpanded(application));
  QHeaderView* header = view->header();
  const QFontMetrics headerMetrics(header->font());
  QFont bold = view->font();
  bold.setBold(true);
  const QFontMetrics boldMetrics(bold);
  // The room a header title needs is its text plus PM_HeaderMargin on each side.
  const int headerMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // The room a bold caption cell needs is its text plus the focus frame margin and one more pixel
  // on each side.
  const int cellMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  // The tick column keeps its narrow width.
  for (int column = 1; column < model->columnCount(); ++column) {
    const QString title = model->headerData(column, Qt::Horizontal).toString();
    EXPECT_FALSE(title.isEmpty()) << "column " << column;
    EXPECT_LE(headerMetrics.horizontalAdvance(title) + headerMargins, header->sectionSize(column)) << title.toStdString();
    // Row 0 under the expanded application is its bold caption row, compared column by column with
    // the header.
    const QModelIndex caption = model->index(0, column, application);
    const QString text = caption.data().toString();
    EXPECT_LE(boldMetrics.horizontalAdvance(text) + cellMargins, view->visualRect(caption).width()) << text.toStdString();
  }
  EXPECT_EQ(model->headerData(7, Qt::Horizontal).toString(), QString::fromUtf8("Preço Calculado"));
}

// Holds one expected outcome of historyCellColours. It lists the three inputs, whether the cell
// keeps the default background, the colour otherwise, and whether the text keeps the window text
// colour.
struct ColourCase {
  bool tick;
  bool odd;
  bool selected;
  bool defaultBackground;
  Rgb background;
  bool windowText;
};

class HistoryCellColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(HistoryCellColour, FollowsTheRowTheColumnAndTheSelection) {
  const ColourCase& expected = GetParam();
  const HistoryCellColours colours = historyCellColours(expected.tick, expected.odd, expected.selected);
  EXPECT_EQ(colours.defaultBackground, expected.defaultBackground);
  // When the default background is kept, the background value carries nothing, so it is compared
  // only otherwise.
  if (!expected.defaultBackground) {
    EXPECT_EQ(colours.background.red, expected.background.red);
    EXPECT_EQ(colours.background.green, expected.background.green);
    EXPECT_EQ(colours.background.blue, expected.background.blue);
  }
  EXPECT_EQ(colours.windowText, expected.windowText);
}

// An unticked even row keeps the default and an unticked odd row is grey 244. Ticked rows get a
// tint, darker on odd rows. A ticked, selected cell takes {0, 120, 240} and drops the window text
// colour.
INSTANTIATE_TEST_SUITE_P(Cells, HistoryCellColour,
                         ::testing::Values(ColourCase{false, false, false, true, {}, true},
                                           ColourCase{false, true, false, false, {244, 244, 244}, true},
                                           ColourCase{true, false, false, false, {255, 244, 204}, true},
                                           ColourCase{true, true, false, false, {254, 231, 137}, true},
                                           ColourCase{true, true, true, false, {0, 120, 240}, false}));

}  // namespace
}  // namespace pricing

// Runs the suite through runWidgetTests instead of the default gtest main.
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
