// The pricing screen as a widget, offscreen, against the development
// database: what showing it sets up, the warehouse and table fields with
// their searches and F3, and "&Localiza" loading the worksheet with its
// checks, its question, the frozen grid and a failing statement.
#include "pricing/pricing_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "forms/date_edit.h"
#include "forms/num_edit.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_bar.h"
#include "pricing/worksheet_loader.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

// Fixture for one screen on one session company (default "9"). The search dialog is replaced by a
// lambda that records each statement it is given and returns searchAnswer; an empty optional plays
// a cancelled search. Members are destroyed in reverse order, so the screen goes before the
// scripted user interface and the database session it uses.
class PricingScreenTest : public ::testing::Test {
 protected:
  explicit PricingScreenTest(const std::string& company = "9") : database(company) {
    screen = std::make_unique<TF_PrecificacaoProdutos>(database.connection());
    // The lambda captures this and reads searchAnswer on each call, so a test only has to set
    // searchAnswer before pressing F3 or clicking a search button.
    screen->setSearchDialog([this](const std::string& statement) {
      searches.push_back(statement);
      std::optional<double> answer = searchAnswer;
      return answer;
    });
  }

  // Shown and active, so that focus changes run the exit handlers.
  void show() {
    screen->show();
    screen->activateWindow();
    // A failed ASSERT here ends only this helper, not the calling test, so a test that needs the
    // active window may go on and report more failures.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
  }

  // The fields filled and left as the user would, without focus changes.
  void choose(const std::string& warehouse, const std::string& table) {
    screen->edtAlmoxarifado->setText(QString::fromStdString(warehouse));
    // The exit handlers are called directly because setText moves no focus. Filling the warehouse
    // first matters: the table search statement is built for the warehouse's company (9 for
    // warehouse 90).
    screen->edtAlmoxarifadoExit();
    screen->edtNumeroTabela->setText(QString::fromStdString(table));
    screen->edtNumeroTabelaExit();
  }

  // Product codes of every worksheet record, in storage order rather than the grid's view order.
  // std::get throws std::bad_variant_access if a code is not held as a double.
  std::vector<double> worksheetCodes() const {
    std::vector<double> codes;
    dataaccess::MemTable& planilha = screen->MemPlanilha();
    for (int record = 0; record < planilha.recordCount(); ++record) {
      codes.push_back(std::get<double>(planilha.valueAt(record, planilha.fieldByName(fields::CODIGO_PRODUTO).index())));
    }
    return codes;
  }

  // Declared first, so the session exists before the screen that the constructor body builds on
  // its connection.
  testing::ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  std::unique_ptr<TF_PrecificacaoProdutos> screen;
  std::vector<std::string> searches;
  // Returned by the scripted search dialog; reset() makes the next search behave as cancelled.
  std::optional<double> searchAnswer;
};

// Before showing, every setting the test checks is pushed away from its default: the history tab,
// Alteracao true, grouping index 1 and LinhaProduto. The expectations then prove that show puts
// each one back.
TEST_F(PricingScreenTest, ShowingSetsUpTheWorksheetTab) {
  screen->pcPrincipal->setCurrentWidget(screen->tbsHistorico);
  screen->margins().setAlteracao(true);
  screen->cbAgrupamento->setCurrentIndex(1);
  screen->grdPlanilha->setAgrupamento(Agrupamento::LinhaProduto);
  show();

  EXPECT_EQ(screen->windowTitle(), QString::fromUtf8("Precificação Produtos"));
  EXPECT_TRUE(screen->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(screen->pcPrincipal->currentWidget(), screen->tbsPlanilha);
  EXPECT_EQ(screen->pcPrincipal->tabText(0), QString::fromUtf8("  Planilha de Precificação  "));
  EXPECT_EQ(screen->pcPrincipal->tabText(1), QString::fromUtf8("  Histórico  "));
  EXPECT_EQ(screen->Data->text(), "15/03/2024") << "the server's date, not the computer's";
  EXPECT_EQ(screen->DataFinal->text(), "15/03/2024");
  EXPECT_FALSE(screen->Alteracao());
  EXPECT_FALSE(screen->vFormulaValida());
  EXPECT_EQ(screen->grdPlanilha->agrupamento(), Agrupamento::FamiliaGrupo);
  EXPECT_EQ(screen->cbBaseCalculo->currentText(), QString::fromUtf8("Última Entrada"));
  EXPECT_EQ(screen->edtMedia->value(), 3);
  EXPECT_EQ(screen->lblTabelaPreco->text(), QString::fromUtf8(kTextoNenhum));

  // Streaming the object name makes a failure say which toolbar widget stayed visible.
  for (QWidget* hidden : std::initializer_list<QWidget*>{screen->btnNovo, screen->btnAltera, screen->btnExclui,
                                                         screen->btnFiltro, screen->btnImprime,
                                                         screen->Template_Separator2, screen->btnPesquisa}) {
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  }
  EXPECT_TRUE(screen->btnLocaliza->isVisible());
  EXPECT_TRUE(screen->btnSair->isVisible());
  // Showing the screen must raise no message at all.
  EXPECT_TRUE(ui.texts().empty());

  // The selection panel follows the current tab, so switching to the history tab afterwards must
  // turn it off.
  EXPECT_TRUE(screen->pnlSelecaoRomaneios->worksheetTabActive());
  screen->pcPrincipal->setCurrentWidget(screen->tbsHistorico);
  EXPECT_FALSE(screen->pnlSelecaoRomaneios->worksheetTabActive()) << "the selection buttons follow the tab";
}

// Expected state after show for one session company. The company string is handed to the fixture's
// constructor. focused is the object name of the widget expected to hold the focus.
struct DefaultWarehouseCase {
  const char* label;
  std::string company;
  double warehouse;  // the field's value (an empty field may show 0 while focused)
  QString description;
  double warehouseCompany;
  const char* focused;
};

class DefaultWarehouse : public PricingScreenTest, public ::testing::WithParamInterface<DefaultWarehouseCase> {
 protected:
  // GetParam is usable in the constructor of a parameterized fixture, so the screen is built for
  // the case's company.
  DefaultWarehouse() : PricingScreenTest(GetParam().company) {}
};

TEST_P(DefaultWarehouse, FilledFromTheSessionsCompanyWithTheFirstFocus) {
  const DefaultWarehouseCase& expected = GetParam();
  show();
  EXPECT_EQ(numericFieldValue(screen->edtAlmoxarifado->text().toStdString()), expected.warehouse);
  EXPECT_EQ(screen->lblDescAlmoxarifado->text(), expected.description);
  EXPECT_EQ(screen->vEmpresaAlmoxarifado(), expected.warehouseCompany);
  ASSERT_NE(screen->focusWidget(), nullptr);
  EXPECT_EQ(screen->focusWidget()->objectName().toStdString(), expected.focused);
}

// Companies 9 and 1 have a default warehouse, so focus goes on to the table field. Company 4 and
// an empty company leave the warehouse at 0 with no description, and focus stays on the warehouse
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultWarehouse,
    ::testing::Values(
        DefaultWarehouseCase{"Company9", "9", 90, QString::fromUtf8("Depósito Fixture"), 9, "edtNumeroTabela"},
        DefaultWarehouseCase{"Company1", "1", 1, QString::fromUtf8("CD Principal"), 1, "edtNumeroTabela"},
        DefaultWarehouseCase{"CompanyWithoutDefault", "4", 0, QString::fromUtf8(kTextoNenhum), 0,
                             "edtAlmoxarifado"},
        DefaultWarehouseCase{"NoCompany", "", 0, QString::fromUtf8(kTextoNenhum), 0, "edtAlmoxarifado"}),
    [](const ::testing::TestParamInfo<DefaultWarehouseCase>& info) { return std::string(info.param.label); });

// Here the exit handlers run through real focus changes. Unknown warehouse 77 gives a single
// not-found message, clears the description and keeps the focus there. The valid pair 90 and 900
// then fills the table's label and sequential, and marks the formula valid.
TEST_F(PricingScreenTest, LeavingTheFieldsRunsTheirChecks) {
  show();
  screen->edtAlmoxarifado->setFocus();
  screen->edtAlmoxarifado->setText("77");
  screen->edtNumeroTabela->setFocus();
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoAlmoxarifadoNaoEncontrado});
  EXPECT_EQ(screen->lblDescAlmoxarifado->text(), QString());
  EXPECT_EQ(screen->focusWidget(), screen->edtAlmoxarifado);

  screen->edtAlmoxarifado->setText("90");
  screen->edtNumeroTabela->setFocus();
  screen->edtNumeroTabela->setText("900");
  screen->cbBaseCalculo->setFocus();
  EXPECT_EQ(screen->lblTabelaPreco->text(), QString::fromUtf8("TABELA FIXTURE"));
  EXPECT_EQ(screen->vSequencialTabelaPreco(), 930001);
  EXPECT_TRUE(screen->vFormulaValida());
}

// Searches are counted across the test. The first searches warehouses; the second searches the
// tables of warehouse 90's company 9; the third, a cancelled button search, is still recorded but
// must leave the field and the sequential untouched.
TEST_F(PricingScreenTest, F3AndTheButtonsOpenTheSearches) {
  show();
  screen->edtAlmoxarifado->setText("");
  screen->edtAlmoxarifado->setFocus();
  searchAnswer = 1;
  QTest::keyClick(screen->edtAlmoxarifado, Qt::Key_F3);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_EQ(searches[0], ReferenceSelection::warehouseSearchStatement());
  EXPECT_EQ(screen->edtAlmoxarifado->text(), "1");
  EXPECT_EQ(screen->lblDescAlmoxarifado->text(), QString::fromUtf8("CD Principal"));

  choose("90", "0");
  searchAnswer = 900;
  QTest::keyClick(screen->edtNumeroTabela, Qt::Key_F3);
  ASSERT_EQ(searches.size(), 2u);
  EXPECT_EQ(searches[1], ReferenceSelection::priceTableSearchStatement(9));
  EXPECT_EQ(screen->edtNumeroTabela->text(), "900");
  EXPECT_EQ(screen->vSequencialTabelaPreco(), 930001);

  searchAnswer.reset();
  screen->btnPesquisaNumeroTabela->click();
  EXPECT_EQ(searches.size(), 3u);
  EXPECT_EQ(screen->edtNumeroTabela->text(), "900") << "a cancelled search changes nothing";
  EXPECT_EQ(screen->vSequencialTabelaPreco(), 930001);
  EXPECT_TRUE(ui.texts().empty());
}

// The after-post hook runs once for each record copied into the worksheet. Three posts, each
// seeing the wait text, show that the grid stayed frozen for the whole copy and was released
// afterwards.
TEST_F(PricingScreenTest, LocalizaLoadsTheWorksheetWithTheGridFrozen) {
  show();
  choose("90", "900");
  std::vector<QString> overlayWhileCopying;
  screen->MemPlanilha().setAfterPost(
      [&](dataaccess::DataSet&) { overlayWhileCopying.push_back(screen->grdPlanilha->overlayText()); });

  screen->btnLocaliza->click();

  // The streamed front() is evaluated only when the expectation fails, that is only when the list
  // is not empty.
  EXPECT_TRUE(ui.texts().empty()) << ui.texts().front();
  EXPECT_EQ(worksheetCodes(), (std::vector<double>{990001, 990002, 990003}));
  EXPECT_EQ(overlayWhileCopying, std::vector<QString>(3, QString::fromUtf8(kTextoAguarde)));
  EXPECT_FALSE(screen->grdPlanilha->isUpdating());
  EXPECT_NE(screen->grdPlanilha->overlayText(), QString::fromUtf8(kTextoAguarde));
  EXPECT_EQ(screen->grdPlanilha->filteredRecords().size(), 3u);
  EXPECT_TRUE(screen->MainTable->active());
  EXPECT_FALSE(screen->Alteracao());
}

// A load that must be refused: the field texts set before the click, the single message expected
// and the object name of the field that should get the focus.
struct RefusalCase {
  const char* label;
  std::string warehouse;
  std::string table;
  const char* message;
  const char* focused;
};

class LoadRefusal : public PricingScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

// A worksheet is loaded first, so the final check proves that a refusal leaves it untouched. Focus
// is parked on edtMedia so that the focus check proves the click moved it. setText without a focus
// change keeps the exit handlers from reacting to the blanked field.
TEST_P(LoadRefusal, LeavesTheWorksheetAndFocusesTheField) {
  const RefusalCase& testCase = GetParam();
  show();
  choose("90", "900");
  screen->btnLocaliza->click();
  ASSERT_EQ(worksheetCodes().size(), 3u);
  screen->edtMedia->setFocus();
  screen->edtAlmoxarifado->setText(QString::fromStdString(testCase.warehouse));
  screen->edtNumeroTabela->setText(QString::fromStdString(testCase.table));
  // Drops the messages from the first load, so only the refusal is compared.
  ui.shown.clear();

  screen->btnLocalizaClick();
  EXPECT_EQ(ui.texts(), std::vector<std::string>{testCase.message});
  EXPECT_EQ(screen->focusWidget()->objectName().toStdString(), testCase.focused);
  EXPECT_EQ(worksheetCodes().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadRefusal,
                         ::testing::Values(RefusalCase{"NoWarehouse", "", "900", kTextoAlmoxarifadoNaoInformado,
                                                       "edtAlmoxarifado"},
                                           RefusalCase{"NoTable", "90", "0", kTextoTabelaNaoInformada,
                                                       "edtNumeroTabela"}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.label); });

// The first record's adjusted price is set to 99 by hand and Alteracao is raised. "No" to the
// clear-adjustments question must keep 99. "Yes" reloads the rows, bringing the stored 7.5 back
// and clearing Alteracao.
TEST_F(PricingScreenTest, ChangedWorksheetIsKeptOnNoAndReloadedOnYes) {
  show();
  choose("90", "900");
  screen->btnLocalizaClick();
  dataaccess::MemTable& planilha = screen->MemPlanilha();
  planilha.first();
  planilha.edit();
  planilha.fieldByName(fields::AJUSTADO).setAsFloat(99);
  planilha.post();
  screen->margins().setAlteracao(true);

  // One scripted answer for the one question this click asks.
  ui.yesNoAnswers = {false};
  screen->btnLocalizaClick();
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoLimparAjustes});
  planilha.first();
  EXPECT_EQ(planilha.fieldByName(fields::AJUSTADO).asFloat(), 99);
  EXPECT_TRUE(screen->Alteracao());

  ui.yesNoAnswers = {true};
  screen->btnLocalizaClick();
  planilha.first();
  EXPECT_EQ(worksheetCodes().size(), 3u);
  EXPECT_NEAR(planilha.fieldByName(fields::AJUSTADO).asFloat(), 7.5, 1e-9) << "loaded again";
  EXPECT_FALSE(screen->Alteracao());
}

TEST_F(PricingScreenTest, FailingStatementIsReportedAndLeavesAnEmptyWorksheet) {
  show();
  choose("90", "900");
  screen->btnLocalizaClick();
  ASSERT_EQ(worksheetCodes().size(), 3u);
  screen->margins().setAlteracao(true);
  ui.yesNoAnswers = {true};
  // Renaming the entry-lot table makes the load statement fail inside the database. The name is
  // restored right after the click, before any ASSERT can end the test, so later tests find the
  // table.
  database.raw("ALTER TABLE zepra_pcp__lote_entrada RENAME TO lote_entrada_fora");

  screen->btnLocalizaClick();
  database.raw("ALTER TABLE lote_entrada_fora RENAME TO zepra_pcp__lote_entrada");

  // Two messages: first the clear-adjustments question answered "yes", then the error, whose text
  // must name the missing table.
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[1].icon, session::MessageIcon::Error);
  EXPECT_NE(ui.shown[1].text.find("lote_entrada"), std::string::npos) << ui.shown[1].text;
  EXPECT_TRUE(worksheetCodes().empty());
  EXPECT_FALSE(screen->grdPlanilha->isUpdating());
  // The failed load empties the worksheet and unfreezes the grid, but the changed flag is kept.
  EXPECT_TRUE(screen->Alteracao()) << "kept when the load fails";
}

}  // namespace
}  // namespace pricing

// Runs the tests through runWidgetTests instead of gtest's default main.
int main(int argc, char** argv) { return pricing::testing::runWidgetTests(argc, argv); }
