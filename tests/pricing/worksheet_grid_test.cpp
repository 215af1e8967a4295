// The worksheet grid for real, offscreen: columns and bands, grouping both
// ways, filters seen by the walks and the export, painting read back from a
// grab of the widget, keyboard navigation and editing through the grid.
#include "pricing/worksheet_grid.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>
#include <QToolButton>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_export.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_filter_panel.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_selection.h"
#include "session/scripted_user_interface.h"
#include "support/test_application.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

using testing::column;
using testing::RowValues;
using testing::valueByKey;
using Pane = WorksheetGrid::Pane;

// Sets only family, group, line, mark and situation; every other field keeps makeWorksheet's
// defaults, which the tests below rely on, such as keys from 1000 by record, ULTIMA_COMPRA 9,500
// and MARGEM 20.
RowValues product(const char* familia, const char* grupo, const char* linha, double mark = 0,
                  const char* situacao = "Desbloqueado") {
  return {{fields::DESCRICAO_FAMILIA, std::string(familia)},
          {fields::GRUPO_PRODUTO, std::string(grupo)},
          {fields::DESCRICAO_LINHA, std::string(linha)},
          {fields::SELECIONA, mark},
          {fields::SITUACAO, std::string(situacao)}};
}

// Each test builds its worksheet and grid through show; the format settings are declared first, so
// they are in force while the grid is built and are destroyed after it.
class WorksheetGridTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::testApplication(); }

  void show(const std::vector<RowValues>& rows) {
    // The grid is made over the worksheet just assigned; expandAll opens every group so leaves
    // have visual rects and visibleRows sees them, and waiting for the active window lets keyboard
    // and focus checks work.
    worksheet = testing::makeWorksheet(rows);
    grid = std::make_unique<WorksheetGrid>(*worksheet);
    grid->resize(1800, 420);  // wide enough for "Preços" to stay fixed at the right
    grid->show();
    grid->activateWindow();
    grid->expandAll();
    EXPECT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  }

  // Brings a column of a record into the view that shows it.
  void reveal(int record, std::string_view field) {
    // Each pane's view shows only its own columns, so the scroll goes to the pane holding the
    // field; processEvents lets the scroll land before a grab.
    grid->view(grid->paneOfColumn(columnIndexByField(field)))->scrollTo(cell(record, field));
    QApplication::processEvents();
  }

  // Texts of the rows the left pane shows, groups as their text, records by key.
  std::vector<std::string> visibleRows() const {
    std::vector<std::string> rows;
    QTreeView* view = grid->view(Pane::Left);
    const int keyColumn = WorksheetGroupModel::toGroupColumn(columnIndexByField(fields::SEQUENCIAL_ITEM_PRECO));
    // indexBelow follows the left view's expansion, so rows of collapsed groups are skipped;
    // leaves are read at the key column through GroupTextRole.
    for (QModelIndex index = grid->groupModel().index(0, 0); index.isValid(); index = view->indexBelow(index)) {
      rows.push_back(grid->groupModel().isGroup(index)
                         ? index.data().toString().toStdString()
                         : index.sibling(index.row(), keyColumn).data(WorksheetTableModel::GroupTextRole).toString().toStdString());
    }
    return rows;
  }

  QModelIndex cell(int record, std::string_view field) const {
    // record is a table row; the filter proxy turns it into a filtered row, and the group model
    // finds that leaf at the group column of the field.
    const QModelIndex filtered = grid->filterModel().mapFromSource(grid->tableModel().index(record, 0));
    return grid->groupModel().indexOfSourceRow(filtered.row(), WorksheetGroupModel::toGroupColumn(columnIndexByField(field)));
  }

  QRect cellRect(int record, std::string_view field) const {
    const QModelIndex index = cell(record, field);
    QTreeView* view = grid->view(grid->paneOfColumn(columnIndexByField(field)));
    // visualRect is in viewport coordinates; it is mapped into the grid so it matches the pixels
    // of grid->grab().
    const QRect rect = view->visualRect(index);
    return QRect(view->viewport()->mapTo(grid.get(), rect.topLeft()), rect.size());
  }

  // With one height for every row, the row's place in the viewport, group rows included, is top
  // over height: top 60 with height 20 is row 3, which is odd.
  bool oddVisibleRow(int record, std::string_view field) const {
    QTreeView* view = grid->view(grid->paneOfColumn(columnIndexByField(field)));
    const QRect rect = view->visualRect(cell(record, field));
    return (rect.top() / rect.height()) % 2 == 1;
  }

  // Expected texts such as "9,500" and "20,0000" depend on these settings.
  dataaccess::ScopedFormatSettings brazilian{{',', '.', "dd/mm/yyyy"}};
  std::unique_ptr<dataaccess::MemTable> worksheet;
  std::unique_ptr<WorksheetGrid> grid;
  session::ScopedScriptedUserInterface ui;
};

QColor pixel(const QImage& image, QPoint point) { return image.pixelColor(point); }

TEST_F(WorksheetGridTest, ModelsPassTheConsistencyChecks) {
  show({product("A", "G1", "L1"), product("B", "G2", "L1"), product("A", "G2", "L2")});
  // Fatal testers abort at the first broken rule while the models go through a regrouping, a
  // filter, a marking walk, an appended row and clearing the filter.
  QAbstractItemModelTester tableTester(&grid->tableModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester filterTester(&grid->filterModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester groupTester(&grid->groupModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  grid->setAgrupamento(Agrupamento::LinhaProduto);
  grid->setColumnFilter(fields::DESCRICAO_FAMILIA, ColumnFilter::values({"A"}));
  MarcarRegistros(*worksheet, grid->filteredRecords(), 1);
  testing::appendRow(*worksheet, 3, product("C", "G1", "L3"));
  grid->clearFilter();
  // The row appended at index 3 while the filter was set counts once the filter is cleared.
  EXPECT_EQ(grid->filteredRecords().size(), 4u);
}

TEST_F(WorksheetGridTest, PanesShowTheirBandsColumnsAndOnlyThreeColumnsEdit) {
  show({product("A", "G1", "L1")});
  struct Case {
    std::string_view field;
    Pane pane;
    bool shown;
    const char* caption;
  };
  // shown means visible in exactly that pane: every pane's header holds every section and hides
  // all but its own, and a field not shown is hidden in all three.
  for (const Case& example : {Case{fields::SELECIONA, Pane::Left, true, ""},
                              Case{fields::DESCRICAO_PRODUTO, Pane::Left, true, "Descrição"},
                              Case{fields::DESCRICAO_FAMILIA, Pane::Left, false, "Família"},
                              Case{fields::SEQUENCIAL_ITEM_PRECO, Pane::Left, false, "SEQUENCIAL_ITEM_PRECO"},
                              Case{fields::TOTAL, Pane::Middle, true, "TOTAL"},
                              Case{fields::ULTIMA_COMPRA, Pane::Middle, true, "Ult.Comp"},
                              Case{fields::SEMANA_1, Pane::Middle, true, "Sem - 1"},
                              Case{fields::MARGEM_ATUAL, Pane::Right, true, "% Atual"},
                              Case{fields::PRECO_ANTERIOR, Pane::Right, false, "PRECO_ANTERIOR"}}) {
    const int section = WorksheetGroupModel::toGroupColumn(columnIndexByField(example.field));
    for (const Pane pane : {Pane::Left, Pane::Middle, Pane::Right}) {
      const bool hidden = grid->view(pane)->header()->isSectionHidden(section);
      EXPECT_EQ(!hidden, example.shown && pane == example.pane) << example.field;
    }
    // The caption is the same for every pane; fields without a caption show their field name.
    EXPECT_EQ(grid->groupModel().headerData(section, Qt::Horizontal).toString().toStdString(), example.caption);
  }
  std::vector<std::string> editable;
  // Editable means editable or user-checkable, the latter for the SELECIONA box; the list keeps
  // the order of worksheetColumns.
  for (const ColumnDefinition& definition : worksheetColumns()) {
    const QModelIndex index = cell(0, definition.field);
    if (index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) {
      editable.emplace_back(definition.field);
    }
  }
  EXPECT_EQ(editable, (std::vector<std::string>{"SELECIONA", "MARGEM", "AJUSTADO"}));
  // Display texts use the comma and each column's count of decimals, three for ULTIMA_COMPRA and
  // four for MARGEM.
  EXPECT_EQ(cell(0, fields::ULTIMA_COMPRA).data().toString(), QStringLiteral("9,500"));
  EXPECT_EQ(cell(0, fields::MARGEM).data().toString(), QStringLiteral("20,0000"));
}

TEST_F(WorksheetGridTest, GroupsByFamilyAndGroupOrByLine) {
  // The " ( n )" suffixes are plain data. Groups sort by text, so record 0, family B, comes last,
  // and within A the groups G1 and G2 hold keys 1002 and 1001.
  show({product("B ( 2 )", "G1 ( 1 )", "L2"), product("A ( 1 )", "G2 ( 2 )", "L1"), product("A ( 1 )", "G1 ( 1 )", "L2")});
  EXPECT_EQ(visibleRows(), (std::vector<std::string>{"Família : A ( 1 )", "Grupo : G1 ( 1 )", "1002", "Grupo : G2 ( 2 )",
                                                      "1001", "Família : B ( 2 )", "Grupo : G1 ( 1 )", "1000"}));
  // Group rows span the fixed left pane, so their text is not cut to the tree column.
  QTreeView* left = grid->view(Pane::Left);
  const QModelIndex family = grid->groupModel().index(0, 0);
  EXPECT_TRUE(left->isFirstColumnSpanned(family.row(), family.parent()));
  EXPECT_TRUE(left->isFirstColumnSpanned(0, family));
  // Grouping by line has one level, so leaves sit right under each line.
  grid->cbAgrupamentoPropertiesCloseUp(static_cast<int>(Agrupamento::LinhaProduto));
  EXPECT_EQ(visibleRows(), (std::vector<std::string>{"Linha : L1", "1001", "Linha : L2", "1000", "1002"}));
  // filteredRecords follows the grouped order: L1 holds record 1, L2 records 0 and 2.
  EXPECT_EQ(grid->filteredRecords(), (std::vector<int>{1, 0, 2}));
  grid->cbAgrupamentoPropertiesCloseUp(static_cast<int>(Agrupamento::FamiliaGrupo));
  EXPECT_EQ(visibleRows().size(), 8u);
}

TEST_F(WorksheetGridTest, ANewGroupingOpensFullyExpandedAndRecordsNeverExpand) {
  show({product("A", "G1", "L1"), product("B", "G1", "L2"), product("B", "G2", "L2")});
  QTreeView* left = grid->view(Pane::Left);
  // The user collapses family B from the keyboard.
  const QModelIndex familyB = grid->groupModel().index(1, 0);
  left->setFocus();
  left->setCurrentIndex(familyB);
  // Left on an expanded item collapses it in a QTreeView.
  QTest::keyClick(left, Qt::Key_Left);
  ASSERT_FALSE(left->isExpanded(familyB));
  // Switching away and back builds a new grouping, so B's children show again though the user
  // collapsed B.
  grid->cbAgrupamentoPropertiesCloseUp(static_cast<int>(Agrupamento::LinhaProduto));
  grid->cbAgrupamentoPropertiesCloseUp(static_cast<int>(Agrupamento::FamiliaGrupo));
  EXPECT_EQ(visibleRows(), (std::vector<std::string>{"Família : A", "Grupo : G1", "1000", "Família : B", "Grupo : G1",
                                                      "1001", "Grupo : G2", "1002"}));
  // Expanding everything marks no record as expanded in any pane.
  for (const Pane pane : {Pane::Left, Pane::Middle, Pane::Right}) {
    for (int record = 0; record < 3; ++record) {
      // Leaves are checked in column 0, the tree column of each view.
      const QModelIndex leaf = cell(record, fields::SEQUENCIAL_ITEM_PRECO).siblingAtColumn(0);
      EXPECT_TRUE(leaf.flags() & Qt::ItemNeverHasChildren);
      EXPECT_FALSE(grid->view(pane)->isExpanded(leaf)) << record;
    }
  }
}

TEST_F(WorksheetGridTest, TextsThatReadAlikeShareOneGroup) {
  // Two different byte sequences that are both no valid UTF-8 read as the same text.
  show({product("A\xff", "G1", "L1"), product("A\xfe", "G1", "L1"), product("A", "G1", "L1")});
  // Two families, one group under each and three leaves make seven rows.
  EXPECT_EQ(visibleRows().size(), 7u);
  EXPECT_EQ(grid->groupModel().rowCount(), 2);
  // The family both invalid texts share sorts second and holds one group with both records.
  const QModelIndex replaced = grid->groupModel().index(1, 0);
  EXPECT_EQ(grid->groupModel().rowCount(grid->groupModel().index(0, 0, replaced)), 2);
}

TEST_F(WorksheetGridTest, CollapsedGroupsAreStillWalked) {
  show({product("A", "G1", "L1", 1), product("B", "G1", "L1", 1), product("B", "G2", "L1", 0)});
  // With marks 1, 1, 0, only the two families stay visible after collapsing.
  grid->collapseAll();
  EXPECT_EQ(visibleRows(), (std::vector<std::string>{"Família : A", "Família : B"}));
  // The count and the inversion walk every filtered record, shown or collapsed.
  EXPECT_EQ(ContaSelecionados(*worksheet, grid->filteredRecords()), 2);
  InverterRegistros(*worksheet, grid->filteredRecords());
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{0, 0, 1}));
  // A refresh after the walk keeps the groups the user collapsed.
  EXPECT_EQ(visibleRows().size(), 2u);
}

TEST_F(WorksheetGridTest, AFilterHidesRowsFromCountsMarksMarginsAndTheExport) {
  show({product("A", "G1", "L1", 1), product("B", "G1", "L1", 1), product("A", "G2", "L1", 0)});
  // Family A keeps records 0 and 2, marked 1 and 0, so one is selected.
  grid->setColumnFilter(fields::DESCRICAO_FAMILIA, ColumnFilter::values({"A"}));
  EXPECT_EQ(grid->filterPanel().text(), QStringLiteral("[Família] = 'A'"));
  EXPECT_TRUE(grid->filterPanel().isVisible());
  EXPECT_EQ(ContaSelecionados(*worksheet, grid->filteredRecords()), 1);

  MarcarRegistros(*worksheet, grid->filteredRecords(), 1);
  // Marking covers only filtered records: record 1 lies outside the filter and keeps its 1 through
  // both walks.
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 1, 1}));
  MarcarRegistros(*worksheet, grid->filteredRecords(), 0);
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{0, 1, 0}));
  MarcarRegistros(*worksheet, grid->filteredRecords(), 1);

  WorksheetMargins margins;
  // Only records 0 and 2 get margin 50; record 1 keeps the default 20.
  margins.btnAplicarMargemClick(*worksheet, grid->filteredRecords(), 1, 50, ui);
  EXPECT_EQ(column(*worksheet, fields::MARGEM), (std::vector<double>{50, 20, 50}));

  // The export holds only filtered rows: family B is missing, and each leaf becomes a data row.
  const session::GridExportModel exported = WorksheetGridExport(*grid).exportModel();
  std::vector<std::string> rows;
  for (const session::ExportRow& row : exported.rows) {
    rows.push_back(row.kind == session::ExportRow::Kind::Group ? row.groupText : "data");
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Família : A", "Grupo : G1", "data", "Grupo : G2", "data"}));

  // The panel's clear button removes the filter and hides the panel.
  grid->filterPanel().clearButton()->click();
  EXPECT_FALSE(grid->filterPanel().isVisible());
  EXPECT_EQ(grid->filteredRecords().size(), 3u);
}

TEST_F(WorksheetGridTest, AConditionFilterComparesNumbers) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1"), product("A", "G1", "L1")});  // ESTOQUE 10, 11, 12
  grid->setColumnFilter(fields::ESTOQUE, ColumnFilter::condition(FilterOperator::GreaterOrEqual, "11"));
  // The condition compares numbers: 10 fails >= 11, while 11 and 12 pass.
  EXPECT_EQ(grid->filteredRecords(), (std::vector<int>{1, 2}));
  EXPECT_EQ(grid->filterPanel().text(), QStringLiteral("[Atual] >= 11"));
}

TEST_F(WorksheetGridTest, ExportHasBandsVisibleColumnsAndNativeValues) {
  show({product("A", "G1", "L1", 1)});
  const session::GridExportModel exported = WorksheetGridExport(*grid).exportModel();
  // The expected column count is the sum of five band widths, of which the first (4) and the last
  // (7) are checked.
  ASSERT_EQ(exported.bands.size(), 5u);
  EXPECT_EQ(exported.bands[0].caption, "Produto");
  EXPECT_EQ(exported.bands[0].columnCount, 4);
  EXPECT_EQ(exported.bands[4].columnCount, 7);
  ASSERT_EQ(exported.columns.size(), 4u + 6 + 3 + 6 + 7);
  EXPECT_EQ(exported.columns[13].caption, "Vendas");
  EXPECT_EQ(exported.columns[12].displayFormat, ",0.000;-,0.000");
  const session::ExportRow& data = exported.rows.back();
  EXPECT_EQ(data.level, 2);
  EXPECT_EQ(data.values[0], session::ExportValue(1.0));
  EXPECT_EQ(data.values[2], session::ExportValue(std::string("PRODUTO 0")));
  // Values stay native: column 12 holds the double 9.5 rather than a formatted text, and its
  // display format travels with the column.
  EXPECT_EQ(data.values[12], session::ExportValue(9.5));
}

TEST_F(WorksheetGridTest, PaintsTintsOddRowsAndBlockedProducts) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1", 0, "Bloqueado"), product("A", "G1", "L1"),
        product("A", "G1", "L1")});
  // With no selection and no current cell, no highlight covers the sampled pixels.
  grid->selectionModel().clearSelection();
  grid->selectionModel().clearCurrentIndex();
  reveal(0, fields::ULTIMA_COMPRA);
  const QImage image = grid->grab().toImage();
  int oddChecked = 0;
  int evenChecked = 0;
  // Pixels are sampled 3 points inside each cell's top-left corner, clear of grid lines; the
  // tinted ULTIMA_COMPRA column and the plain VALOR_REFERENCIA column each alternate with the
  // row's parity.
  for (int record = 0; record < 4; ++record) {
    const QRect ultimaCompra = cellRect(record, fields::ULTIMA_COMPRA);
    const QRect referencia = cellRect(record, fields::VALOR_REFERENCIA);
    const bool odd = oddVisibleRow(record, fields::ULTIMA_COMPRA);
    (odd ? oddChecked : evenChecked)++;
    EXPECT_EQ(pixel(image, ultimaCompra.topLeft() + QPoint(3, 3)), odd ? QColor(255, 230, 204) : QColor(255, 245, 232))
        << "record " << record;
    EXPECT_EQ(pixel(image, referencia.topLeft() + QPoint(3, 3)), odd ? QColor(244, 244, 244) : QColor(Qt::white))
        << "record " << record;
  }
  // Both parities must be seen, or one of the colour pairs would go untested.
  EXPECT_GT(oddChecked, 0);
  EXPECT_GT(evenChecked, 0);

  // Scans every pixel of the description cell for a strongly red one; only the blocked record 1
  // should have red text.
  const auto hasRedText = [&](int record) {
    const QRect rect = cellRect(record, fields::DESCRICAO_PRODUTO);
    for (int x = rect.left(); x <= rect.right(); ++x) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QColor colour = image.pixelColor(x, y);
        if (colour.red() > 180 && colour.green() < 90 && colour.blue() < 90) {
          return true;
        }
      }
    }
    return false;
  };
  EXPECT_TRUE(hasRedText(1));
  EXPECT_FALSE(hasRedText(0));
}

// "Ajustado" below the basis or at zero is lilac, on odd and even rows, and
// the column's tooltip says why; other rows keep the column's tint.
TEST_F(WorksheetGridTest, MarksAdjustedPricesBelowTheBasisOrZero) {
  const auto priced = [](double adjusted, double basis) {
    RowValues row = product("A", "G1", "L1");
    row.push_back({fields::AJUSTADO, adjusted});
    row.push_back({fields::BASE_CALCULO, basis});
    return row;
  };
  // Adjusted against basis: 12 over 10 and 10 over 10 are not marked, as equal is not below; 8
  // over 10 is below and 0 over 0 is zero, so both are marked.
  show({priced(12, 10), priced(8, 10), priced(0, 0), priced(10, 10)});
  grid->selectionModel().clearSelection();
  grid->selectionModel().clearCurrentIndex();
  reveal(0, fields::AJUSTADO);
  const QImage image = grid->grab().toImage();
  const std::vector<bool> marked{false, true, true, false};
  for (int record = 0; record < 4; ++record) {
    const QColor painted = pixel(image, cellRect(record, fields::AJUSTADO).topLeft() + QPoint(3, 3));
    const bool odd = oddVisibleRow(record, fields::AJUSTADO);
    // The lilac differs by parity, so the expected colour follows the row's place.
    const QColor lilac = odd ? QColor(212, 176, 250) : QColor(226, 196, 255);
    EXPECT_EQ(painted == lilac, marked[static_cast<std::size_t>(record)]) << "record " << record;
  }
  const int adjusted = WorksheetGroupModel::toGroupColumn(columnIndexByField(fields::AJUSTADO));
  EXPECT_EQ(grid->groupModel().headerData(adjusted, Qt::Horizontal, Qt::ToolTipRole).toString(),
            QString::fromUtf8(kTextoAjustadoAbaixoDaBase));
}

// "Marg.Aj." below the company's minimum margin is amber, distinct from the
// lilac of "Ajustado" below the basis; with no minimum nothing is marked and
// the column has no tooltip.
TEST_F(WorksheetGridTest, MarksAdjustedMarginsBelowTheMinimumMargin) {
  const auto margin = [](double adjustedMargin) {
    RowValues row = product("A", "G1", "L1");
    // Every row has adjusted 8 below basis 10, so AJUSTADO is lilac in all rows while the margin
    // column is tested.
    row.push_back({fields::AJUSTADO, 8.0});
    row.push_back({fields::BASE_CALCULO, 10.0});
    row.push_back({fields::MARGEM_AJUSTADA, adjustedMargin});
    return row;
  };
  // Against a minimum of 15, margins 5 and 14.9999 are below and 15 is not, as the mark needs
  // strictly below.
  show({margin(5), margin(20), margin(14.9999), margin(15)});
  grid->selectionModel().clearSelection();
  grid->selectionModel().clearCurrentIndex();
  reveal(0, fields::MARGEM_AJUSTADA);
  // Grabs afresh at each call, so the paint after setMinimumMargin is what gets read.
  const auto amberRecords = [&] {
    const QImage image = grid->grab().toImage();
    std::vector<bool> amber;
    for (int record = 0; record < 4; ++record) {
      const QColor painted = pixel(image, cellRect(record, fields::MARGEM_AJUSTADA).topLeft() + QPoint(3, 3));
      const bool odd = oddVisibleRow(record, fields::MARGEM_AJUSTADA);
      amber.push_back(painted == (odd ? QColor(247, 182, 40) : QColor(255, 196, 64)));
      // The adjusted price below its basis keeps its own lilac.
      const QColor adjusted = pixel(image, cellRect(record, fields::AJUSTADO).topLeft() + QPoint(3, 3));
      EXPECT_EQ(adjusted, odd ? QColor(212, 176, 250) : QColor(226, 196, 255)) << "record " << record;
    }
    return amber;
  };
  const int column = WorksheetGroupModel::toGroupColumn(columnIndexByField(fields::MARGEM_AJUSTADA));
  EXPECT_EQ(amberRecords(), std::vector<bool>(4, false));
  EXPECT_FALSE(grid->groupModel().headerData(column, Qt::Horizontal, Qt::ToolTipRole).isValid());

  // Setting the minimum on the table model repaints without rebuilding the grid; records 0 and 2
  // turn amber.
  grid->tableModel().setMinimumMargin(15);
  EXPECT_EQ(amberRecords(), (std::vector<bool>{true, false, true, false}));
  const QString tooltip = grid->groupModel().headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
  EXPECT_TRUE(tooltip.contains(QString::fromUtf8("Em âmbar: abaixo da margem mínima de 15 %"))) << tooltip.toStdString();
}

TEST_F(WorksheetGridTest, ASelectedRowKeepsTheSelectionColours) {
  show({product("A", "G1", "L1", 0, "Bloqueado")});
  // The current cell is in the left pane, yet ULTIMA_COMPRA in the middle pane is read, so the
  // selection covers the row across panes and its colours win over the blocked product's.
  grid->setCurrentCell(0, columnIndexByField(fields::CODIGO_PRODUTO));
  reveal(0, fields::ULTIMA_COMPRA);
  const QImage image = grid->grab().toImage();
  const QColor highlight = grid->view(Pane::Middle)->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor inactive = grid->view(Pane::Middle)->palette().color(QPalette::Inactive, QPalette::Highlight);
  const QColor painted = pixel(image, cellRect(0, fields::ULTIMA_COMPRA).topLeft() + QPoint(3, 3));
  // Either highlight is accepted, as the window may not be active when grabbed.
  EXPECT_TRUE(painted == highlight || painted == inactive) << painted.name().toStdString();
}

TEST_F(WorksheetGridTest, ShowsTheEmptyTextAndTheWaitingTextWhileUpdating) {
  show({});
  EXPECT_EQ(grid->overlayText(), QString::fromUtf8("< Não há dados >"));
  grid->beginUpdate();
  EXPECT_EQ(grid->overlayText(), QStringLiteral("     Aguarde...     "));
  // Rows appended while frozen reach the worksheet but not the group model until endUpdate.
  for (int row = 0; row < 3; ++row) {
    testing::appendRow(*worksheet, row, product("A", "G1", "L1"));
  }
  EXPECT_EQ(grid->groupModel().rowCount(), 0);  // detached while frozen
  grid->endUpdate();
  // Once updates end, the overlay text is empty and all three rows are there.
  EXPECT_EQ(grid->overlayText(), QString());
  EXPECT_EQ(grid->filteredRecords().size(), 3u);
}

TEST_F(WorksheetGridTest, TheWaitingTextHidesTheOldRowsOfEveryPane) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1", 0, "Bloqueado"), product("B", "G2", "L1")});
  grid->selectionModel().clearSelection();
  grid->selectionModel().clearCurrentIndex();
  // Points from all three panes for every record, plus the first row of the left pane, which is a
  // group row.
  std::vector<QPoint> rowPoints;
  for (int record = 0; record < 3; ++record) {
    for (std::string_view field : {fields::DESCRICAO_PRODUTO, fields::ESTOQUE, fields::MARGEM}) {
      rowPoints.push_back(cellRect(record, field).topLeft() + QPoint(2, 2));
    }
  }
  rowPoints.push_back(grid->view(Pane::Left)->viewport()->mapTo(grid.get(), QPoint(4, 4)));  // a group row
  // The viewport's Base colour is what an empty pane paints.
  const QColor empty = grid->view(Pane::Middle)->palette().color(QPalette::Base);

  grid->beginUpdate();
  const QImage image = grid->grab().toImage();
  for (const QPoint& point : rowPoints) {
    EXPECT_EQ(pixel(image, point), empty) << point.x() << "," << point.y();
  }
  grid->endUpdate();
  // After endUpdate the group row paints again, so the blank was the waiting state and not an
  // empty grid.
  EXPECT_NE(pixel(grid->grab().toImage(), rowPoints.back()), empty) << "the rows are back";
}

TEST_F(WorksheetGridTest, AfterARefillTheGridOpensOnItsFirstRow) {
  show({});
  // A short grid, so 80 rows need scrolling and a stale scroll position would show.
  grid->resize(1400, 240);
  grid->beginUpdate();
  // The table order puts the last appended row in the middle of the grouped order.
  for (int row = 0; row < 80; ++row) {
    const char* family = row % 2 == 0 ? "A" : "C";
    // Even rows are A and odd rows C; row 79 is B, which sorts between them, so the last row
    // appended lands mid-order.
    testing::appendRow(*worksheet, row, product(row == 79 ? "B" : family, "G1", "L1"));
  }
  grid->endUpdate();
  grid->expandAll();
  QApplication::processEvents();
  // The first filtered record is the first in grouped order; recNo counts from 1, so it is that
  // record plus 1.
  EXPECT_EQ(grid->currentRecord(), grid->filteredRecords().front());
  EXPECT_EQ(worksheet->recNo(), grid->filteredRecords().front() + 1);
  for (const Pane pane : {Pane::Left, Pane::Middle, Pane::Right}) {
    EXPECT_EQ(grid->view(pane)->verticalScrollBar()->value(), 0);
  }
}

TEST_F(WorksheetGridTest, TabMovesCellByCellAcrossPanesAndRows) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1")});
  grid->setCurrentCell(0, columnIndexByField(fields::CODIGO_UNIDADE_MEDIDA));
  // Tab from CODIGO_UNIDADE_MEDIDA goes into the middle pane at ESTOQUE; the focus check allows a
  // window that is not active.
  QTest::keyClick(grid->view(Pane::Left), Qt::Key_Tab);
  EXPECT_EQ(grid->currentColumn(), columnIndexByField(fields::ESTOQUE));
  EXPECT_TRUE(grid->view(Pane::Middle)->hasFocus() || !grid->isActiveWindow());
  grid->setCurrentCell(0, columnIndexByField(fields::MARGEM_AJUSTADA));
  // Return from MARGEM_AJUSTADA wraps to SELECIONA of the next record and moves the cursor to
  // recNo 2.
  QTest::keyClick(grid->view(Pane::Right), Qt::Key_Return);
  EXPECT_EQ(grid->currentRecord(), 1);
  EXPECT_EQ(grid->currentColumn(), columnIndexByField(fields::SELECIONA));
  EXPECT_EQ(worksheet->recNo(), 2);
  // Backtab from SELECIONA of record 1 wraps back to MARGEM_AJUSTADA of record 0.
  QTest::keyClick(grid->view(Pane::Left), Qt::Key_Backtab);
  EXPECT_EQ(grid->currentRecord(), 0);
  EXPECT_EQ(grid->currentColumn(), columnIndexByField(fields::MARGEM_AJUSTADA));
}

TEST_F(WorksheetGridTest, EditingAMarginAndLeavingTheColumnRecalculatesTheRow) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1")});
  WorksheetMargins margins;
  // Hooks the margin object into posting, so every post runs its before-post step on the table.
  worksheet->setBeforePost([&](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
  std::vector<std::pair<QString, QString>> focusChanges;
  // Focus changes reach the margin object with the grid's column names, which its step on leaving
  // a column needs.
  QObject::connect(grid.get(), &WorksheetGrid::focusedColumnChanged, [&](const QString& previous, const QString& current) {
    focusChanges.emplace_back(previous, current);
    margins.viewPlanilhaFocusedItemChanged(*worksheet, previous.toStdString(), current.toStdString(), 1);
  });
  QObject::connect(grid.get(), &WorksheetGrid::marginEditValueChanged,
                   [&] { margins.viewPlanilhaMARGEMPropertiesEditValueChanged(); });

  grid->setCurrentCell(0, columnIndexByField(fields::MARGEM));
  QTreeView* prices = grid->view(Pane::Right);
  // F2 opens the editor, which takes focus; Ctrl+A selects its text so typing replaces it.
  QTest::keyClick(prices, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "40");
  // Typing alone flags a pending change through marginEditValueChanged, before any post.
  EXPECT_TRUE(margins.Alteracao());
  // Tab leaves MARGEM for CALCULADO; with the default row values a margin of 40 gives 14 for both
  // CALCULADO and AJUSTADO, while the row stays in edit.
  QTest::keyClick(editor, Qt::Key_Tab);
  ASSERT_FALSE(focusChanges.empty());
  EXPECT_EQ(focusChanges.back(), std::make_pair(QStringLiteral("viewPlanilhaMARGEM"), QStringLiteral("viewPlanilhaCALCULADO")));
  EXPECT_EQ(worksheet->fieldByName(fields::CALCULADO).asFloat(), 14);
  EXPECT_EQ(worksheet->fieldByName(fields::AJUSTADO).asFloat(), 14);
  EXPECT_NE(worksheet->state(), dataaccess::DataSetState::Browse);
  // Moving to the other row posts the edited one.
  grid->setCurrentCell(1, columnIndexByField(fields::CALCULADO));
  // Key 1000 is record 0: its margin and adjusted price were posted when the cursor moved to recNo
  // 2.
  EXPECT_EQ(worksheet->recNo(), 2);
  EXPECT_EQ(valueByKey(*worksheet, 1000, fields::MARGEM), 40);
  EXPECT_EQ(valueByKey(*worksheet, 1000, fields::AJUSTADO), 14);
}

TEST_F(WorksheetGridTest, TickingTheBoxPostsAtOnceAndAWalkRefreshesTheGrid) {
  show({product("A", "G1", "L1"), product("A", "G1", "L1")});
  const QRect box = grid->view(Pane::Left)->visualRect(cell(1, fields::SELECIONA));
  // One click on the box of record 1 both ticks it and posts, leaving the worksheet in Browse.
  QTest::mouseClick(grid->view(Pane::Left)->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{0, 1}));
  EXPECT_EQ(worksheet->state(), dataaccess::DataSetState::Browse);
  // recNo 1 is record 0; after the inversion walk the grid shows the flipped marks, 1 and 0, and
  // its current record is record 0.
  worksheet->setRecNo(1);
  InverterRegistros(*worksheet, grid->filteredRecords());
  EXPECT_EQ(cell(0, fields::SELECIONA).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(cell(1, fields::SELECIONA).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
  EXPECT_EQ(grid->currentRecord(), 0);
}

}  // namespace
}  // namespace pricing
