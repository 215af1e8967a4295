// "Aplicar Preços" at its edges as a user meets them: clicked before any
// worksheet was loaded it shows nothing, and rows the user ticked and then
// filtered out of the grid through a column header are not applied. What was
// committed is read from a second connection on the same database file.
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dataaccess/mem_table.h"
#include "forms/num_edit.h"
#include "pricing/price_application.h"
#include "pricing/pricing_screen.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_grouping.h"
#include "pricing/worksheet_grid_header.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using testing::committed;

// Each test builds its own screen on the session's connection. The search dialog is stubbed to
// return nothing, so no lookup dialog opens during the test.
class PricingScreenApplyEdges : public ::testing::Test {
 protected:
  PricingScreenApplyEdges() : screen(std::make_unique<TF_PrecificacaoProdutos>(database.connection())) {
    screen->setSearchDialog([](const std::string&) { return std::nullopt; });
  }
  // The database file outlives each test, so this puts back the three reference prices (7.5, 10,
  // 4), clears the history and adjustment rows and drops the items written into table 930004. The
  // next test then starts from the same data.
  ~PricingScreenApplyEdges() override {
    database.raw("DELETE FROM zepra_ven__hist_precificacao_prod; DELETE FROM zepra_ven__historico_precificacao;"
                 "DELETE FROM zepra_ven__ajuste_preco_item; DELETE FROM zepra_ven__ajuste_preco;"
                 "UPDATE zepra_ven__item_preco SET preco = 7.5 WHERE sequencial_item_preco = 940001;"
                 "UPDATE zepra_ven__item_preco SET preco = 10 WHERE sequencial_item_preco = 940002;"
                 "UPDATE zepra_ven__item_preco SET preco = 4 WHERE sequencial_item_preco = 940003;"
                 "DELETE FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930004;");
  }

  void show() {
    screen->show();
    screen->activateWindow();
    // Waits for the window to become active so that the key and mouse clicks that follow reach its
    // widgets.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }
  void typeInto(QWidget* field, const char* text) {
    field->setFocus();
    // Ctrl+A selects the field's current text so the typed text replaces it; Tab then moves focus
    // on, as a user leaving the field would.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
  }
  // Chooses value in the filter menu behind the header of the field's column.
  // The column's funnel, then the value typed into the filter's search box and Enter.
  void filterBy(std::string_view field, const QString& value) {
    auto* header = static_cast<WorksheetHeaderView*>(screen->grdPlanilha->view(WorksheetGrid::Pane::Left)->header());
    // Header sections follow the grouping model's columns, so the field's column index is mapped
    // to its group column before the funnel's rectangle is looked up.
    const int section = WorksheetGroupModel::toGroupColumn(columnIndexByField(field));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->filterButtonRect(section).center());
    // The funnel click must have opened the filter popup with its named search box, or the test
    // stops here.
    QWidget* popup = screen->grdPlanilha->filterPopup();
    ASSERT_NE(popup, nullptr);
    auto* search = popup->findChild<QLineEdit*>("filterSearch");
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(search, value);
    QTest::keyClick(search, Qt::Key_Return);
  }
  // The three reference-table items in item order, read through the second connection, so only
  // committed prices count.
  std::string referencePrices() const {
    return committed("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 930001 "
                     "AND sequencial_item_preco <= 940003 ORDER BY sequencial_item_preco");
  }

  testing::ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
};

// No Localizar click, so no worksheet is loaded. The ready yes answer would let an apply go
// through, yet no text at all is shown and no history header is committed.
TEST_F(PricingScreenApplyEdges, BeforeAnyWorksheetWasLoadedTheButtonShowsNothing) {
  show();
  typeInto(screen->edtAlmoxarifado, "90");
  typeInto(screen->edtNumeroTabela, "900");
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);
  EXPECT_TRUE(ui.texts().empty()) << ui.texts().front();
  EXPECT_EQ(committed("SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
}

// All three rows are ticked and a 100 % margin applied, then the header filter leaves only the row
// measured in KG visible. Only 940001 is applied (7.5 to 15) and gets a history product row, while
// 10 and 4 stay unchanged.
TEST_F(PricingScreenApplyEdges, TickedRowsFilteredOutThroughAHeaderAreNotApplied) {
  show();
  typeInto(screen->edtAlmoxarifado, "90");
  typeInto(screen->edtNumeroTabela, "900");
  screen->cbBaseCalculo->setCurrentIndex(0);
  QTest::mouseClick(screen->btnLocaliza, Qt::LeftButton);
  ASSERT_EQ(screen->grdPlanilha->filteredRecords().size(), 3u);
  QTest::mouseClick(screen->pnlSelecaoRomaneios->b_SelecionarTodos(), Qt::LeftButton);
  typeInto(screen->edtMargem, "100");
  QTest::mouseClick(screen->btnAplicarMargem, Qt::LeftButton);
  QTest::mouseClick(screen->btnRecalcularMargem, Qt::LeftButton);

  filterBy(fields::CODIGO_UNIDADE_MEDIDA, QStringLiteral("KG"));  // the cheese alone
  ASSERT_EQ(screen->grdPlanilha->filteredRecords().size(), 1u);
  ui.yesNoAnswers = {true};
  QTest::mouseClick(screen->btnAplicarPrecos, Qt::LeftButton);

  ASSERT_FALSE(ui.texts().empty());
  EXPECT_EQ(ui.texts().back(), kTextoAtualizacaoConcluida);
  EXPECT_EQ(referencePrices(), "15; 10; 4");
  EXPECT_EQ(committed("SELECT sequencial_item_preco FROM zepra_ven__hist_precificacao_prod"), "940001");
}

}  // namespace
}  // namespace pricing

int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
