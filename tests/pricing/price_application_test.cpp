// Applying the worksheet's adjusted prices on a database of its own: the
// refusals and their order, what one application writes to the reference
// items, the history and the dependent tables, and what a failure halfway
// leaves behind. Committed rows are read through a second connection.
#include "pricing/price_application.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "formula/workbook.h"
#include "oracompat/connection.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/margin_rules.h"
#include "pricing/price_formula_loading.h"
#include "pricing/pricing_history.h"
#include "pricing/worksheet_fields.h"
#include "session/scripted_user_interface.h"
#include "session/shared_routines.h"
#include "support/worksheet_rows.h"
#include "support/write_database.h"

namespace {

using namespace pricing::fields;
using pricing::ApplyOutcome;
using pricing::testing::kReferenceTable;
using pricing::testing::RowValues;
using pricing::testing::WriteDatabase;

// Lists every record index from 0 to recordCount()-1 in stored order, standing for a grid whose
// filter hides nothing; an empty table gives an empty list.
std::vector<int> allRecords(const dataaccess::DataSet& table) {
  std::vector<int> records(static_cast<std::size_t>(table.recordCount()));
  std::iota(records.begin(), records.end(), 0);
  return records;
}

// A grid row for an item with its selection mark (1 selected, 0 not) and an adjusted price held as
// a Value, so that a case can pass Null for an empty cell.
RowValues row(double item, double selected, dataaccess::Value adjusted) {
  return {{SEQUENCIAL_ITEM_PRECO, item}, {SELECIONA, selected}, {AJUSTADO, std::move(adjusted)}};
}

class PriceApplicationTest : public testing::Test {
 protected:
  // The driver defaults to the embedded one, and PriceApplicationOnDriver passes each driver
  // through here. Members are built in declaration order, so m_pass receives a live connection,
  // workbook and user interface.
  explicit PriceApplicationTest(pricing::testing::WriteDriver driver = pricing::testing::WriteDriver::Embedded)
      : m_format({',', '.', "dd/mm/yyyy"}),
        m_database(driver),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}) {
    // Reference items 830001..830003 priced 10, 20, 30; the first child has the first product.
    for (int index = 1; index <= 3; ++index) {
      m_database.item(830000 + index, 820000 + index, kReferenceTable, std::to_string(index * 10));
    }
    // 840001 sits in the first dependent table on product 820001, so applying item 830001 gives
    // the pass a child to reprice.
    m_database.item(840001, 820001, pricing::testing::kChildOne, "1");
    // These screen values pass the formula check and make the messages name the table as "800 -
    // REFERENCIA".
    m_screen.vFormulaValida = true;
    m_screen.vSequencialTabelaPreco = kReferenceTable;
    m_screen.numeroTabelaText = "800";
    m_screen.tabelaPrecoCaption = "REFERENCIA";
    m_screen.baseCalculoText = "CMP";
  }

  ApplyOutcome click(dataaccess::MemTable& worksheet, const std::vector<int>& records) {
    return pricing::btnAplicarPrecosClick(m_database.connection(), worksheet, records, m_screen, m_pass, m_margins,
                                          m_userInterface);
  }
  // Applies with every record visible, in stored order.
  ApplyOutcome click(dataaccess::MemTable& worksheet) { return click(worksheet, allRecords(worksheet)); }
  // One history header per line, as "id, table, user, date, flag"; an empty string means no header
  // was written.
  std::string headers() const {
    return m_database.text(
        "SELECT id_historico_precificacao, sequencial_tabela_preco, usuario, data, atualizou_tabela_filha "
        "FROM zepra_ven__historico_precificacao ORDER BY 1");
  }
  // Reference table prices in item order, "10; 20; 30" until something is applied.
  std::string referencePrices() const {
    return m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 810001 "
                           "ORDER BY sequencial_item_preco");
  }

  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  pricing::DependentTablePass m_pass;
  pricing::WorksheetMargins m_margins;
  pricing::ApplyScreenValues m_screen;
};

// One refusal case: the formula mark, the grid rows, the filter, the expected outcome and the
// single message expected.
struct RefusalCase {
  const char* name;
  bool formulaValida;
  std::vector<RowValues> rows;
  std::vector<int> filtered;  // empty: every record
  ApplyOutcome outcome;
  const char* message;  // the warning shown; empty: the question was asked (and declined)
};

class ApplyRefusals : public PriceApplicationTest, public testing::WithParamInterface<RefusalCase> {};

// No answers are queued, so a case that passes every check reaches the question and is declined;
// either way nothing may be written.
TEST_P(ApplyRefusals, RefuseInOrderAndWriteNothing) {
  const RefusalCase& refusal = GetParam();
  m_screen.vFormulaValida = refusal.formulaValida;
  auto worksheet = pricing::testing::makeWorksheet(refusal.rows);
  // An empty filter list in a case stands for all records.
  const auto records = refusal.filtered.empty() ? allRecords(*worksheet) : refusal.filtered;
  EXPECT_EQ(click(*worksheet, records), refusal.outcome);
  // Exactly one message is expected: the checks stop at the first one that fails, so a later
  // refusal must not add a second warning.
  ASSERT_EQ(m_userInterface.shown.size(), 1u);
  if (*refusal.message != '\0') {
    EXPECT_EQ(m_userInterface.shown[0].text, refusal.message);
    EXPECT_EQ(m_userInterface.shown[0].icon, session::MessageIcon::Warning);
  } else {
    EXPECT_EQ(m_userInterface.shown[0].kind, session::ScriptedUserInterface::Shown::Kind::Question);
  }
  EXPECT_EQ(headers(), "");
  EXPECT_EQ(referencePrices(), "10; 20; 30");
}

// The cases follow the check order. The formula mark is checked before the selection. Selection
// counts only records the filter shows. Adjusted prices are judged after rounding to four places,
// so 0.00004 becomes 0 and is refused, while 0.00005 becomes 0.0001 and passes. A zero on any
// visible selected record refuses the application even when another record of the same item is
// positive. A hidden zero is not checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyRefusals,
    testing::Values(
        RefusalCase{"FormulaFirstEvenWithoutSelection", false, {row(830001, 0, 15.0)}, {},
                    ApplyOutcome::FormulaInvalid,
                    "A tabela selecionada contém erros nas fórmulas.\rVerifique as fórmulas da Tabela \"800 - "
                    "REFERENCIA\"."},
        RefusalCase{"NoSelection", true, {row(830001, 0, 15.0)}, {}, ApplyOutcome::NothingSelected,
                    pricing::kTextoNaoHaSelecionados},
        RefusalCase{"SelectedRowHiddenByTheFilter", true, {row(830001, 0, 15.0), row(830002, 1, 15.0)}, {0},
                    ApplyOutcome::NothingSelected, pricing::kTextoNaoHaSelecionados},
        RefusalCase{"AdjustedZero", true, {row(830001, 1, 15.0), row(830002, 1, 0.0)}, {},
                    ApplyOutcome::AdjustedNotPositive, pricing::kTextoAjustadoMaiorQueZero},
        RefusalCase{"AdjustedEmpty", true, {row(830001, 1, dataaccess::Null{})}, {},
                    ApplyOutcome::AdjustedNotPositive, pricing::kTextoAjustadoMaiorQueZero},
        RefusalCase{"AdjustedNegative", true, {row(830001, 1, -1.0)}, {}, ApplyOutcome::AdjustedNotPositive,
                    pricing::kTextoAjustadoMaiorQueZero},
        RefusalCase{"AdjustedRoundsToZeroAtFourPlaces", true, {row(830001, 1, 15.0), row(830002, 1, 0.00004)}, {},
                    ApplyOutcome::AdjustedNotPositive, pricing::kTextoAjustadoMaiorQueZero},
        RefusalCase{"AdjustedRoundingUpToTheSmallestPriceIsKept", true, {row(830001, 1, 0.00005)}, {},
                    ApplyOutcome::Declined, ""},
        RefusalCase{"ZeroOfARecordSharingItsKeyWithAPositiveOne", true,
                    {row(830001, 1, 11.0), row(830001, 1, 0.0)}, {}, ApplyOutcome::AdjustedNotPositive,
                    pricing::kTextoAjustadoMaiorQueZero},
        RefusalCase{"HiddenZeroIsIgnoredAndNoWritesNothing", true, {row(830001, 1, 15.0), row(830002, 1, 0.0)},
                    {0}, ApplyOutcome::Declined, ""}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// No answer is queued, so the question is declined; only its text, which names the table as "800 -
// REFERENCIA", is checked.
TEST_F(PriceApplicationTest, ConfirmationNamesTheTable) {
  auto worksheet = pricing::testing::makeWorksheet({row(830001, 1, 15.0)});
  click(*worksheet);
  EXPECT_EQ(m_userInterface.shown.at(0).text,
            "Confirma a atualização do Preço Ajustado dos Produtos selecionados na Tabela \"800 - REFERENCIA\" e "
            "tabelas filhas?");
}

// History rows follow the order of the records list {2, 0, 1}, not the items' order: ordering by
// the history key gives 830003, 830001, 830002.
TEST_F(PriceApplicationTest, ProductsAreWrittenInTheGridsOrderNotTheTables) {
  auto worksheet = pricing::testing::makeWorksheet(
      {row(830001, 1, 11.0), row(830002, 1, 22.0), row(830003, 1, 33.0)});
  m_userInterface.yesNoAnswers = {true};
  // The grid shows the third row first, then the first, then the second.
  ASSERT_EQ(click(*worksheet, {2, 0, 1}), ApplyOutcome::Applied);
  EXPECT_EQ(m_database.text("SELECT sequencial_item_preco FROM zepra_ven__hist_precificacao_prod "
                            "ORDER BY hist_precificacao_prod"),
            "830003; 830001; 830002");
}

// The main path on each driver: the Oracle driver sends the same statements
// and blocks through the client library.
class PriceApplicationOnDriver : public PriceApplicationTest,
                                 public testing::WithParamInterface<pricing::testing::WriteDriver> {
 protected:
  // GetParam() is usable in the constructor and chooses the driver the fixture's database uses.
  PriceApplicationOnDriver() : PriceApplicationTest(GetParam()) {}
};

// The lambda names each instantiation after its driver.
INSTANTIATE_TEST_SUITE_P(Drivers, PriceApplicationOnDriver,
                         testing::Values(pricing::testing::WriteDriver::Embedded,
                                         pricing::testing::WriteDriver::Oracle),
                         [](const testing::TestParamInfo<pricing::testing::WriteDriver>& info) {
                           return info.param == pricing::testing::WriteDriver::Oracle ? "Oracle" : "Embedded";
                         });

// Record 1 is not selected, so 830002 keeps 20; the grid sits on record 2 before the click and
// must be back there afterwards.
TEST_P(PriceApplicationOnDriver, WritesItemsHistoryAndDependentsAndReturnsToTheRecord) {
  auto worksheet = pricing::testing::makeWorksheet(
      {row(830001, 1, 15.123456), row(830002, 0, 99.0), row(830003, 1, 31.0)});
  worksheet->setRecNo(2);
  m_margins.setAlteracao(true);
  m_userInterface.yesNoAnswers = {true};

  EXPECT_EQ(click(*worksheet), ApplyOutcome::Applied);

  EXPECT_EQ(m_userInterface.texts().back(), pricing::kTextoAtualizacaoConcluida);
  EXPECT_GT(m_userInterface.busyPushes, 0) << "the busy cursor while writing";
  // Every busy cursor pushed while writing was popped again.
  EXPECT_EQ(m_userInterface.busyDepth, 0);
  // A successful application clears the margin change flag.
  EXPECT_FALSE(m_margins.Alteracao());
  EXPECT_EQ(worksheet->recNo(), 2);
  EXPECT_FALSE(worksheet->controlsDisabled());
  // The item price is rounded to four places (15.123456 becomes 15.1235), while the product
  // history below keeps the adjusted value as entered.
  EXPECT_EQ(referencePrices(), "15.1235; 20; 31");
  // One header for the whole application; its last column is 1 because a dependent table was
  // repriced.
  EXPECT_EQ(headers(), "1, 810001, DEMO, 45366.4375, 1");
  // Both applied products share header 1, with one history row each.
  EXPECT_EQ(m_database.text("SELECT id_historico_precificacao, sequencial_item_preco, preco_anterior, tipo_base, "
                            "base_calculo, margem, preco_calculado, preco_ajustado "
                            "FROM zepra_ven__hist_precificacao_prod ORDER BY hist_precificacao_prod"),
            "1, 830001, 12, CMP, 10, 20, 12, 15.123456; 1, 830003, 12, CMP, 10, 20, 12, 31");
  // The child follows the new reference price (preco_base*2 of the rounded price).
  EXPECT_EQ(m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_item_preco = 840001"),
            "30.247");
}

// The screen's table is the grandchild, which no table is based on, so no dependent table is
// updated.
TEST_F(PriceApplicationTest, ApplyingTwiceRecordsTheLoadedPreviousPriceAndNoChildLeavesTheFlag) {
  m_screen.vSequencialTabelaPreco = pricing::testing::kGrandchild;  // nothing is based on it
  m_database.item(850001, 820001, pricing::testing::kGrandchild, "4");
  // The row carries PRECO_ANTERIOR 4, the price loaded with the worksheet.
  auto worksheet = pricing::testing::makeWorksheet({{{SEQUENCIAL_ITEM_PRECO, 850001.0}, {SELECIONA, 1.0},
                                                     {AJUSTADO, 5.0}, {PRECO_ANTERIOR, dataaccess::Decimal::fromInteger(4)}}});
  // One yes answer for each click.
  m_userInterface.yesNoAnswers = {true, true};
  EXPECT_EQ(click(*worksheet), ApplyOutcome::Applied);
  EXPECT_EQ(click(*worksheet), ApplyOutcome::Applied);
  // Each application writes its own header, and both have the dependent flag 0.
  EXPECT_EQ(m_database.text("SELECT atualizou_tabela_filha FROM zepra_ven__historico_precificacao"), "0; 0");
  // The second application still records 4, the previous price loaded with the worksheet, and not
  // the 5 that the first application wrote.
  EXPECT_EQ(m_database.text("SELECT preco_anterior FROM zepra_ven__hist_precificacao_prod"), "4; 4");
  EXPECT_EQ(m_userInterface.texts().back(), pricing::kTextoAtualizacaoConcluida);
}

TEST_F(PriceApplicationTest, ASequenceFailingHalfwayLeavesAnUndoablePartialApplication) {
  auto worksheet = pricing::testing::makeWorksheet(
      {row(830001, 1, 11.0), row(830002, 1, 21.0), row(830003, 1, 31.0), row(830001, 1, 41.0)});
  // Record 3 is current before the click; that fourth row repeats item 830001 with 41.
  worksheet->setRecNo(3);
  m_margins.setAlteracao(true);
  m_userInterface.yesNoAnswers = {true};
  // The fourth NEXTVAL of the product history sequence fails, so the first three products are
  // written and the fourth is not.
  m_database.embedded().injectFault("SQ_HIST_PRECIFICACAO_PROD.NEXTVAL", 4,
                                    oracompat::Error(2289, "ORA-02289: sequence does not exist"));

  // The failure reaches the caller as session::SequenceError.
  EXPECT_THROW(click(*worksheet), session::SequenceError);

  // Even after the throw, the grid is back on its record, the busy cursor is popped and the
  // controls are enabled again.
  EXPECT_EQ(worksheet->recNo(), 3);
  EXPECT_EQ(m_userInterface.busyDepth, 0) << "the busy cursor goes with the error";
  EXPECT_FALSE(worksheet->controlsDisabled());
  // The margin change flag stays set because the application did not finish.
  EXPECT_TRUE(m_margins.Alteracao());
  EXPECT_EQ(m_userInterface.texts().size(), 1u);  // the question only
  // The header written before the failure stays, with the dependent flag 0.
  EXPECT_EQ(headers(), "1, 810001, DEMO, 45366.4375, 0");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__hist_precificacao_prod"), "3");
  // 830001 holds 11 from the first row; the fourth row's 41 never reached it.
  EXPECT_EQ(referencePrices(), "11; 21; 31");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");  // no pass

  // The partial application can be undone through the pricing history: search today's headers,
  // mark the one found and confirm.
  pricing::PricingHistory history(m_database.connection());
  ASSERT_TRUE(history.search(pricing::testing::kWriteToday, pricing::testing::kWriteToday, m_userInterface));
  // Marks the header row as selected by editing its SELECIONA field and posting the change.
  history.Q_Historico().edit();
  history.Q_Historico().fieldByName("SELECIONA").setAsString("1");
  history.Q_Historico().post();
  // Yes to the undo question.
  m_userInterface.yesNoAnswers = {true};
  EXPECT_EQ(history.btnDesfazerAtualizacaoClick(allRecords(history.Q_Historico()), m_pass, m_userInterface, {}),
            pricing::UndoOutcome::Undone);
  // Previous prices as the worksheet loaded them.
  EXPECT_EQ(referencePrices(), "12; 12; 12");
  // Undoing also removes the header.
  EXPECT_EQ(headers(), "");
}

// The second history insert fails, so the first product's price and history row stay written,
// while the second item keeps 20.
TEST_F(PriceApplicationTest, AFailingProductBlockKeepsTheProductsBeforeIt) {
  auto worksheet = pricing::testing::makeWorksheet({row(830001, 1, 11.0), row(830002, 1, 21.0)});
  m_userInterface.yesNoAnswers = {true};
  m_database.embedded().injectFault("INSERT INTO ZEPRA_VEN.HIST_PRECIFICACAO_PROD", 2,
                                    oracompat::Error(1, "ORA-00001: unique constraint violated"));
  EXPECT_THROW(click(*worksheet), std::exception);
  EXPECT_EQ(referencePrices(), "11; 20; 30");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__hist_precificacao_prod"), "1");
}

}  // namespace
