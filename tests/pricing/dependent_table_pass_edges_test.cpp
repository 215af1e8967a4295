// The dependent-table pass at its edges, judged by what the database holds
// afterwards: a pass that finds no dependent table leaves the caller's flag
// alone, the item update and the adjustment line store the price rounded to
// 4 places even where a column would keep more, and an item's flags that are
// already set survive an update that offers others.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataaccess/format_settings.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::testing::kChildOne;
using pricing::testing::kReferenceTable;
using pricing::testing::WriteDatabase;

class DependentTablePassEdges : public testing::Test {
 protected:
  DependentTablePassEdges()
      : m_format({'.', ',', "dd/mm/yyyy"}),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}) {}

  // A server whose column keeps every decimal: the declared type loses its
  // scale, so only the statement's own rounding can cut the value.
  void keepEveryDecimal(const std::string& table, const std::string& column) const {
    const std::string version = m_database.text("PRAGMA schema_version");
    m_database.raw("PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, ' " + column +
                   " NUMBER(14,4)', ' " + column + " NUMBER') WHERE name = '" + table +
                   "'; PRAGMA writable_schema = OFF; PRAGMA schema_version = " + std::to_string(std::stoll(version) + 1));
  }

  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  pricing::DependentTablePass m_pass;
};

TEST_F(DependentTablePassEdges, NoDependentTableLeavesTheFlagAsTheCallerSetIt) {
  for (const bool before : {true, false}) {
    m_pass.vAtualizouFilha = before;
    m_pass.AtualizaTabelasFilhas(pricing::testing::kGrandchild);  // nothing is based on it
    EXPECT_EQ(m_pass.vAtualizouFilha, before);
  }
  EXPECT_EQ(m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco"), "0");
  EXPECT_TRUE(m_userInterface.shown.empty());
}

TEST_F(DependentTablePassEdges, UpdateAndAdjustmentLineStoreFourPlacesWhereTheColumnsKeepMore) {
  keepEveryDecimal("zepra_ven__item_preco", "preco");
  keepEveryDecimal("zepra_ven__ajuste_preco_item", "preco_calculado");
  m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'preco_base/3' WHERE sequencial_tabela_preco = 810002");
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(840001, 820001, kChildOne, "5");

  m_pass.AtualizaTabelasFilhas(kReferenceTable);

  EXPECT_TRUE(m_userInterface.shown.empty()) << m_userInterface.texts().front();
  EXPECT_EQ(m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_item_preco = 840001"), "3.3333");
  EXPECT_EQ(m_database.text("SELECT l.preco_calculado FROM zepra_ven__ajuste_preco_item l "
                            "JOIN zepra_ven__ajuste_preco a ON a.id_ajuste_preco = l.id_ajuste_preco "
                            "WHERE a.id_tabela_preco = 810002"),
            "3.3333");
}

TEST_F(DependentTablePassEdges, AnUpdatedItemKeepsTheSaleFlagsAlreadySet) {
  // The company lets the base item's flags through; the child's own are
  // already set (0) and must stay, while a null one is filled.
  m_database.raw("UPDATE zepra_ven__parametros SET venda_liberada = 1, sobconsulta = 1 WHERE codigo_empresa = 8");
  m_database.item(830001, 820001, kReferenceTable, "10");
  m_database.item(830002, 820002, kReferenceTable, "20");
  m_database.raw("UPDATE zepra_ven__item_preco SET venda_liberada = 1, sob_consulta = 1 "
                 "WHERE sequencial_item_preco IN (830001, 830002)");
  m_database.item(840001, 820001, kChildOne, "5");
  m_database.item(840002, 820002, kChildOne, "7");
  m_database.raw("UPDATE zepra_ven__item_preco SET venda_liberada = 0, sob_consulta = 0 "
                 "WHERE sequencial_item_preco = 840001");

  m_pass.AtualizaTabelasFilhas(kReferenceTable);

  EXPECT_EQ(m_database.text("SELECT sequencial_item_preco, preco, venda_liberada, sob_consulta "
                            "FROM zepra_ven__item_preco WHERE sequencial_item_preco IN (840001, 840002) ORDER BY 1"),
            "840001, 20, 0, 0; 840002, 40, 1, 1");
}

}  // namespace
