// The dependent-table pass on a database of its own: what each kind of listed
// product leaves in the dependent tables and their adjustment records, and
// how failures of a product, a table or the list of tables end. Every check
// reads what was committed through a second connection.
#include "pricing/dependent_table_pass.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataaccess/format_settings.h"
#include "formula/workbook.h"
#include "oracompat/connection.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::testing::kChildOne;
using pricing::testing::kChildTwo;
using pricing::testing::kReferenceTable;
using pricing::testing::WriteDatabase;

class DependentTablePassTest : public testing::Test {
 protected:
  DependentTablePassTest()
      : m_format({'.', ',', "dd/mm/yyyy"}),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface,
               {[] { return 8.0; }, [this] { return m_tipoPrecoReferencia; }}) {}

  void run() { m_pass.AtualizaTabelasFilhas(kReferenceTable); }
  void switches(int insere, int exclui) {
    m_database.raw("UPDATE zepra_ven__parametros SET insere_produto_base = " + std::to_string(insere) +
                   ", exclui_produto_base = " + std::to_string(exclui) + " WHERE codigo_empresa = 8");
  }
  std::string prices(double table) const {
    return m_database.text("SELECT sequencial_produto, preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = " +
                           std::to_string(static_cast<long long>(table)) + " ORDER BY sequencial_produto");
  }
  // Lines of the table's adjustment records: product, situation, previous, base, calculated.
  std::string lines(double table) const {
    return m_database.text(
        "SELECT l.sequencial_produto, l.situacao, l.preco_anterior, l.preco_base, l.preco_calculado "
        "FROM zepra_ven__ajuste_preco_item l JOIN zepra_ven__ajuste_preco a ON a.id_ajuste_preco = l.id_ajuste_preco "
        "WHERE a.id_tabela_preco = " + std::to_string(static_cast<long long>(table)) +
        " ORDER BY l.sequencial_produto");
  }
  std::string records(double table) const {
    return m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco WHERE id_tabela_preco = " +
                           std::to_string(static_cast<long long>(table)));
  }

  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  std::string m_tipoPrecoReferencia;
  pricing::DependentTablePass m_pass;
};

// Products of the reference table (810001) and of its first child (810002,
// preco_base*2); the second child (preco_base+1) has no items of its own.
//   820001 in both (10 / 5)            820002 base price 0, child 7
//   820003 only in the child (9)       820004 only in the base (3)
//   820005 only in the base, price 0   820006 base 1.2346, child 1
void fillSituations(const WriteDatabase& database) {
  database.item(830001, 820001, kReferenceTable, "10");
  database.item(830002, 820002, kReferenceTable, "0");
  database.item(830004, 820004, kReferenceTable, "3");
  database.item(830005, 820005, kReferenceTable, "0");
  database.item(830006, 820006, kReferenceTable, "1.2346");
  database.item(840001, 820001, kChildOne, "5");
  database.item(840002, 820002, kChildOne, "7");
  database.item(840003, 820003, kChildOne, "9");
  database.item(840006, 820006, kChildOne, "1");
}

struct SwitchCase {
  const char* name;
  int insere;
  int exclui;
  const char* childOnePrices;
  const char* childOneLines;
  const char* childTwoPrices;
  const char* childTwoLines;
};

class PassSituations : public DependentTablePassTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(PassSituations, EachListedProductGetsItsLineAndItsWrite) {
  const SwitchCase& expected = GetParam();
  fillSituations(m_database);
  switches(expected.insere, expected.exclui);

  run();

  EXPECT_TRUE(m_pass.vAtualizouFilha);
  EXPECT_TRUE(m_userInterface.shown.empty()) << m_userInterface.texts().front();
  EXPECT_EQ(prices(kChildOne), expected.childOnePrices);
  EXPECT_EQ(lines(kChildOne), expected.childOneLines);
  EXPECT_EQ(prices(kChildTwo), expected.childTwoPrices);
  EXPECT_EQ(lines(kChildTwo), expected.childTwoLines);
  // One record per dependent table; the grandchild is left alone.
  EXPECT_EQ(records(kChildOne), "1");
  EXPECT_EQ(records(kChildTwo), "1");
  EXPECT_EQ(records(pricing::testing::kGrandchild), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Switches, PassSituations,
    testing::Values(
        SwitchCase{"Off", 0, 0,
                   // Base price 0 and V 0 keep their prices.
                   "820001, 20; 820002, 7; 820003, 9; 820006, 2.4692",
                   "820001, 0, 5, 10, 20; 820002, 0, 7, 0, 0; 820003, 1, 9, 0, 0; 820004, 0, 0, 3, 6; "
                   "820006, 0, 1, 1.2346, 2.4692",
                   // The other child lacks them all; 820002, priced 0 in the base, is not listed.
                   "",
                   "820001, 0, 0, 10, 11; 820004, 0, 0, 3, 4; 820006, 0, 0, 1.2346, 2.2346"},
        SwitchCase{"On", 1, 1,
                   // 820003 deleted; 820004 inserted.
                   "820001, 20; 820002, 7; 820004, 6; 820006, 2.4692",
                   "820001, 0, 5, 10, 20; 820002, 0, 7, 0, 0; 820003, 1, 9, 0, 0; 820004, 2, 0, 3, 6; "
                   "820006, 0, 1, 1.2346, 2.4692",
                   "820001, 11; 820004, 4; 820006, 2.2346",
                   "820001, 2, 0, 10, 11; 820004, 2, 0, 3, 4; 820006, 2, 0, 1.2346, 2.2346"}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(DependentTablePassTest, NothingIsWrittenWithoutDependentsOrForAnEmptyList) {
  m_pass.AtualizaTabelasFilhas(pricing::testing::kGrandchild);  // nothing based on it
  EXPECT_FALSE(m_pass.vAtualizouFilha);
  run();  // both children list nothing: the reference table has no items
  EXPECT_FALSE(m_pass.vAtualizouFilha);
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
  EXPECT_TRUE(m_userInterface.shown.empty());
}

TEST_F(DependentTablePassTest, UpdateFillsOnlyNullFlagsAndInsertsTakeNullsOfTheirOwnBaseItem) {
  switches(1, 0);
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(840001, 820001, kChildOne, "5");
  m_database.raw("UPDATE zepra_ven__item_preco SET venda_liberada = 1, sob_consulta = 1 WHERE sequencial_item_preco = 830001");
  m_database.raw("UPDATE zepra_ven__item_preco SET sob_consulta = 0 WHERE sequencial_item_preco = 840001");
  m_database.raw("UPDATE zepra_ven__parametros SET venda_liberada = 1, sobconsulta = 1 WHERE codigo_empresa = 8");
  // A new product with a payment condition and a cost expiry date...
  m_database.item(830004, 820004, kReferenceTable, "3");
  m_database.raw("UPDATE zepra_ven__item_preco SET sequencial_condicao_pagamento = 1, vencimento_custo = 45400.5 "
                 "WHERE sequencial_item_preco = 830004");
  run();
  // ...then, in a later pass of the same screen, one without them.
  m_database.item(830007, 820007, kReferenceTable, "2");
  run();

  EXPECT_EQ(m_database.text("SELECT venda_liberada, sob_consulta FROM zepra_ven__item_preco "
                            "WHERE sequencial_item_preco = 840001"),
            "1, 0");
  EXPECT_EQ(m_database.text("SELECT sequencial_produto, sequencial_condicao_pagamento, vencimento_custo "
                            "FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = 810002 "
                            "AND sequencial_produto IN (820004, 820007) ORDER BY 1"),
            "820004, 1, 45400.5; 820007, NULL, NULL");
}

TEST_F(DependentTablePassTest, UpdatedItemsKeepTheirOwnFlagsWhereTheCompanyTakesNoneFromTheBase) {
  // The company lets only PERMITE_DESCONTO through; each child item keeps its own other flags.
  m_database.raw("UPDATE zepra_ven__parametros SET permite_desconto = 1 WHERE codigo_empresa = 8");
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(830002, 820002, kReferenceTable, "4");
  m_database.raw("UPDATE zepra_ven__item_preco SET permite_desconto = 0, permite_alterar_preco = 0, "
                 "forma_apuracao = 2, fator_apuracao = 3 WHERE sequencial_tabela_preco = 810001");
  m_database.item(840001, 820001, kChildOne, "5");
  m_database.item(840002, 820002, kChildOne, "1");
  m_database.raw("UPDATE zepra_ven__item_preco SET permite_desconto = 1, permite_alterar_preco = 1, "
                 "forma_apuracao = 1, fator_apuracao = 7 WHERE sequencial_item_preco = 840001");
  m_database.raw("UPDATE zepra_ven__item_preco SET permite_desconto = 1, permite_alterar_preco = 0, "
                 "forma_apuracao = NULL, fator_apuracao = 5 WHERE sequencial_item_preco = 840002");
  run();
  EXPECT_EQ(m_database.text("SELECT sequencial_item_preco, preco, permite_desconto, permite_alterar_preco, "
                            "forma_apuracao, fator_apuracao FROM zepra_ven__item_preco "
                            "WHERE sequencial_tabela_preco = 810002 ORDER BY 1"),
            "840001, 20, 0, 1, 1, 7; 840002, 8, 0, 0, 0, 5");
}

TEST_F(DependentTablePassTest, AProductInsertedByThePassIsNotListedAgain) {
  switches(1, 0);
  m_database.item(830004, 820004, kReferenceTable, "3");
  run();
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco_item"), "2");  // one per child
  EXPECT_EQ(lines(kChildOne), "820004, 2, 0, 3, 6");
}

// The insert writes the evaluated price as it is and the column keeps four
// decimals, as on the server; the next pass reads that price back as the
// previous one and its update rounds to the same.
TEST_F(DependentTablePassTest, AnInsertedPriceKeepsTheDecimalsOfItsColumn) {
  switches(1, 0);
  m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'preco_base/3' WHERE sequencial_tabela_preco = 810002");
  m_database.item(830004, 820004, kReferenceTable, "10");
  run();
  EXPECT_EQ(prices(kChildOne), "820004, 3.3333");
  run();
  EXPECT_EQ(prices(kChildOne), "820004, 3.3333");
  EXPECT_EQ(lines(kChildOne), "820004, 2, 0, 10, 3.3333; 820004, 0, 3.3333, 10, 3.3333");
}

TEST_F(DependentTablePassTest, FormulaInputsComeFromTheTableAndItsItemsInTheirLetterCase) {
  m_database.raw("UPDATE zepra_ven__tabela_preco SET percentual_margem = 10, frete_kg = 0.5, formula = "
                 "'ROUND(PRECO_BASE*(1+percentual_margem/100)\n   + Frete_Kg, 2)' WHERE sequencial_tabela_preco = 810002");
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(840001, 820001, kChildOne, "5");
  m_database.raw("UPDATE zepra_ven__item_preco SET percentual_margem = 20 WHERE sequencial_item_preco = 840001");
  m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = '  ' WHERE sequencial_tabela_preco = 810003");
  m_database.item(840011, 820001, kChildTwo, "1");
  run();
  // The child's own item margin (20) wins over the table's (10); a blank formula prices at the base price.
  EXPECT_EQ(prices(kChildOne), "820001, 12.5");
  EXPECT_EQ(prices(kChildTwo), "820001, 10");
}

// Fault injection: the n-th execution of a text fails before it runs.
void injectFault(WriteDatabase& database, const std::string& text, int occurrence) {
  database.embedded().injectFault(text, occurrence, oracompat::Error(20999, "ORA-20999: falha injetada"));
}

TEST_F(DependentTablePassTest, AFailingTableShowsOneBoxAndTheNextTableIsStillProcessed) {
  m_database.raw("INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, "
                 "codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, sequencial_tabela_base, formula) "
                 "VALUES (810005, 804, 'FILHA TRES', 8, 1, 'VE', 0, 810001, 'preco_base-1')");
  m_database.item(830001, 820001, kReferenceTable, "10");
  for (double child : {kChildOne, kChildTwo, 810005.0}) {
    m_database.item(child * 10 + 1, 820001, child, "1");
  }
  // The second table's first update fails.
  injectFault(m_database, "UPDATE /*PRG#7679*/ zepra_ven.item_preco", 2);
  run();
  ASSERT_EQ(m_userInterface.texts().size(), 1u);
  EXPECT_EQ(m_userInterface.texts()[0],
            "Falha no preço do produto de código 880001 da tabela 802 -> ORA-20999: falha injetada");
  EXPECT_EQ(m_userInterface.shown[0].icon, session::MessageIcon::Error);
  EXPECT_EQ(prices(kChildOne), "820001, 20");
  // The failing product keeps its line; its price stays.
  EXPECT_EQ(lines(kChildTwo), "820001, 0, 1, 10, 11");
  EXPECT_EQ(prices(kChildTwo), "820001, 1");
  EXPECT_EQ(prices(810005), "820001, 9");
  EXPECT_TRUE(m_pass.vAtualizouFilha);
}

TEST_F(DependentTablePassTest, AFormulaThatDoesNotParseStopsItsTableWithTwoBoxes) {
  m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'preco_base*(' WHERE sequencial_tabela_preco = 810002");
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(830004, 820004, kReferenceTable, "3");
  m_database.item(840001, 820001, kChildOne, "5");
  run();
  const auto texts = m_userInterface.texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("Falha no preço do produto de código 8800", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find(" da tabela 801 -> "), std::string::npos);
  EXPECT_EQ(texts[1].substr(0, texts[0].find(" -> ")), texts[0].substr(0, texts[0].find(" -> ")));
  EXPECT_EQ(records(kChildOne), "1");
  EXPECT_EQ(lines(kChildOne), "");
  EXPECT_EQ(prices(kChildOne), "820001, 5");
  EXPECT_EQ(prices(kChildTwo), "");  // the other child goes on (nothing inserted: switch off)
  EXPECT_EQ(lines(kChildTwo), "820001, 0, 0, 10, 11; 820004, 0, 0, 3, 4");
}

TEST_F(DependentTablePassTest, TableFailuresNameTheRowOrTheTableKey) {
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(840001, 820001, kChildOne, "5");
  // The first child's list cannot be opened; the second's adjustment sequence is gone.
  injectFault(m_database, "SELECT /*PRG#7679*/ TMP.*", 1);
  injectFault(m_database, "ZEPRA_VEN.SQ_AJUSTE_PRECO.NEXTVAL", 1);
  run();
  EXPECT_EQ(m_userInterface.texts(),
            (std::vector<std::string>{
                "Falha no preço do produto de código  da tabela 810002 -> ORA-20999: falha injetada",
                "Falha no preço do produto de código 880001 da tabela 802 -> Sequence ZEPRA_VEN.SQ_AJUSTE_PRECO não "
                "existe!\nORA-20999: falha injetada"}));
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
  EXPECT_FALSE(m_pass.vAtualizouFilha);
}

TEST_F(DependentTablePassTest, AnErrorListingTheDependentTablesReachesTheCaller) {
  m_database.item(830001, 820001, kReferenceTable, "10");
  injectFault(m_database, "WHERE T.SEQUENCIAL_TABELA_BASE", 1);
  EXPECT_THROW(run(), std::exception);
  EXPECT_TRUE(m_userInterface.shown.empty());
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
}

}  // namespace
