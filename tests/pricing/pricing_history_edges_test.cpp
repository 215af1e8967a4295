// The history tab at its edges, judged by what is listed, what the user is
// shown and what the database holds: an undo over a search that found
// nothing does nothing; product rows whose price item is gone and headers
// whose price table is gone are not listed; undoing an application of a
// table that nothing is based on restores the prices and searches again
// without any recomputation message.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"
#include "pricing/pricing_history.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::UndoOutcome;
using pricing::testing::kWriteToday;
using pricing::testing::WriteDatabase;

class PricingHistoryEdges : public testing::Test {
 protected:
  PricingHistoryEdges()
      : m_format({',', '.', "dd/mm/yyyy"}),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}),
        m_history(m_database.connection()) {}

  // A header of today for the table, then one product row per item with its previous price.
  void application(int id, double table, const std::vector<std::pair<int, double>>& previous) const {
    m_database.raw("INSERT INTO zepra_ven__historico_precificacao VALUES (" + std::to_string(id) + ", " +
                   std::to_string(static_cast<long long>(table)) + ", 'DEMO', " + std::to_string(kWriteToday + 0.5) +
                   ", 0)");
    int row = id * 100;
    for (const auto& [item, price] : previous) {
      m_database.raw("INSERT INTO zepra_ven__hist_precificacao_prod VALUES (" + std::to_string(++row) + ", " +
                     std::to_string(id) + ", " + std::to_string(item) + ", " + std::to_string(price) +
                     ", 'CMP', 10, 20, 12, 15)");
    }
  }
  bool search() { return m_history.search(kWriteToday, kWriteToday, m_userInterface); }
  std::vector<int> listed() {
    std::vector<int> records(static_cast<std::size_t>(m_history.Q_Historico().recordCount()));
    std::iota(records.begin(), records.end(), 0);
    return records;
  }
  UndoOutcome undo() {
    pricing::UndoViewActions view;
    view.collapseAll = [this] { ++m_collapsed; };
    view.searchAgain = [this] {
      ++m_searchedAgain;
      search();
    };
    return m_history.btnDesfazerAtualizacaoClick(listed(), m_pass, m_userInterface, view);
  }
  // One field of every listed row, "; " between rows.
  static std::string column(dataaccess::Query& query, const char* field) {
    std::string values;
    for (query.first(); !query.eof(); query.next()) {
      if (!values.empty()) values += "; ";
      values += query.fieldByName(field).asString();
    }
    return values;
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

TEST_F(PricingHistoryEdges, UndoOverASearchThatFoundNothingDoesNothing) {
  m_database.item(830001, 820001, pricing::testing::kReferenceTable, "15");
  application(1, pricing::testing::kReferenceTable, {{830001, 10}});
  m_database.raw("UPDATE zepra_ven__historico_precificacao SET data = data - 2");  // outside the period
  ASSERT_TRUE(search());
  ASSERT_TRUE(m_history.Q_Historico().active());
  m_userInterface.yesNoAnswers = {true};

  EXPECT_EQ(undo(), UndoOutcome::NothingListed);

  EXPECT_TRUE(m_userInterface.shown.empty()) << m_userInterface.texts().front();
  EXPECT_EQ(m_collapsed + m_searchedAgain, 0);
  EXPECT_EQ(m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_item_preco = 830001"), "15");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__hist_precificacao_prod"), "1");
}

TEST_F(PricingHistoryEdges, RowsWhoseItemOrPriceTableIsGoneAreNotListed) {
  m_database.item(830001, 820001, pricing::testing::kReferenceTable, "15");
  // Application 1 names an item that was deleted since (839999); application
  // 2 belongs to a price table that was deleted since.
  application(1, pricing::testing::kReferenceTable, {{830001, 10}, {839999, 1}});
  m_database.item(850001, 820002, pricing::testing::kGrandchild, "4");
  application(2, pricing::testing::kGrandchild, {{850001, 3}});
  m_database.raw("DELETE FROM zepra_ven__tabela_preco WHERE sequencial_tabela_preco = 810004");

  ASSERT_TRUE(search());

  EXPECT_EQ(column(m_history.Q_Historico(), "ID_HISTORICO_PRECIFICACAO"), "1");
  // The grid shows product rows under their listed header only.
  dataaccess::Query& products = m_history.Q_HistoricoProduto();
  std::string underFirst;
  for (products.first(); !products.eof(); products.next()) {
    if (products.fieldByName("ID_HISTORICO_PRECIFICACAO").asFloat() == 1.0) {
      underFirst += products.fieldByName("SEQUENCIAL_ITEM_PRECO").asString() + ";";
    }
  }
  EXPECT_EQ(underFirst, "830001;");
}

TEST_F(PricingHistoryEdges, UndoOfATableWithoutDependentsRestoresAndSearchesAgainSilently) {
  // Nothing is based on the grandchild table; the reference table's child has an item that must not move.
  m_database.item(850001, 820001, pricing::testing::kGrandchild, "15");  // as the application wrote it
  m_database.item(830001, 820001, pricing::testing::kReferenceTable, "10");
  m_database.item(840001, 820001, pricing::testing::kChildOne, "7");
  application(1, pricing::testing::kGrandchild, {{850001, 3}});
  ASSERT_TRUE(search());
  dataaccess::Query& headers = m_history.Q_Historico();
  headers.edit();
  headers.fieldByName("SELECIONA").setAsString("1");
  headers.post();
  m_userInterface.yesNoAnswers = {true};

  EXPECT_EQ(undo(), UndoOutcome::Undone);

  EXPECT_EQ(m_userInterface.texts(), std::vector<std::string>{pricing::kTextoConfirmaDesfazer});
  EXPECT_EQ(m_searchedAgain, 1);
  EXPECT_EQ(headers.recordCount(), 0);
  EXPECT_EQ(m_database.text("SELECT sequencial_item_preco, preco FROM zepra_ven__item_preco "
                            "WHERE sequencial_item_preco >= 800000 ORDER BY 1"),
            "830001, 10; 840001, 7; 850001, 3");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__historico_precificacao"), "0");
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
}

}  // namespace
