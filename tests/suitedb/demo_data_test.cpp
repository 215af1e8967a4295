// The demo-data generator: the same options give the same rows, another seed
// other rows, and a small database already holds every case the module's
// screens and statements have to meet.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "oracompat/error.h"
#include "oracompat/number_column.h"
#include "suitedb/sha256.h"
#include "suitedb/sqlite_statement.h"
#include "suitedb/suite_database.h"

namespace {

// Deleter for Database, so a connection is closed when its owner goes away. sqlite3_close accepts
// a null pointer.
struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;

// A fixed day number. The generator and the date conditions below share it, so generated dates and
// checks such as "day - 120" give the same result on every run.
const int today = static_cast<int>(base::dayNumber(2024, 3, 5));

// Builds a database in memory from the seed and product count. The connection is wrapped before
// writeDevelopmentData runs, so it is closed even if that call throws.
Database generate(std::uint64_t seed, int products = 300) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  Database database(db);
  suitedb::CreateOptions options;
  options.products = products;
  options.seed = seed;
  options.today = today;
  suitedb::writeDevelopmentData(db, options);
  return database;
}

// A digest of every generated row, table by table in key order. The account
// tables are left out: their hashes carry random salts by design.
std::string contentDigest(sqlite3* db) {
  // Hashes each table name, then every column of every row as text, each followed by "|". The
  // separator keeps rows "1","23" and "12","3" from hashing alike. Tables go in name order and
  // rows in rowid order, so equal content gives an equal digest.
  suitedb::Sha256 hash;
  suitedb::SqliteStatement tables(db,
                                  "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"
                                  " AND name NOT LIKE 'suitedb__database%' ORDER BY name");
  while (tables.step()) {
    const std::string table = tables.text(0);
    // The table name comes from sqlite_master, so it is spliced into the SQL directly.
    suitedb::SqliteStatement rows(db, "SELECT * FROM " + table + " ORDER BY rowid");
    hash.update(table);
    while (rows.step()) {
      for (int column = 0; column < rows.columnCount(); ++column) {
        hash.update(rows.text(column));
        hash.update("|");
      }
    }
  }
  return suitedb::toHex(hash.finish());
}

// One database per suite. SetUpTestSuite generates seed 1 with 300 products and releases it into
// the raw static pointer, which TearDownTestSuite closes. The tests only read from it.
class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { database = generate(1).release(); }
  static void TearDownTestSuite() { sqlite3_close(database); }

  // The single number a query gives.
  static double number(const std::string& sql) {
    // Steps once and returns the first column as a double. The conditions below evaluate to 1 or 0
    // in SQLite.
    suitedb::SqliteStatement query(database, sql);
    EXPECT_TRUE(query.step()) << sql;
    return query.real(0);
  }

  // An inline static member, so it needs no definition outside the class.
  static inline sqlite3* database = nullptr;
};

TEST(DemoDataDeterminismTest, SameSeedSameRowsOtherSeedOtherRows) {
  // Two runs with seed 7 must give one digest, and seed 8 a different one. Both runs use 120
  // products.
  const std::string first = contentDigest(generate(7, 120).get());
  EXPECT_EQ(contentDigest(generate(7, 120).get()), first);
  EXPECT_NE(contentDigest(generate(8, 120).get()), first);
}

// The generator writes its rows past the dialect; they too must be what a
// server's NUMBER(p,s) columns could hold, or the module would read values a
// site never has.
TEST_F(DemoDataTest, NumberColumnsHoldOnlyWhatOracleWould) {
  // Lists every column of every table with its declared type, in table then column order.
  suitedb::SqliteStatement columns(database,
                                   "SELECT t.name, c.name, c.type FROM sqlite_master t, pragma_table_info(t.name) c"
                                   " WHERE t.type = 'table' AND t.name NOT LIKE 'sqlite%' ORDER BY 1, 2");
  int checked = 0;
  while (columns.step()) {
    // Parses the declared type. Columns that are not NUMBER-like give no limits and are skipped.
    const auto limits = oracompat::numberColumnOf(columns.text(2));
    if (!limits) continue;
    const std::string column = columns.text(0) + "." + columns.text(1);
    suitedb::SqliteStatement values(database, "SELECT " + columns.text(1) + " FROM " + columns.text(0) + " WHERE " +
                                                  columns.text(1) + " IS NOT NULL");
    int wrong = 0;
    std::string example;
    while (values.step()) {
      const double value = values.real(0);
      double kept = 0;
      try {
        // Stores the value as if it had been sent to a NUMBER(p,s) column. Rounding or scaling
        // changes kept, and the value counts as wrong.
        kept = oracompat::storedNumber(value, *limits, oracompat::NumberOrigin::Sent);
      } catch (const oracompat::Error&) {
        // A refused value gets -value - 1. For example, 12.5 gives -13.5, which differs and so
        // counts as wrong.
        kept = -value - 1;
      }
      // Counts every mismatch but keeps the text of only the first one, for the message.
      if (kept != value && ++wrong == 1) example = values.text(0);
    }
    EXPECT_EQ(wrong, 0) << column << " " << columns.text(2) << ", for instance " << example;
    ++checked;
  }
  // Guards against a schema or parser that matches no column, which would let the test pass
  // without checking anything.
  EXPECT_GT(checked, 0);
}

TEST_F(DemoDataTest, CoversTheCasesTheModuleMeets) {
  // The day number as text, spliced into the SQL as an integer. "day - 1" is then yesterday.
  const std::string day = std::to_string(today);
  struct Case {
    const char* what;
    std::string condition;  // an SQL expression that must be true
  };
  // Each condition is a scalar boolean. coalesce(x = 1, 0) maps 1 to 1 and any other value, NULL
  // included, to 0. A min of 2 therefore means every switch is on somewhere and off somewhere. In
  // the stock-forms case, other values collapse into 'other', so 4 means S, F, C and at least one
  // other. cancelado * 2 + expedido gives 0 for open, 2 for cancelled and 1 for shipped.
  const std::vector<Case> cases = {
      {"two to four companies", "(SELECT count(*) FROM zepra_fis__empresa) BETWEEN 2 AND 4"},
      {"every company has an active warehouse",
       "NOT EXISTS (SELECT 1 FROM zepra_fis__empresa e WHERE NOT EXISTS (SELECT 1 FROM zepra_mat__almoxarifado a"
       " WHERE a.codigo_empresa = e.codigo_empresa AND a.ativo = 1))"},
      {"an inactive warehouse", "EXISTS (SELECT 1 FROM zepra_mat__almoxarifado WHERE ativo = 0)"},
      {"a company without a default warehouse",
       "EXISTS (SELECT 1 FROM zepra_ven__parametros WHERE almoxarifado_padrao IS NULL)"},
      {"stock forms S, F, C and another",
       "(SELECT count(DISTINCT CASE WHEN forma_estoque_comercial IN ('S', 'F', 'C') THEN forma_estoque_comercial"
       " ELSE 'other' END) FROM zepra_ven__parametros) = 4"},
      {"every switch on for one company and off for another",
       "(SELECT min(n) FROM (SELECT count(DISTINCT coalesce(insere_produto_base = 1, 0)) n FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(exclui_produto_base = 1, 0)) FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(permite_desconto = 1, 0)) FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(venda_liberada = 1, 0)) FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(permite_alterar_preco_venda = 1, 0)) FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(sobconsulta = 1, 0)) FROM zepra_ven__parametros"
       " UNION ALL SELECT count(DISTINCT coalesce(forma_apuracao_volume_vendido = 1, 0)) FROM zepra_ven__parametros"
       ")) = 2"},
      {"products sold by weight and by unit",
       "EXISTS (SELECT 1 FROM zepra_ven__produto WHERE codigo_unidade_medida = 'KG')"
       " AND EXISTS (SELECT 1 FROM zepra_ven__produto WHERE codigo_unidade_medida <> 'KG')"},
      {"principal products, unmarked ones and non-principal ones",
       "EXISTS (SELECT 1 FROM zepra_ven__produto WHERE principal = 1)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__produto WHERE principal IS NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__produto WHERE principal = 0)"},
      {"blocked materials and materials of another type",
       "EXISTS (SELECT 1 FROM zepra_mat__material WHERE situacao = 'B')"
       " AND EXISTS (SELECT 1 FROM zepra_mat__material WHERE tipo_material <> 'P')"},
      {"every product's group exists in its material's family",
       "NOT EXISTS (SELECT 1 FROM zepra_ven__produto p JOIN zepra_mat__material m USING (codigo_material)"
       " WHERE NOT EXISTS (SELECT 1 FROM zepra_mat__grupo g WHERE g.codigo_grupo = p.codigo_grupo"
       " AND g.codigo_familia = m.codigo_familia))"},
      {"rights on most but not all groups, some refused, some missing",
       "(SELECT count(*) FROM zepra_mat__grupo_usuario WHERE usuario = 'DEMO' AND manutencao = 1)"
       " > (SELECT count(*) FROM zepra_mat__grupo) / 2"
       " AND EXISTS (SELECT 1 FROM zepra_mat__grupo_usuario WHERE manutencao = 0)"
       " AND EXISTS (SELECT 1 FROM zepra_mat__grupo g WHERE NOT EXISTS (SELECT 1 FROM zepra_mat__grupo_usuario u"
       " WHERE u.codigo_familia = g.codigo_familia AND u.codigo_grupo = g.codigo_grupo))"},
      {"the user may use every company",
       "(SELECT count(*) FROM zepra__usuario_empresa WHERE usuario = 'DEMO')"
       " = (SELECT count(*) FROM zepra_fis__empresa)"},
      {"reservations due by delivery date, by issue date, and not yet due",
       "EXISTS (SELECT 1 FROM zepra_ven__estoque_reservado e JOIN zepra_ven__pedido i USING (sequencial_pedido)"
       " WHERE i.data_entrega <= " + day + ")"
       " AND EXISTS (SELECT 1 FROM zepra_ven__estoque_reservado e JOIN zepra_ven__pedido i USING (sequencial_pedido)"
       " WHERE i.data_entrega IS NULL AND i.data_emissao <= " + day + ")"
       " AND EXISTS (SELECT 1 FROM zepra_ven__estoque_reservado e JOIN zepra_ven__pedido i USING (sequencial_pedido)"
       " WHERE i.data_entrega > " + day + ")"},
      {"120 days of billing up to yesterday",
       "(SELECT min(data_faturamento) FROM zepra_ven__nota_fiscal) = " + day + " - 120"
       " AND (SELECT max(data_faturamento) FROM zepra_ven__nota_fiscal) = " + day + " - 1"},
      {"sales, returns and transfers",
       "(SELECT count(DISTINCT operacao_categoria) FROM zepra_ven__nota_fiscal) = 3"},
      {"cancelled and rejected notes",
       "EXISTS (SELECT 1 FROM zepra_ven__nota_fiscal WHERE situacao_nota = 'C')"
       " AND EXISTS (SELECT 1 FROM zepra_ven__nota_fiscal WHERE situacao_nota = 'R')"},
      {"sales on several days of one product",
       "EXISTS (SELECT 1 FROM zepra_ven__v_relacao_faturamento GROUP BY codigo_empresa, sequencial_produto"
       " HAVING count(DISTINCT data_faturamento) > 3)"},
      {"open, closed and cancelled purchase orders with partly received and cancelled items",
       "(SELECT count(DISTINCT situacao) FROM zepra_mat__ordem_compra) = 3"
       " AND EXISTS (SELECT 1 FROM zepra_mat__item_compra WHERE quantidade_recebida > 0"
       " AND quantidade_recebida < quantidade)"
       " AND EXISTS (SELECT 1 FROM zepra_mat__item_compra WHERE cancelado = 1)"},
      {"open purchase requests, some partly attended",
       "EXISTS (SELECT 1 FROM zepra_mat__solicitacao_compra s JOIN zepra_mat__item_solicitacao_compra i"
       " USING (numero_solicitacao) WHERE s.situacao = 'A' AND i.quantidade_atendida > 0)"},
      {"receipts: cancelled, booked ahead, and materials without any",
       "EXISTS (SELECT 1 FROM zepra_mat__entrada_material WHERE cancelado = 1)"
       " AND EXISTS (SELECT 1 FROM zepra_mat__entrada_material WHERE data_entrada >= " + day + " + 1)"
       " AND EXISTS (SELECT 1 FROM zepra_mat__material m WHERE NOT EXISTS"
       " (SELECT 1 FROM zepra_mat__entrada_material e WHERE e.codigo_material = m.codigo_material))"},
      {"balances with goods in transit, and materials without a balance in a warehouse",
       "EXISTS (SELECT 1 FROM zepra_mat__saldo_estoque WHERE peso_transito > 0)"
       " AND EXISTS (SELECT 1 FROM zepra_mat__material m WHERE NOT EXISTS (SELECT 1 FROM zepra_mat__saldo_estoque s"
       " WHERE s.codigo_material = m.codigo_material AND s.codigo_almoxarifado = 1))"},
      {"open, cancelled and shipped entry lots",
       "(SELECT count(DISTINCT cancelado * 2 + expedido) FROM zepra_pcp__lote_entrada) = 3"},
      {"several dependent tables for a reference table",
       "(SELECT count(*) FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base = 1) >= 4"},
      {"a dependent table marked invalid, one cancelled, one of price type CO",
       "EXISTS (SELECT 1 FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base IS NOT NULL"
       " AND formula_valida = 'N')"
       " AND EXISTS (SELECT 1 FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base IS NOT NULL AND cancelado = 1)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base IS NOT NULL"
       " AND tipo_preco = 'CO')"},
      {"a dependent table of another company than its base",
       "EXISTS (SELECT 1 FROM zepra_ven__tabela_preco d JOIN zepra_ven__tabela_preco b"
       " ON b.sequencial_tabela_preco = d.sequencial_tabela_base WHERE d.codigo_empresa <> b.codigo_empresa)"},
      {"a dependent of a dependent, a dependent without formula, a formula over several lines",
       "EXISTS (SELECT 1 FROM zepra_ven__tabela_preco d JOIN zepra_ven__tabela_preco b"
       " ON b.sequencial_tabela_preco = d.sequencial_tabela_base WHERE b.sequencial_tabela_base IS NOT NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__tabela_preco WHERE sequencial_tabela_base IS NOT NULL"
       " AND formula IS NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__tabela_preco WHERE instr(formula, char(10)) > 0)"},
      {"formulas using several inputs and functions",
       "(SELECT count(*) FROM zepra_ven__tabela_preco WHERE formula LIKE '%INT(%' OR formula LIKE '%TRUNC(%'"
       " OR formula LIKE '%ABS(%') >= 3"},
      {"a table number used by two companies and one used by one company only",
       "EXISTS (SELECT numero_tabela FROM zepra_ven__tabela_preco GROUP BY numero_tabela"
       " HAVING count(DISTINCT codigo_empresa) > 1)"
       " AND EXISTS (SELECT numero_tabela FROM zepra_ven__tabela_preco GROUP BY numero_tabela"
       " HAVING count(DISTINCT codigo_empresa) = 1)"},
      {"products of a dependent table that its base lacks",
       "EXISTS (SELECT 1 FROM zepra_ven__tabela_preco d JOIN zepra_ven__item_preco i"
       " ON i.sequencial_tabela_preco = d.sequencial_tabela_preco WHERE NOT EXISTS (SELECT 1"
       " FROM zepra_ven__item_preco b WHERE b.sequencial_tabela_preco = d.sequencial_tabela_base"
       " AND b.sequencial_produto = i.sequencial_produto))"},
      {"products of a base that a dependent table lacks",
       "EXISTS (SELECT 1 FROM zepra_ven__tabela_preco d JOIN zepra_ven__item_preco b"
       " ON b.sequencial_tabela_preco = d.sequencial_tabela_base WHERE b.preco > 0 AND NOT EXISTS (SELECT 1"
       " FROM zepra_ven__item_preco i WHERE i.sequencial_tabela_preco = d.sequencial_tabela_preco"
       " AND i.sequencial_produto = b.sequencial_produto))"},
      {"base items with price 0 and without price",
       "EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE preco = 0)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE preco IS NULL)"},
      {"items with and without payment condition, cost expiry, sale flags",
       "EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE sequencial_condicao_pagamento IS NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE vencimento_custo IS NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE venda_liberada IS NULL)"
       " AND EXISTS (SELECT 1 FROM zepra_ven__item_preco WHERE sob_consulta IS NULL)"},
      {"every item names an existing product and table",
       "NOT EXISTS (SELECT 1 FROM zepra_ven__item_preco i WHERE NOT EXISTS (SELECT 1 FROM zepra_ven__produto p"
       " WHERE p.sequencial_produto = i.sequencial_produto) OR NOT EXISTS (SELECT 1 FROM zepra_ven__tabela_preco t"
       " WHERE t.sequencial_tabela_preco = i.sequencial_tabela_preco))"},
      {"one item per product and table",
       "NOT EXISTS (SELECT 1 FROM zepra_ven__item_preco GROUP BY sequencial_tabela_preco, sequencial_produto"
       " HAVING count(*) > 1)"},
  };
  // Each condition is selected alone and must give 1. The case's description is printed when it
  // does not.
  for (const Case& testCase : cases) {
    EXPECT_EQ(number("SELECT " + testCase.condition), 1) << testCase.what;
  }
}

}  // namespace
