// The minimum margin on the worksheet tab as an analyst meets it, offscreen
// against the development database: the installation's floor for company 9
// (PRECIFICACAO_MARGEM_MINIMA in the environment), the bottom bar's count
// following a typed price, the cascade preview's first tab, and an
// application that goes through all the same. Without a floor the screen
// shows nothing new.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/cascade_preview_dialog.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

// Checks the minimum-margin floor on the worksheet tab from start to finish: the floor comes from
// the PRECIFICACAO_MARGEM_MINIMA environment variable and shows in the bottom bar's count label,
// in the Marg.Aj. header tooltip and in the first tab of the cascade preview. Each test sets the
// variable before load(), which fills three rows whose adjusted margin is 0, and the destructor
// clears the variable and resets prices, history and adjustments so that tests stay apart.
// typeAdjusted() edits a cell through the keyboard and then moves to another row, because only
// that move posts the edit into MemPlanilha where the count and the preview read it.
class MarginFloorOnTheScreen : public ::testing::Test {
 protected:
  // database is declared before screen, so the connection exists when this initializer runs.
  MarginFloorOnTheScreen() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {}
  ~MarginFloorOnTheScreen() override {
    // Cleared so the next fixture starts without a floor, whatever this test set.
    qunsetenv("PRECIFICACAO_MARGEM_MINIMA");
    // Puts queijo's reference price back to 7.5 and removes what an application wrote, since one
    // test really applies prices.
    database.raw("DELETE FROM zepra_ven__hist_precificacao_prod; DELETE FROM zepra_ven__historico_precificacao;"
                 "DELETE FROM zepra_ven__ajuste_preco_item; DELETE FROM zepra_ven__ajuste_preco;"
                 "UPDATE zepra_ven__item_preco SET preco = 7.5 WHERE sequencial_item_preco = 940001;"
                 "DELETE FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930004;");
  }

  // Warehouse 90, table 900 and the basis "Preço Tabela Referencia" by keys, then "&Localiza":
  // every row's Marg.Aj. is 0 (queijo 7,50, vinho 10, suco 4 over themselves).
  void load() {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    typeInto(screen->edtAlmoxarifado, "90");
    typeInto(screen->edtNumeroTabela, "900");
    screen->cbBaseCalculo->setFocus();
    // Key_Up from any entry moves toward the first one; the assert checks that it arrived at index
    // 0.
    QTest::keyClick(screen->cbBaseCalculo, Qt::Key_Up);
    ASSERT_EQ(screen->cbBaseCalculo->currentIndex(), 0);
    QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
    // typeAdjusted() and the expected counts below assume exactly these three rows.
    ASSERT_EQ(screen->grdPlanilha->filteredRecords().size(), 3u);
  }

  void typeInto(QWidget* field, const char* text) {
    field->setFocus();
    // Ctrl+A selects the whole field so the typed text replaces it instead of being appended.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    // Tab leaves the field, which runs its exit handling the way a user's keystroke would.
    QTest::keyClick(field, Qt::Key_Tab);
  }

  int recordOf(const char* codigo) const {
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    const int code = planilha.fieldByName(fields::CODIGO_PRODUTO).index();
    for (int record = 0; record < planilha.recordCount(); ++record) {
      // Codes are compared as display text, so callers pass them as strings; -1 when none matches.
      if (planilha.textAt(record, code) == codigo) return record;
    }
    return -1;
  }

  // Types a price into "Ajustado" and ends the edit with Enter, as the analyst does.
  void typeAdjusted(const char* codigo, const char* price) {
    WorksheetGrid& grid = *screen->grdPlanilha;
    grid.setCurrentCell(recordOf(codigo), columnIndexByField(fields::AJUSTADO));
    // F2 goes to the view of the pane that holds the Ajustado column, since the grid is split into
    // panes.
    QTest::keyClick(grid.view(grid.paneOfColumn(columnIndexByField(fields::AJUSTADO))), Qt::Key_F2);
    // After F2 the cell editor holds focus, so it is found as the focus widget.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, price);
    QTest::keyClick(editor, Qt::Key_Return);
    // Moving to another row posts the edit.
    grid.setCurrentCell(recordOf("990003"), columnIndexByField(fields::CODIGO_PRODUTO));
  }

  QLabel* floorLabel() const { return screen->pnlSelecaoRomaneios->lblAbaixoMargemMinima(); }
  QString adjustedMarginTooltip() const {
    // The header belongs to the grouping model, so the column index is converted to its numbering
    // first.
    const int column = WorksheetGroupModel::toGroupColumn(columnIndexByField(fields::MARGEM_AJUSTADA));
    return screen->grdPlanilha->groupModel().headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
  }

  // A comma decimal separator makes "9,75" read as 9.75 and the labels show 7,50.
  const dataaccess::ScopedFormatSettings brazil{{',', '.', "dd/mm/yyyy", ':'}};
  testing::ScreenSession database{"9"};
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

TEST_F(MarginFloorOnTheScreen, CountsTheRowsBelowItListsThemInThePreviewAndStillApplies) {
  // Pairs of company and percentage joined by ';': the session runs as company 9, so its floor is
  // 20 %.
  qputenv("PRECIFICACAO_MARGEM_MINIMA", "1:50;9:20");
  load();
  ASSERT_TRUE(ui.texts().empty()) << ui.texts().front();
  EXPECT_TRUE(floorLabel()->isVisible());
  // All three rows start at margin 0, below 20 %, so all three count.
  EXPECT_EQ(floorLabel()->text(), QString::fromUtf8("3 abaixo da margem mínima"));
  EXPECT_TRUE(adjustedMarginTooltip().contains(QString::fromUtf8("margem mínima de 20 %")));

  // 9,75 over 7,50 is 1.30, a 30 % margin that clears the floor, so the count drops from 3 to 2.
  typeAdjusted("990001", "9,75");  // 30 % over 7,50
  ASSERT_EQ(screen->MemPlanilha().valueAt(recordOf("990001"),
                                          screen->MemPlanilha().fieldByName(fields::MARGEM_AJUSTADA).index()),
            dataaccess::Value(30.0));
  EXPECT_EQ(floorLabel()->text(), QString::fromUtf8("2 abaixo da margem mínima"));
  // 11,5 over 10 is 15 %, still under 20 %, so the count stays at 2.
  typeAdjusted("990002", "11,5");  // 15 %: still below
  EXPECT_EQ(floorLabel()->text(), QString::fromUtf8("2 abaixo da margem mínima"));

  // Every row is ticked so the preview covers all three.
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  QTest::mouseClick(screen->btnPreVisualizar, Qt::LeftButton);
  // The dialog appears after events are processed, so the test waits up to 2000 ms for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->previewDialog() != nullptr; }, 2000));
  CascadePreviewDialog* dialog = screen->previewDialog();
  // No row is below its basis and 2 are below the floor: vinho at 15 % and suco at 0 %.
  EXPECT_EQ(dialog->tabs()->tabText(0), QString::fromUtf8("Abaixo da Base (0) / da Margem Mínima (2)"));
  dialog->tabs()->setCurrentIndex(0);
  const session::GridExportModel rows = dialog->currentExportModel();
  // The two rows below the floor come in code order, 990002 then 990003, and the first carries
  // "Sim" in its seventh value.
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(std::get<double>(rows.rows[0].values[0]), 990002);
  EXPECT_EQ(std::get<std::string>(rows.rows[0].values[6]), "Sim");
  EXPECT_EQ(std::get<double>(rows.rows[1].values[0]), 990003);
  dialog->close();

  // Answers yes: being below the floor does not stop the application.
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  EXPECT_EQ(ui.texts().back(), "Atualização concluída com sucesso!");
  // The price went in, as a read-only connection of its own reads it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(testing::ScreenDatabaseFile::path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT preco FROM zepra_ven__item_preco WHERE sequencial_item_preco = 940001",
                               -1, &statement, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  // Exact equality holds because 9.75 is stored exactly as a double.
  EXPECT_EQ(sqlite3_column_double(statement, 0), 9.75);
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(MarginFloorOnTheScreen, WithoutAFloorNothingIsMarkedCountedOrExplained) {
  load();
  EXPECT_FALSE(floorLabel()->isVisible());
  EXPECT_TRUE(adjustedMarginTooltip().isEmpty());
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  QTest::mouseClick(screen->btnPreVisualizar, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->previewDialog() != nullptr; }, 2000));
  // With no floor the first tab is an ordinary table tab, not the below-floor list.
  EXPECT_EQ(screen->previewDialog()->tabs()->tabText(0), QString::fromUtf8("Tabela 903"));
}

TEST_F(MarginFloorOnTheScreen, AFloorThatDoesNotReadIsSaidAndTheWorksheetStillLoads) {
  // "9=20" uses '=' where the pairs need ':', so it cannot be read; one message names the
  // variable, no floor applies, and load() still finds three rows.
  qputenv("PRECIFICACAO_MARGEM_MINIMA", "9=20");
  load();
  ASSERT_EQ(ui.texts().size(), 1u);
  EXPECT_NE(ui.texts().front().find("PRECIFICACAO_MARGEM_MINIMA"), std::string::npos) << ui.texts().front();
  EXPECT_FALSE(floorLabel()->isVisible());
}

}  // namespace
}  // namespace pricing

int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
