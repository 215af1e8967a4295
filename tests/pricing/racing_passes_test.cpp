// Two applications re-pricing the same dependent table at once: each pass
// reads its product list before its first write, so both can take a product
// for new. The other application's pass is run between this pass's reading
// and its writes (from the progress callback, after its first product),
// which is the race made certain. The database keeps one item per product
// and table, and this pass reports the table as any failing table.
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
using pricing::testing::kChildTwo;
using pricing::testing::kReferenceTable;

TEST(RacingPasses, TheSecondInsertOfAProductFailsAndItsTableIsReported) {
  const dataaccess::ScopedFormatSettings format({'.', ',', "dd/mm/yyyy"});
  pricing::testing::WriteDatabase database;
  database.raw("UPDATE zepra_ven__parametros SET insere_produto_base = 1 WHERE codigo_empresa = 8");
  for (int product = 1; product <= 3; ++product) {
    database.item(830000 + product, 820000 + product, kReferenceTable, std::to_string(product * 10));
  }
  const pricing::DependentTablePassSources sources{[] { return 8.0; }, [] { return std::string(); }};

  session::ScriptedUserInterface otherInterface;
  auto otherWorkbook = pricing::makeFormulaWorkbook();
  pricing::DependentTablePass other(database.connection(), *otherWorkbook, otherInterface, sources);

  session::ScriptedUserInterface userInterface;
  auto workbook = pricing::makeFormulaWorkbook();
  pricing::DependentTablePass pass(database.connection(), *workbook, userInterface, sources);
  bool raced = false;
  pass.setProgress([&](double, int, int) {
    if (raced) return;
    raced = true;
    other.AtualizaTabelasFilhas(kReferenceTable);
  });

  pass.AtualizaTabelasFilhas(kReferenceTable);

  ASSERT_TRUE(raced);
  EXPECT_TRUE(otherInterface.shown.empty()) << otherInterface.texts().front();
  ASSERT_EQ(userInterface.texts().size(), 1u);
  const std::string shown = userInterface.texts()[0];
  EXPECT_EQ(shown.rfind("Falha no preço do produto de código 880002 da tabela 801 -> ORA-00001", 0), 0u) << shown;
  EXPECT_EQ(userInterface.shown[0].icon, session::MessageIcon::Error);
  // One item per product in each dependent table, and the next table was still priced.
  for (double table : {kChildOne, kChildTwo}) {
    EXPECT_EQ(database.text("SELECT count(*), count(DISTINCT sequencial_produto) FROM zepra_ven__item_preco "
                            "WHERE sequencial_tabela_preco = " + std::to_string(static_cast<long long>(table))),
              "3, 3");
  }
  EXPECT_EQ(database.text("SELECT sequencial_produto, preco FROM zepra_ven__item_preco "
                          "WHERE sequencial_tabela_preco = 810003 ORDER BY 1"),
            "820001, 11; 820002, 21; 820003, 31");
}

}  // namespace
