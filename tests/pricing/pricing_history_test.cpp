// The history tab's rules on a database of their own: the period search and
// its refusals, the ticked-header count, and the undo with its warnings,
// confirmation, restore block and re-pricing of the dependent tables.
// Committed rows are read through a second connection.
#include "pricing/pricing_history.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "formula/workbook.h"
#include "oracompat/connection.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::UndoOutcome;
using pricing::testing::kChildOne;
using pricing::testing::kReferenceTable;
using pricing::testing::kWriteToday;
using pricing::testing::WriteDatabase;

class PricingHistoryTest : public testing::Test {
 protected:
  // The driver defaults to the embedded database; PricingHistoryOnDriver passes its own parameter
  // here so the same fixture runs on each driver. Members are built in declaration order, so
  // m_pass and m_history receive a connection, user interface and workbook that already exist.
  explicit PricingHistoryTest(pricing::testing::WriteDriver driver = pricing::testing::WriteDriver::Embedded)
      : m_format({',', '.', "dd/mm/yyyy"}),
        m_database(driver),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}),
        m_history(m_database.connection()) {
    // Seed prices that every test starts from: two items on the reference table at 15 and 25 and
    // one on kChildOne at 30, so prices() first reads "830001, 15; 830002, 25; 840001, 30".
    m_database.item(830001, 820001, kReferenceTable, "15");
    m_database.item(830002, 820002, kReferenceTable, "25");
    m_database.item(840001, 820001, kChildOne, "30");
  }

  // An application as the worksheet writes it: header, then one row per item with its previous price.
  void application(int id, double day, const std::vector<std::pair<int, double>>& previous, int childFlag = 0) {
    // Every header here names table 810001. The day is a fractional day number, so kWriteToday +
    // 0.5 falls inside today and kWriteToday - 1 + 0.99 falls late the day before.
    m_database.raw("INSERT INTO zepra_ven__historico_precificacao VALUES (" + std::to_string(id) +
                   ", 810001, 'DEMO', " + std::to_string(day) + ", " + std::to_string(childFlag) + ")");
    // Product row ids start at id * 100 + 1, so application 1 uses 101, 102 and application 2 uses
    // 201. They stay apart while an application has fewer than 100 items, which leaves 199 free
    // for the hand-written row further down.
    int row = id * 100;
    for (const auto& [item, price] : previous) {
      // The price written into each row is the previous price that an undo puts back; the trailing
      // values are the same for every row.
      m_database.raw("INSERT INTO zepra_ven__hist_precificacao_prod VALUES (" + std::to_string(++row) + ", " +
                     std::to_string(id) + ", " + std::to_string(item) + ", " + std::to_string(price) +
                     ", 'CMP', 10, 20, 12, 15)");
    }
  }
  // Both bounds default to today, so only applications dated on kWriteToday are listed.
  bool search(double first = kWriteToday, double last = kWriteToday) {
    return m_history.search(first, last, m_userInterface);
  }
  // Counts every listed header as visible, e.g. two headers give {0, 1}; undo takes this list
  // where the screen passes the grid's filtered records.
  std::vector<int> listed() {
    std::vector<int> records(static_cast<std::size_t>(m_history.Q_Historico().recordCount()));
    std::iota(records.begin(), records.end(), 0);
    return records;
  }
  // Record numbers are zero-based here but setRecNo is one-based, so record 0 is recNo 1;
  // SELECIONA is the field the undo counts as ticked.
  void tick(int record) {
    dataaccess::Query& headers = m_history.Q_Historico();
    headers.setRecNo(record + 1);
    headers.edit();
    headers.fieldByName("SELECIONA").setAsString("1");
    headers.post();
  }
  // Both view actions only count their calls; unlike searchAgain in the edges tests, this one does
  // not search, so Q_Historico keeps its rows after an undo.
  UndoOutcome undo(const std::vector<int>& records) {
    pricing::UndoViewActions view;
    view.collapseAll = [this] { ++m_collapsed; };
    view.searchAgain = [this] { ++m_searchedAgain; };
    return m_history.btnDesfazerAtualizacaoClick(records, m_pass, m_userInterface, view);
  }
  // Every item numbered 800000 or more, in item order, as "item, price; …" text for whole-table
  // comparisons.
  std::string prices() const {
    return m_database.text("SELECT sequencial_item_preco, preco FROM zepra_ven__item_preco WHERE sequencial_item_preco >= 800000 "
                           "ORDER BY 1");
  }

  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  pricing::DependentTablePass m_pass;
  pricing::PricingHistory m_history;
  int m_collapsed = 0;
  int m_searchedAgain = 0;
};

// Application 1 is dated the day before, so the first search lists only 2 and 3. Flags 1 and 2
// both read "Sim", ticks start at 0, and table 810001 shows as number 800. The two products are
// application 2's, since application 3 has none. Widening the period to yesterday adds application
// 1, whose flag 0 reads "Não" and whose product makes three.
TEST_F(PricingHistoryTest, SearchListsTheWholeDaysOfThePeriodWithTheirProducts) {
  application(1, kWriteToday - 1 + 0.99, {{830001, 10}});
  application(2, kWriteToday + 0.5, {{830001, 11}, {830002, 21}}, 1);
  application(3, kWriteToday + 0.75, {});
  m_database.raw("UPDATE zepra_ven__historico_precificacao SET atualizou_tabela_filha = 2 WHERE "
                 "id_historico_precificacao = 3");
  ASSERT_TRUE(search());
  dataaccess::Query& headers = m_history.Q_Historico();
  std::string listed;
  for (headers.first(); !headers.eof(); headers.next()) {
    listed += headers.fieldByName("ID_HISTORICO_PRECIFICACAO").asString() + " " +
              headers.fieldByName("NUMERO_TABELA").asString() + " " +
              headers.fieldByName("ATUALIZOU_TABELA_FILHA_STR").asString() + " " +
              headers.fieldByName("SELECIONA").asString() + "; ";
  }
  EXPECT_EQ(listed, "2 800 Sim 0; 3 800 Sim 0; ");
  EXPECT_EQ(m_history.Q_HistoricoProduto().recordCount(), 2);

  ASSERT_TRUE(search(kWriteToday - 1, kWriteToday));
  EXPECT_EQ(headers.recordCount(), 3);
  headers.first();
  EXPECT_EQ(headers.fieldByName("ATUALIZOU_TABELA_FILHA_STR").asString(), "Não");
  EXPECT_EQ(m_history.Q_HistoricoProduto().recordCount(), 3);
}

// A period case: nullopt stands for a date left empty, and warning is the one text the refusal
// must show.
struct PeriodCase {
  const char* name;
  std::optional<double> first;
  std::optional<double> last;
  const char* warning;
};

class HistoryPeriod : public PricingHistoryTest, public testing::WithParamInterface<PeriodCase> {};

// A refused period shows exactly one warning and leaves Q_Historico inactive, so nothing is
// listed.
TEST_P(HistoryPeriod, RefusedPeriodsWarnAndSearchNothing) {
  application(1, kWriteToday + 0.5, {{830001, 10}});
  EXPECT_FALSE(m_history.search(GetParam().first, GetParam().last, m_userInterface));
  EXPECT_EQ(m_userInterface.texts(), std::vector<std::string>{GetParam().warning});
  EXPECT_FALSE(m_history.Q_Historico().active());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryPeriod,
    testing::Values(PeriodCase{"NoStart", std::nullopt, kWriteToday, pricing::kTextoDatasNulas},
                    PeriodCase{"NoEnd", kWriteToday, std::nullopt, pricing::kTextoDatasNulas},
                    PeriodCase{"StartAfterEnd", kWriteToday, kWriteToday - 1, pricing::kTextoDataInicialMaior}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

// The outcomes in order: an empty list before any search, no tick, two ticks, then a list holding
// only record 0, which leaves one tick and reaches the question.
TEST_F(PricingHistoryTest, UndoWarnsAboutTicksAndDoesNothingWithoutAList) {
  application(1, kWriteToday + 0.5, {{830001, 10}});
  application(2, kWriteToday + 0.6, {{830002, 20}});
  EXPECT_EQ(undo({}), UndoOutcome::NothingListed);  // never searched
  ASSERT_TRUE(search());
  EXPECT_EQ(undo(listed()), UndoOutcome::NoneTicked);
  tick(0);
  tick(1);
  EXPECT_EQ(undo(listed()), UndoOutcome::SeveralTicked);
  // The second tick hidden by the view's filter: one left, and No changes nothing.
  EXPECT_EQ(undo({0}), UndoOutcome::Declined);
  // Only three texts for four undos: the NothingListed case shows no message at all.
  EXPECT_EQ(m_userInterface.texts(),
            (std::vector<std::string>{pricing::kTextoNenhumSelecionado, pricing::kTextoApenasUmRegistro,
                                      pricing::kTextoConfirmaDesfazer}));
  EXPECT_EQ(prices(), "830001, 15; 830002, 25; 840001, 30");
  EXPECT_EQ(m_collapsed + m_searchedAgain, 0);
}

// The main path on each driver: the Oracle driver sends the same statements
// and blocks through the client library.
class PricingHistoryOnDriver : public PricingHistoryTest,
                               public testing::WithParamInterface<pricing::testing::WriteDriver> {
 protected:
  // GetParam is usable in the constructor, so the driver reaches the base fixture before its
  // database is built.
  PricingHistoryOnDriver() : PricingHistoryTest(GetParam()) {}

  // The restored rows as the embedded database counts them (some or none);
  // Oracle does not tell what a block changed.
  void expectRestored(bool someRows) {
    // With the Oracle driver the count is the driver's kChangesUnknown marker. With the embedded
    // driver it must be non-negative and positive exactly when rows were expected to change.
    const std::int64_t rows = m_history.lastRestoredRows();
    if (GetParam() == pricing::testing::WriteDriver::Oracle) {
      EXPECT_EQ(rows, dataaccess::DriverStatement::kChangesUnknown);
    } else {
      EXPECT_EQ(rows > 0, someRows) << rows;
      EXPECT_GE(rows, 0);
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Drivers, PricingHistoryOnDriver,
                         testing::Values(pricing::testing::WriteDriver::Embedded,
                                         pricing::testing::WriteDriver::Oracle),
                         [](const testing::TestParamInfo<pricing::testing::WriteDriver>& info) {
                           // The driver name becomes the suffix of each test's name.
                           return info.param == pricing::testing::WriteDriver::Oracle ? "Oracle" : "Embedded";
                         });

// Application 1 is ticked and undone. 830001 goes back to 10, the older of its two previous
// prices, not application 2's 15. 830002 goes back to 20, and 840001 moves from 30 to 20 through
// the dependent pass. Application 2's header stays, and all of application 1's product rows are
// deleted, including row 199 for the missing item 839999.
TEST_P(PricingHistoryOnDriver, UndoRestoresTheOlderPreviousPricesAndRepricesTheChildren) {
  // Applied 15 over 10, then 15 again over 15 (a later application on the same item).
  application(1, kWriteToday + 0.5, {{830001, 10}, {830002, 20}});
  application(2, kWriteToday + 0.6, {{830001, 15}});
  // Setting 830002's recorded adjusted price to its current 25 keeps it out of the count of
  // re-priced products, so the question counts only 830001.
  m_database.raw("UPDATE zepra_ven__hist_precificacao_prod SET preco_ajustado = 25 WHERE sequencial_item_preco = 830002");
  m_database.raw("UPDATE zepra_ven__item_preco SET preco = 16.5 WHERE sequencial_item_preco = 830001");
  // An item that no longer exists.
  m_database.raw("INSERT INTO zepra_ven__hist_precificacao_prod VALUES (199, 1, 839999, 1, 'CMP', 1, 1, 1, 1)");
  ASSERT_TRUE(search());
  tick(0);
  m_userInterface.yesNoAnswers = {true};

  EXPECT_EQ(undo(listed()), UndoOutcome::Undone);

  // 830001 was re-priced since (16.5, not the 15 written): one more line says so.
  EXPECT_EQ(m_userInterface.texts().at(0), pricing::undoConfirmationText(1));
  EXPECT_NE(m_userInterface.texts().at(0).find("\n1 produto desta atualização teve o preço alterado"),
            std::string::npos);
  EXPECT_EQ(m_collapsed, 1);
  EXPECT_EQ(m_searchedAgain, 1);
  // The busy indicator was pushed at least once and every push was popped again.
  EXPECT_GT(m_userInterface.busyPushes, 0);
  EXPECT_EQ(m_userInterface.busyDepth, 0);
  EXPECT_EQ(prices(), "830001, 10; 830002, 20; 840001, 20");
  expectRestored(true);
  EXPECT_EQ(m_database.text("SELECT id_historico_precificacao FROM zepra_ven__historico_precificacao"), "2");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__hist_precificacao_prod WHERE "
                            "id_historico_precificacao = 1"),
            "0");
}

// Two undos of one application at once: the other session's undo commits
// after this one listed and ticked it. This restore then changes nothing,
// and says so, so that a front end does not report it as its own.
TEST_P(PricingHistoryOnDriver, AnApplicationUndoneMeanwhileByAnotherSessionRestoresNothing) {
  // The four raw statements do what the other session's committed undo would: they put the prices
  // back and delete the header and its rows after this session listed and ticked them.
  application(1, kWriteToday + 0.5, {{830001, 10}, {830002, 20}});
  ASSERT_TRUE(search());
  tick(0);
  m_userInterface.yesNoAnswers = {true};
  m_database.raw("UPDATE zepra_ven__item_preco SET preco = 10 WHERE sequencial_item_preco = 830001");
  m_database.raw("UPDATE zepra_ven__item_preco SET preco = 20 WHERE sequencial_item_preco = 830002");
  m_database.raw("DELETE FROM zepra_ven__hist_precificacao_prod WHERE id_historico_precificacao = 1");
  m_database.raw("DELETE FROM zepra_ven__historico_precificacao WHERE id_historico_precificacao = 1");

  // The undo still reports Undone and the child item still ends at 20, but the restore counts no
  // rows on the embedded driver.
  EXPECT_EQ(undo(listed()), UndoOutcome::Undone);
  expectRestored(false);
  EXPECT_EQ(prices(), "830001, 10; 830002, 20; 840001, 20");
}

// Two yes answers, one for each undo attempt in this test.
TEST_F(PricingHistoryTest, AFailingRestoreChangesNothingAndAFailingChildKeepsTheRestore) {
  application(1, kWriteToday + 0.5, {{830001, 10}, {830002, 20}});
  ASSERT_TRUE(search());
  tick(0);
  m_userInterface.yesNoAnswers = {true, true};
  // The block's second update fails: its first is undone with it.
  m_database.raw("CREATE TRIGGER falha BEFORE UPDATE ON zepra_ven__item_preco WHEN OLD.sequencial_item_preco = "
                 "830002 BEGIN SELECT RAISE(ABORT, 'falha no meio do bloco'); END");
  // The trigger, in the embedded database's syntax, aborts the second update of the restore block.
  // The exception leaves the undo, both history rows stay, no price moves and no new search runs.
  EXPECT_THROW(undo(listed()), std::exception);
  m_database.raw("DROP TRIGGER falha");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__hist_precificacao_prod"), "2");
  EXPECT_EQ(prices(), "830001, 15; 830002, 25; 840001, 30");
  EXPECT_EQ(m_searchedAgain, 0);

  // Here only the dependent pass's update fails. Its error becomes the last message, naming a
  // product and table, while the restored 10 and 20 stay and 840001 keeps 30.
  m_database.embedded().injectFault("UPDATE /*PRG#7679*/ zepra_ven.item_preco\nSET PRECO = round", 1,
                                    oracompat::Error(54, "ORA-00054: resource busy"));
  EXPECT_EQ(undo(listed()), UndoOutcome::Undone);
  EXPECT_EQ(prices(), "830001, 10; 830002, 20; 840001, 30");
  EXPECT_EQ(m_userInterface.texts().back(),
            "Falha no preço do produto de código 880001 da tabela 801 -> ORA-00054: resource busy");
  EXPECT_EQ(m_searchedAgain, 1);
}

}  // namespace
