// The worksheet grid's headers as an analyst uses them, offscreen with real
// clicks and keys: a caption click sorts inside the groups (ascending,
// descending, back to the grouping's order) and the walks follow that order;
// the funnel opens a searchable filter list of capped height and the custom
// condition dialog; a right click on the bands hides one; at 1366 pixels the
// price band scrolls with the others so that these keep room.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_export.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_filter_panel.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_header.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_selection.h"
#include "session/scripted_user_interface.h"
#include "support/test_application.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

using testing::RowValues;
using Pane = WorksheetGrid::Pane;

// Sets only the family and the margin. The other fields take the per-record values that
// testing::makeWorksheet fills in (codes 100 upward, ESTOQUE 10 upward, going by the tests).
RowValues row(const char* familia, double margem) {
  return {{fields::DESCRICAO_FAMILIA, std::string(familia)}, {fields::MARGEM, margem}};
}

class WorksheetHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::testApplication(); }

  // Sizes the window 420 pixels high at the given width, opens the groups and fits the columns,
  // then waits for the window to become active so that the clicks and keys sent later reach it.
  void show(const std::vector<RowValues>& rows, int width = 1800) {
    worksheet = testing::makeWorksheet(rows);
    grid = std::make_unique<WorksheetGrid>(*worksheet);
    grid->resize(width, 420);
    grid->show();
    grid->activateWindow();
    grid->expandAll();
    grid->fitToContents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  }

  // Header sections are numbered in the group model's columns, so a worksheet column index is
  // mapped through toGroupColumn first.
  int section(std::string_view field) const { return WorksheetGroupModel::toGroupColumn(columnIndexByField(field)); }

  // Picks the pane that holds the column, scrolls to the first row's cell so that the section lies
  // in the viewport, and processes events so the header geometry is current before positions are
  // read.
  WorksheetHeaderView* header(std::string_view field) const {
    QTreeView* view = grid->view(grid->paneOfColumn(columnIndexByField(field)));
    // Brings the column into sight, as a user scrolls to it.
    const QModelIndex first = grid->groupModel().index(0, section(field));
    view->scrollTo(first);
    QApplication::processEvents();
    return static_cast<WorksheetHeaderView*>(view->header());
  }

  // Clicks 4 pixels inside the section's left edge at mid height. Test 414 checks that such a
  // click sorts and opens no filter.
  void clickCaption(std::string_view field) {
    WorksheetHeaderView* columnHeader = header(field);
    const int left = columnHeader->sectionViewportPosition(section(field));
    QTest::mouseClick(columnHeader->viewport(), Qt::LeftButton, {}, QPoint(left + 4, columnHeader->height() / 2));
  }

  // The click lands on the centre of the section's funnel button. An empty rect means no button is
  // drawn there, and the helper stops.
  void clickFunnel(std::string_view field) {
    WorksheetHeaderView* columnHeader = header(field);
    const QRect button = columnHeader->filterButtonRect(section(field));
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(columnHeader->viewport(), Qt::LeftButton, {}, button.center());
  }

  // Returns null while no popup is open, otherwise the popup's list named "filterValues".
  QListWidget* popupList() const {
    return grid->filterPopup() == nullptr ? nullptr : grid->filterPopup()->findChild<QListWidget*>("filterValues");
  }

  // Collects only the entries that are not hidden, so the result reflects the popup's search,
  // which hides the entries that do not match.
  QStringList shownEntries() const {
    QStringList entries;
    QListWidget* list = popupList();
    for (int index = 0; list != nullptr && index < list->count(); ++index) {
      if (!list->item(index)->isHidden()) entries << list->item(index)->text();
    }
    return entries;
  }

  // Skips group rows and takes value 1 of each data row, which is the product code. The cases
  // below show it as 100 plus the record index.
  std::vector<double> exportedCodes() const {
    std::vector<double> codes;
    const session::GridExportModel exported = WorksheetGridExport(*grid).exportModel();
    for (const session::ExportRow& exportedRow : exported.rows) {
      if (exportedRow.kind != session::ExportRow::Kind::Group) codes.push_back(std::get<double>(exportedRow.values[1]));
    }
    return codes;
  }

  // Declared first, so the Brazilian number format outlives the grid and the worksheet that are
  // destroyed before it.
  dataaccess::ScopedFormatSettings brazilian{{',', '.', "dd/mm/yyyy"}};
  std::unique_ptr<dataaccess::MemTable> worksheet;
  std::unique_ptr<WorksheetGrid> grid;
  session::ScopedScriptedUserInterface ui;
};

// Records 0..4: A 30, B 10, A 5, B 40, A 20 ("5" sorts after "30" as text).
TEST_F(WorksheetHeaderTest, ACaptionClickSortsInsideTheGroupsThenDescendingThenBack) {
  // Grouping by family gives A (0, 2, 4) and then B (1, 3), each group in record order.
  show({row("A", 30), row("B", 10), row("A", 5), row("B", 40), row("A", 20)});
  const std::vector<int> grouped{0, 2, 4, 1, 3};
  ASSERT_EQ(grid->filteredRecords(), grouped);
  struct Step {
    std::vector<int> records;
    int arrowSection;
    Qt::SortOrder order;
  };
  const int margem = section(fields::MARGEM);
  // Ascending margins within groups: A 5(2), 20(4), 30(0), then B 10(1), 40(3). Descending gives
  // 0, 4, 2 and 3, 1. The third click restores the grouped order and drops the arrow (section -1).
  for (const Step& step : {Step{{2, 4, 0, 1, 3}, margem, Qt::AscendingOrder},
                           Step{{0, 4, 2, 3, 1}, margem, Qt::DescendingOrder}, Step{grouped, -1, Qt::AscendingOrder}}) {
    clickCaption(fields::MARGEM);
    EXPECT_EQ(grid->filteredRecords(), step.records);
    EXPECT_EQ(header(fields::MARGEM)->sortSection(), step.arrowSection);
    // The order is checked only while an arrow is shown.
    if (step.arrowSection >= 0) {
      EXPECT_EQ(header(fields::MARGEM)->sortOrder(), step.order);
    }
    EXPECT_EQ(grid->filterPopup(), nullptr) << "a caption click sorts, it opens no filter";
  }
  // A click on another column starts ascending there; the first loses its arrow.
  clickCaption(fields::MARGEM);
  clickCaption(fields::CODIGO_PRODUTO);
  EXPECT_EQ(header(fields::MARGEM)->sortSection(), section(fields::CODIGO_PRODUTO));
  EXPECT_EQ(grid->filteredRecords(), grouped);
}

// The walks and the export go first to last as shown. Records 0 and 2 are
// in group 1, record 1 in group 2.
TEST_F(WorksheetHeaderTest, TheWalksAndTheExportFollowTheSortedOrder) {
  // Three rows of family A with margins 30, 5 and 20. Records 0 and 2 are ticked.
  std::vector<RowValues> rows{row("A", 30), row("A", 5), row("A", 20)};
  rows[0].push_back({fields::SELECIONA, 1.0});
  rows[2].push_back({fields::SELECIONA, 1.0});
  show(rows);
  clickCaption(fields::MARGEM);
  clickCaption(fields::MARGEM);  // descending: 30, 20, 5
  // Descending order is 30 (record 0), 20 (record 2), 5 (record 1), so the export gives codes 100,
  // 102, 101.
  EXPECT_EQ(exportedCodes(), (std::vector<double>{100, 102, 101}));
  std::vector<int> visited;
  // The walk follows filteredRecords and visits ticked rows only. recNo counts from 1, hence the
  // minus one.
  forEachSelectedRow(*worksheet, grid->filteredRecords(), [&] { visited.push_back(worksheet->recNo() - 1); });
  EXPECT_EQ(visited, (std::vector<int>{0, 2}));
  clickCaption(fields::MARGEM);
  // The third click returns to the grouping's order and the fourth sorts ascending, so record 2
  // (margin 5) is visited before record 0.
  clickCaption(fields::MARGEM);  // back to the grouping's order, then ascending: 5, 20, 30
  visited.clear();
  forEachSelectedRow(*worksheet, grid->filteredRecords(), [&] { visited.push_back(worksheet->recNo() - 1); });
  EXPECT_EQ(visited, (std::vector<int>{2, 0}));
}

// An edit under way is posted before the rows move, not left open on a row
// that the sort carries elsewhere.
TEST_F(WorksheetHeaderTest, SortingPostsTheEditUnderWayFirst) {
  // F2 opens an editor on record 0's margin, and Ctrl+A followed by "1" replaces its text. The
  // caption click must post this edit: the state is back to Browse, and the record keyed 1000
  // holds 1.
  show({row("A", 30), row("A", 5)});
  grid->setCurrentCell(0, columnIndexByField(fields::MARGEM));
  QTest::keyClick(grid->view(grid->paneOfColumn(columnIndexByField(fields::MARGEM))), Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "1");
  clickCaption(fields::MARGEM);
  EXPECT_EQ(worksheet->state(), dataaccess::DataSetState::Browse);
  EXPECT_EQ(testing::valueByKey(*worksheet, 1000, fields::MARGEM), 1);
}

TEST_F(WorksheetHeaderTest, TheFunnelOpensASearchableListThatKeepsTheSpecialEntries) {
  std::vector<RowValues> rows;
  // 300 rows with default values. Only record 7 gets a description, so it is the one water row.
  for (int index = 0; index < 300; ++index) rows.push_back({});
  rows[7].push_back({fields::DESCRICAO_PRODUTO, std::string("ÁGUA MINERAL")});
  show(rows);
  const QStringList special{QStringLiteral("(Todos)"), QStringLiteral("(Personalizar...)"),
                            QStringLiteral("(Vazios)"), QStringLiteral("(Não vazios)")};

  clickFunnel(fields::CODIGO_PRODUTO);
  ASSERT_NE(popupList(), nullptr);
  EXPECT_EQ(grid->sortColumn(), -1) << "the funnel does not sort";
  // The 4 special entries plus one entry per distinct code, which makes 304.
  EXPECT_EQ(shownEntries().size(), special.size() + 300);
  // The list is capped at 500 pixels, so 304 entries need the scroll bar.
  EXPECT_LE(grid->filterPopup()->height(), 500) << "capped, not the whole screen";
  EXPECT_GE(popupList()->verticalScrollBar()->maximum(), 1);
  auto* search = grid->filterPopup()->findChild<QLineEdit*>("filterSearch");
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->hasFocus());
  // Codes run from 100 to 399. "39" matches 139, 239, 339 and 390 to 399, which makes 13 codes.
  // The special entries always stay in the list.
  QTest::keyClicks(search, "39");
  QStringList found = special;
  for (const char* code : {"139", "239", "339", "390", "391", "392", "393", "394", "395", "396", "397", "398", "399"}) {
    found << QString::fromLatin1(code);
  }
  EXPECT_EQ(shownEntries(), found);
  // Down moves from 139 to 239, and Return applies "= '239'". That keeps record 139, since its
  // code is 100 + 139.
  QTest::keyClick(search, Qt::Key_Down);  // from the first value found to the next
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_EQ(grid->filterPanel().text(), QStringLiteral("[Código] = '239'"));
  EXPECT_EQ(grid->filteredRecords(), (std::vector<int>{139}));
  QApplication::processEvents();
  // The popup closes once the pending events have been processed.
  EXPECT_EQ(grid->filterPopup(), nullptr);

  // Letter case and accents aside; a click on the entry applies it.
  clickFunnel(fields::DESCRICAO_PRODUTO);
  // "agua" finds "ÁGUA MINERAL" regardless of letter case and accent.
  QTest::keyClicks(grid->filterPopup()->findChild<QLineEdit*>("filterSearch"), "agua");
  ASSERT_EQ(shownEntries(), special + QStringList{QString::fromUtf8("ÁGUA MINERAL")});
  QListWidget* list = popupList();
  const QRect entry = list->visualItemRect(list->findItems(QString::fromUtf8("ÁGUA MINERAL"), Qt::MatchExactly).front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
  // The description filter keeps only record 7 and the code filter keeps only record 139, so
  // together they keep nothing.
  EXPECT_TRUE(grid->filteredRecords().empty()) << "both filters hold: code 239 is no water";
  clickFunnel(fields::CODIGO_PRODUTO);
  QTest::keyClick(grid->filterPopup()->findChild<QLineEdit*>("filterSearch"), Qt::Key_Return);  // "(Todos)"
  EXPECT_EQ(grid->filteredRecords(), (std::vector<int>{7}));
}

TEST_F(WorksheetHeaderTest, TheFunnelOfAFilteredColumnIsFilled) {
  show({{}, {}});
  // Samples the header pixel at the funnel's centre column, two pixels below its top edge, from a
  // fresh grab of the viewport.
  const auto funnelPixel = [&] {
    WorksheetHeaderView* columnHeader = header(fields::ESTOQUE);
    const QRect button = columnHeader->filterButtonRect(section(fields::ESTOQUE));
    return columnHeader->viewport()->grab().toImage().pixelColor(button.center().x(), button.top() + 2);
  };
  const QColor plain = funnelPixel();
  // Once the column is filtered and repainted, the sampled pixel changes to a bluish colour (blue
  // above 150, red below 100).
  grid->setColumnFilter(fields::ESTOQUE, ColumnFilter::condition(FilterOperator::Greater, "10"));
  QApplication::processEvents();
  const QColor filtered = funnelPixel();
  EXPECT_NE(plain, filtered);
  EXPECT_GT(filtered.blue(), 150);
  EXPECT_LT(filtered.red(), 100);
}

TEST_F(WorksheetHeaderTest, TheCustomFilterAsksForAConditionUnderAWholeTitle) {
  show({{}, {}, {}});  // ESTOQUE 10, 11, 12
  clickFunnel(fields::ESTOQUE);
  QListWidget* list = popupList();
  ASSERT_NE(list, nullptr);
  // Entry 1 is "(Personalizar...)", going by the order of the special entries.
  const QRect custom = list->visualItemRect(list->item(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, custom.center());
  auto* dialog = grid->findChild<QDialog*>("filterCondition");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QFont titleFont = dialog->font();
  titleFont.setBold(true);
  // The dialog must be at least 120 pixels wider than its title set in bold, so the whole title
  // shows.
  EXPECT_GE(dialog->width(), QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 120);

  auto* operators = dialog->findChild<QComboBox*>("filterOperator");
  operators->setFocus();
  // Five Down presses from the first operator reach "maior ou igual a". The ASSERT stops the test
  // if the operator list is in a different order.
  for (int step = 0; step < 5; ++step) QTest::keyClick(operators, Qt::Key_Down);
  ASSERT_EQ(operators->currentText(), QStringLiteral("maior ou igual a"));
  QTest::keyClicks(dialog->findChild<QLineEdit*>("filterOperand"), "11");
  QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  // ">= 11" over ESTOQUE values 10, 11 and 12 keeps records 1 and 2.
  EXPECT_EQ(grid->filteredRecords(), (std::vector<int>{1, 2}));
  EXPECT_EQ(grid->filterPanel().text(), QStringLiteral("[Atual] >= 11"));
}

TEST_F(WorksheetHeaderTest, ARightClickOnTheBandsHidesOneAndTabSkipsIt) {
  show({{}, {}});
  QTreeView* middle = grid->view(Pane::Middle);
  QWidget* bands = nullptr;
  // Takes the band header that has a valid rect for band 1. If several do, the last one found is
  // used.
  for (auto* band : grid->findChildren<WorksheetBandHeader*>()) {
    if (band->bandRect(1).isValid()) bands = band;
  }
  ASSERT_NE(bands, nullptr);
  QTest::mouseClick(bands, Qt::RightButton, {}, bands->rect().center());
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (menu == nullptr) {
    // The offscreen platform sends no context-menu event for a right click.
    QContextMenuEvent event(QContextMenuEvent::Mouse, bands->rect().center(), bands->mapToGlobal(bands->rect().center()));
    QApplication::sendEvent(bands, &event);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  ASSERT_NE(menu, nullptr);
  QAction* estoque = nullptr;
  // The "Estoque" action is checked while its band is shown. Clicking it hides band 1 and its
  // ESTOQUE section, while the neighbouring QUANTIDADE_SOLICITACAO stays visible.
  for (QAction* action : menu->actions()) {
    if (action->text() == QStringLiteral("Estoque")) estoque = action;
  }
  ASSERT_NE(estoque, nullptr);
  EXPECT_TRUE(estoque->isChecked());
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(estoque).center());
  EXPECT_FALSE(grid->isBandVisible(1));
  EXPECT_TRUE(middle->header()->isSectionHidden(section(fields::ESTOQUE)));
  EXPECT_FALSE(middle->header()->isSectionHidden(section(fields::QUANTIDADE_SOLICITACAO)));

  // Tab from the unit column in the left pane skips the hidden ESTOQUE and lands on
  // QUANTIDADE_SOLICITACAO.
  grid->setCurrentCell(0, columnIndexByField(fields::CODIGO_UNIDADE_MEDIDA));
  QTest::keyClick(grid->view(Pane::Left), Qt::Key_Tab);
  EXPECT_EQ(grid->currentColumn(), columnIndexByField(fields::QUANTIDADE_SOLICITACAO));
}

// At 1366 pixels the scrolling bands keep room for several columns, the price
// band scrolls with them, and every caption fits its column; on a wide
// screen the price band stands fixed at the right again.
TEST_F(WorksheetHeaderTest, OnANarrowScreenThePricesScrollWithTheOtherBands) {
  // At 1366 pixels the prices scroll: the right pane is hidden, and the margin lives in the middle
  // pane, which keeps at least 300 pixels of viewport.
  show({{}, {}}, 1366);
  EXPECT_TRUE(grid->pricesScroll());
  EXPECT_FALSE(grid->view(Pane::Right)->isVisible());
  EXPECT_EQ(grid->paneOfColumn(columnIndexByField(fields::MARGEM)), Pane::Middle);
  EXPECT_GE(grid->view(Pane::Middle)->viewport()->width(), 300);
  EXPECT_TRUE(grid->view(Pane::Middle)->verticalScrollBar()->isVisible());
  for (const Pane pane : {Pane::Left, Pane::Middle}) {
    QHeaderView* columnHeader = grid->view(pane)->header();
    // Starts at section 1, skipping section 0. Every visible section must be at least as wide as
    // its size hint, so its caption fits.
    for (int logical = 1; logical < columnHeader->count(); ++logical) {
      if (columnHeader->isSectionHidden(logical)) continue;
      EXPECT_GE(columnHeader->sectionSize(logical), columnHeader->sectionSizeHint(logical))
          << columnHeader->model()->headerData(logical, Qt::Horizontal).toString().toStdString() << " pane "
          << static_cast<int>(pane) << " scroll " << grid->pricesScroll();
    }
  }
  // Tab from the last sales column goes on to the prices in the same pane.
  grid->setCurrentCell(0, columnIndexByField(fields::SEMANA_1));
  // The Tab stays within the middle pane and scrolls the price cell into the viewport.
  QTest::keyClick(grid->view(Pane::Middle), Qt::Key_Tab);
  EXPECT_EQ(grid->currentColumn(), columnIndexByField(fields::VALOR_REFERENCIA));
  const QRect shown = grid->view(Pane::Middle)->visualRect(grid->selectionModel().currentIndex());
  EXPECT_TRUE(grid->view(Pane::Middle)->viewport()->rect().contains(shown)) << "scrolled into sight";

  // At 2400 pixels the prices stop scrolling. The margin moves back to the right pane, and its
  // section in the middle pane is hidden.
  grid->resize(2400, 420);
  QApplication::processEvents();
  EXPECT_FALSE(grid->pricesScroll());
  EXPECT_TRUE(grid->view(Pane::Right)->isVisible());
  EXPECT_EQ(grid->paneOfColumn(columnIndexByField(fields::MARGEM)), Pane::Right);
  EXPECT_FALSE(grid->view(Pane::Right)->header()->isSectionHidden(section(fields::MARGEM)));
  EXPECT_TRUE(grid->view(Pane::Middle)->header()->isSectionHidden(section(fields::MARGEM)));
}

}  // namespace
}  // namespace pricing
