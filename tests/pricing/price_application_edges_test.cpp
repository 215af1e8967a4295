// Applying prices at its edges, judged by what the user is shown and what the
// database holds: a worksheet that was never loaded, or is empty, gives no
// message and writes nothing; selected rows that the grid's filter hides are
// not applied; a dependent table that fails shows its error box and the
// application still ends with its success message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/margin_rules.h"
#include "pricing/price_application.h"
#include "pricing/price_formula_loading.h"
#include "pricing/worksheet_fields.h"
#include "session/scripted_user_interface.h"
#include "support/worksheet_rows.h"
#include "support/write_database.h"

namespace {

using namespace pricing::fields;
using pricing::ApplyOutcome;
using pricing::testing::kReferenceTable;
using pricing::testing::RowValues;
using pricing::testing::WriteDatabase;

// Builds a grid row for the given item, marked as selected (SELECIONA 1), with the given adjusted
// price; the edge cases here vary only the item, the price and which records the filter lets
// through.
RowValues selected(double item, double adjusted) {
  return {{SEQUENCIAL_ITEM_PRECO, item}, {SELECIONA, 1.0}, {AJUSTADO, adjusted}};
}

class PriceApplicationEdges : public testing::Test {
 protected:
  // Members are built in declaration order, so the format settings are in effect, and the
  // database, user interface and workbook already exist, before m_pass takes references to them.
  PriceApplicationEdges()
      : m_format({',', '.', "dd/mm/yyyy"}),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}) {
    // Seeds items 830001..830003 in the reference table for products 820001..820003, priced 10, 20
    // and 30; this is the baseline referencePrices() compares against.
    for (int index = 1; index <= 3; ++index) {
      m_database.item(830000 + index, 820000 + index, kReferenceTable, std::to_string(index * 10));
    }
    // A valid formula mark and the table's number and caption let the application reach its later
    // checks; the first test turns the mark off on purpose.
    m_screen.vFormulaValida = true;
    m_screen.vSequencialTabelaPreco = kReferenceTable;
    m_screen.numeroTabelaText = "800";
    m_screen.tabelaPrecoCaption = "REFERENCIA";
    m_screen.baseCalculoText = "CMP";
  }

  // filteredRecords lists the worksheet records the grid's filter shows, in grid order; records
  // left out are not applied even when they are selected.
  ApplyOutcome click(dataaccess::MemTable& worksheet, const std::vector<int>& filteredRecords) {
    return pricing::btnAplicarPrecosClick(m_database.connection(), worksheet, filteredRecords, m_screen, m_pass,
                                          m_margins, m_userInterface);
  }
  // Prices of table 810001 as text, one value per item in item order, joined by "; ", e.g. "10;
  // 20; 30" before any application.
  std::string referencePrices() const {
    return m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 810001 "
                           "ORDER BY sequencial_item_preco");
  }
  // Items that received a product history row, in item order, which tells which selected rows were
  // applied.
  std::string historyRows() const {
    return m_database.text("SELECT sequencial_item_preco FROM zepra_ven__hist_precificacao_prod ORDER BY 1");
  }
  // Counts history header rows; "0" means no application was recorded.
  std::string headers() const {
    return m_database.text("SELECT count(*) FROM zepra_ven__historico_precificacao");
  }

  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  pricing::DependentTablePass m_pass;
  pricing::WorksheetMargins m_margins;
  pricing::ApplyScreenValues m_screen;
};

TEST_F(PriceApplicationEdges, AWorksheetNeverLoadedOrEmptyShowsNothingAndWritesNothing) {
  // Even the refusals that come first stay silent: the formula mark is off.
  m_screen.vFormulaValida = false;
  // Two yes answers are queued so that either click would go on and write if it asked its
  // question; the checks below show that neither click got that far.
  m_userInterface.yesNoAnswers = {true, true};
  auto neverLoaded = pricing::testing::makeWorksheet();
  neverLoaded->close();
  auto empty = pricing::testing::makeWorksheet();

  EXPECT_EQ(click(*neverLoaded, {}), ApplyOutcome::NothingLoaded);
  EXPECT_EQ(click(*empty, {}), ApplyOutcome::NothingLoaded);

  // The streamed first text is only evaluated when the check fails, that is, when something was
  // shown.
  EXPECT_TRUE(m_userInterface.shown.empty()) << m_userInterface.texts().front();
  EXPECT_EQ(headers(), "0");
  EXPECT_EQ(referencePrices(), "10; 20; 30");
}

TEST_F(PriceApplicationEdges, SelectedRowsHiddenByTheFilterAreNotApplied) {
  auto worksheet =
      pricing::testing::makeWorksheet({selected(830001, 11.0), selected(830002, 21.0), selected(830003, 31.0)});
  m_userInterface.yesNoAnswers = {true};

  // The filter shows only records 2 and 0, so record 1 (item 830002) stays at 20 although it is
  // selected, while 11 and 31 go to items 830001 and 830003.
  EXPECT_EQ(click(*worksheet, {2, 0}), ApplyOutcome::Applied);

  EXPECT_EQ(referencePrices(), "11; 20; 31");
  EXPECT_EQ(historyRows(), "830001; 830003");
}

TEST_F(PriceApplicationEdges, AFailingDependentTableStillEndsWithTheSuccessMessage) {
  // The first child's formula divides by zero; the second still follows.
  m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = '1/0' WHERE sequencial_tabela_preco = 810002");
  // Items in two dependent tables, both priced 1, for product 820001, the same product that
  // reference item 830001 holds.
  m_database.item(840001, 820001, pricing::testing::kChildOne, "1");
  m_database.item(850001, 820001, pricing::testing::kChildTwo, "1");
  auto worksheet = pricing::testing::makeWorksheet({selected(830001, 15.0)});
  // The margin change flag is set beforehand so that its reset shows the application counted as
  // finished.
  m_margins.setAlteracao(true);
  m_userInterface.yesNoAnswers = {true};

  EXPECT_EQ(click(*worksheet, {0}), ApplyOutcome::Applied);

  const std::vector<std::string> texts = m_userInterface.texts();
  ASSERT_EQ(texts.size(), 3u);  // the question, the child's error box, the success
  // rfind at position 0 checks only a prefix: the error box must name the product and table of the
  // failing child, and the error detail after "->" is left free.
  EXPECT_EQ(texts[1].rfind("Falha no preço do produto de código 880001 da tabela 801 -> ", 0), 0u) << texts[1];
  EXPECT_EQ(m_userInterface.shown[1].icon, session::MessageIcon::Error);
  EXPECT_EQ(texts[2], pricing::kTextoAtualizacaoConcluida);
  EXPECT_FALSE(m_margins.Alteracao());
  // 840001 keeps its 1 because its table's formula failed, while 850001 is repriced to 16 and
  // reference item 830001 to 15.
  EXPECT_EQ(m_database.text("SELECT sequencial_item_preco, preco FROM zepra_ven__item_preco "
                            "WHERE sequencial_item_preco IN (830001, 840001, 850001) ORDER BY 1"),
            "830001, 15; 840001, 1; 850001, 16");
  // The header still records that dependent tables were updated.
  EXPECT_EQ(m_database.text("SELECT atualizou_tabela_filha FROM zepra_ven__historico_precificacao"), "1");
}

}  // namespace
