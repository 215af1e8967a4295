// The generated data meets the worksheet statement the way the screen will:
// every company's reference table gives rows, stock comes from the balance
// ('S'), from the open entry lots ('F', 'C') or is 0 (other forms), and the
// products the statement must leave out (no rights, no balance, not principal,
// not of material type P) exist in the data and stay out.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "oracompat/connection.h"
#include "pricing/statements/worksheet_statement.h"
#include "suitedb/sqlite_statement.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

// Turns a column value into a double: an int64 is widened, a double is taken as it is, and any
// other alternative gives 0, so a value that is neither kind counts as zero stock or zero
// quantity.
double number(const oracompat::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return 0;
}

using WorksheetRow = std::map<std::string, oracompat::Value>;

// Fixture whose inherited connection runs the worksheet statement through the dialect; the helpers
// also read expected figures either straight from the file (raw SQLite names such as
// zepra_mat__saldo_estoque) or through the dialect (dotted names, dual, sysdate).
class WorksheetDataTest : public suitedbtest::GeneratedDatabaseTest<300> {
 protected:
  // Runs the screen's statement for one company, warehouse and price table and returns every row
  // as a map from column name to value. BASE and MESES are fixed at 1 and 3.0 for every test.
  std::vector<WorksheetRow> worksheet(double company, double warehouse, double table) {
    std::string text;
    // Each line gets its own newline so that the end of one line and the start of the next are
    // never run together into a single token.
    for (const std::string_view line : pricing::kWorksheetStatementLines) {
      text += line;
      text += '\n';
    }
    auto statement = connection->prepare(text);
    statement->bind("CODIGO_EMPRESA", company);
    statement->bind("CODIGO_ALMOXARIFADO", warehouse);
    statement->bind("BASE", std::int64_t{1});
    statement->bind("MESES", 3.0);
    statement->bind("SEQUENCIAL_TABELA_PRECO", table);
    statement->execute();
    std::vector<WorksheetRow> rows;
    // Rows are read until hasRow is false; a column name that appeared twice would keep only its
    // last value in the map.
    for (; statement->hasRow(); statement->next()) {
      WorksheetRow row;
      for (int column = 0; column < statement->columnCount(); ++column) {
        row[statement->columnName(column)] = statement->column(column);
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Product keys that a raw query on the file gives.
  std::set<std::int64_t> keys(const std::string& sql) {
    std::set<std::int64_t> result;
    // Goes round the dialect on the raw handle, so the SQL must use the file's own table names and
    // its integer first column.
    suitedb::SqliteStatement query(connection->handle(), sql);
    while (query.step()) result.insert(query.integer(0));
    return result;
  }
  // First column of the first row as a real; no row gives 0, so a material with no balance row is
  // expected to show 0 stock and 0 volume.
  double rawNumber(const std::string& sql) {
    suitedb::SqliteStatement query(connection->handle(), sql);
    return query.step() ? query.real(0) : 0;
  }

  // One number through the dialect, as the statement's own routines see it.
  double dialectNumber(const std::string& text, double material, double product) {
    // Binds every parameter the text names: MATERIAL gets the material code and any other name
    // gets the product key, which is why salesDays uses :produto and requested uses :material.
    auto statement = connection->prepare(text);
    for (const std::string& name : statement->parameterNames()) {
      statement->bind(name, name == "MATERIAL" ? material : product);
    }
    statement->execute();
    // An empty result counts as 0, the same as rawNumber.
    return statement->hasRow() ? number(statement->column(0)) : 0;
  }

};

// Each company has its own stock form, and every form is checked row by row against the raw
// tables.
TEST_F(WorksheetDataTest, StockComesFromTheCompanysStockForm) {
  struct Case {
    double company, warehouse, table;
    char stockForm;
  };
  // 'N' stands for every form other than S, F and C, for which the statement must give 0.
  for (const Case& testCase : {Case{1, 1, 1, 'S'}, Case{2, 3, 20, 'F'}, Case{3, 5, 30, 'C'}, Case{4, 6, 40, 'N'}}) {
    const auto rows = worksheet(testCase.company, testCase.warehouse, testCase.table);
    ASSERT_FALSE(rows.empty()) << "company " << testCase.company;
    // The warehouse goes through int so the SQL gets "3" and not std::to_string(3.0), which would
    // give "3.000000".
    const std::string warehouse = std::to_string(static_cast<int>(testCase.warehouse));
    double stockSeen = 0;
    for (const WorksheetRow& row : rows) {
      // The keys go through int64 for the same reason: a product of 17.0 becomes "17" in the raw
      // queries.
      const std::string product = std::to_string(static_cast<std::int64_t>(number(row.at("SEQUENCIAL_PRODUTO"))));
      const std::string material = std::to_string(static_cast<std::int64_t>(number(row.at("CODIGO_MATERIAL"))));
      double expectedStock = 0;
      double expectedVolume = 0;
      // Balance form: stock is the balance weight and volume is the balance quantity of the row's
      // material in the case's warehouse.
      if (testCase.stockForm == 'S') {
        expectedStock = rawNumber("SELECT peso FROM zepra_mat__saldo_estoque WHERE codigo_almoxarifado = " +
                                  warehouse + " AND codigo_material = " + material);
        expectedVolume = rawNumber("SELECT quantidade FROM zepra_mat__saldo_estoque WHERE codigo_almoxarifado = " +
                                   warehouse + " AND codigo_material = " + material);
      } else if (testCase.stockForm == 'F' || testCase.stockForm == 'C') {
        // Entry-lot form: only lots of this product in this warehouse that are neither cancelled
        // nor shipped. Stock is their summed weight (coalesce makes no lots give 0) and volume is
        // how many there are.
        const std::string lots = " FROM zepra_pcp__lote_entrada WHERE sequencial_produto = " + product +
                                 " AND codigo_almoxarifado = " + warehouse + " AND cancelado = 0 AND expedido = 0";
        expectedStock = rawNumber("SELECT coalesce(sum(peso), 0)" + lots);
        expectedVolume = rawNumber("SELECT count(*)" + lots);
      }
      EXPECT_NEAR(number(row.at("ESTOQUE")), expectedStock, 1e-6) << "product " << product;
      EXPECT_NEAR(number(row.at("VOLUME")), expectedVolume, 1e-6) << "product " << product;
      // The total seen guards against a pass on empty data: with all-zero tables every expectation
      // above would hold trivially.
      stockSeen += number(row.at("ESTOQUE"));
    }
    if (testCase.stockForm == 'N') {
      EXPECT_EQ(stockSeen, 0);
    } else {
      EXPECT_GT(stockSeen, 0) << "company " << testCase.company;
    }
  }
}

TEST_F(WorksheetDataTest, ProductsTheStatementLeavesOutExistAndStayOut) {
  std::set<std::int64_t> listed;
  // The statement's product keys for company 1, warehouse 1, table 1, the same values the raw
  // conditions below use.
  for (const WorksheetRow& row : worksheet(1, 1, 1)) {
    listed.insert(static_cast<std::int64_t>(number(row.at("SEQUENCIAL_PRODUTO"))));
  }
  // Products priced in table 1 joined to their material; the trailing WHERE is completed by each
  // condition.
  const std::string inTable =
      "SELECT p.sequencial_produto FROM zepra_ven__produto p"
      " JOIN zepra_ven__item_preco i ON i.sequencial_produto = p.sequencial_produto AND i.sequencial_tabela_preco = 1"
      " JOIN zepra_mat__material m ON m.codigo_material = p.codigo_material WHERE ";
  // User DEMO must have maintenance rights on the product's family and group.
  const std::string withRights =
      " EXISTS (SELECT 1 FROM zepra_mat__grupo_usuario g WHERE g.usuario = 'DEMO' AND g.manutencao = 1"
      " AND g.codigo_familia = m.codigo_familia AND g.codigo_grupo = p.codigo_grupo)";
  // A null principal flag counts as principal.
  const std::string eligible = "coalesce(p.principal, 1) = 1 AND m.tipo_material = 'P'";
  const std::string hasBalance =
      " EXISTS (SELECT 1 FROM zepra_mat__saldo_estoque s WHERE s.codigo_almoxarifado = 1"
      " AND s.codigo_material = p.codigo_material)";
  struct Case {
    const char* what;
    std::string condition;
  };
  // Each case fails one rule: the first two keep the other three rules, and the last two keep
  // rights and balance and leave the other eligibility rule open.
  const std::vector<Case> leftOut = {
      {"no rights on the family and group", eligible + " AND" + hasBalance + " AND NOT" + withRights},
      {"no balance in the warehouse", eligible + " AND" + withRights + " AND NOT" + hasBalance},
      {"not a principal product", "p.principal = 0 AND" + withRights + " AND" + hasBalance},
      {"material not of type P", "m.tipo_material <> 'P' AND" + withRights + " AND" + hasBalance},
  };
  for (const Case& testCase : leftOut) {
    const std::set<std::int64_t> products = keys(inTable + testCase.condition);
    // An empty set would make the loop below prove nothing, so the generated data must hold at
    // least one product of every kind.
    EXPECT_FALSE(products.empty()) << "the data has no product with " << testCase.what;
    for (const std::int64_t product : products) {
      EXPECT_FALSE(listed.count(product)) << "product " << product << " listed despite " << testCase.what;
    }
  }
  // Equality checks both ways: nothing outside the four rules is listed and nothing meeting them
  // is missing.
  const std::set<std::int64_t> expected = keys(inTable + eligible + " AND" + withRights + " AND" + hasBalance);
  EXPECT_EQ(listed, expected);
}

// A product sold on several days of the window carries one row per day
// below the per-product level; its transit and requested quantity are still
// the product's own figures, counted once.
TEST_F(WorksheetDataTest, TransitAndRequestsCountOncePerProduct) {
  // Distinct billing days of the product for company 1 from 90 days back up to yesterday, for
  // categories V and R and notes not in situations C or R; run through the dialect.
  const std::string salesDays =
      "select count(distinct fat.data_faturamento) from zepra_ven.v_Relacao_Faturamento fat"
      " where fat.sequencial_produto = :produto and fat.codigo_empresa = 1"
      " and fat.data_faturamento between trunc(sysdate-90) and trunc(sysdate-1)"
      " and fat.operacao_categoria in ('V', 'R') and fat.situacao_nota not in ('C','R')";
  // Requested quantity from the package routine, with every argument but the material fixed.
  const std::string requested =
      "select zepra_mat.pkg_solicitacao_compra.quantidade_solicitacao(:material, 1, 1, trunc(sysdate), 0, 0)"
      " from dual";
  // These count products where a per-day join would show, that is, sold on two or more days and
  // having transit or a request.
  int transitOnSeveralDays = 0;
  int requestOnSeveralDays = 0;
  for (const WorksheetRow& row : worksheet(1, 1, 1)) {
    const double product = number(row.at("SEQUENCIAL_PRODUTO"));
    const double material = number(row.at("CODIGO_MATERIAL"));
    // The unit decides the transit column: KG reads the transit weight and any other unit the
    // transit quantity. std::get throws if the unit is not text.
    const bool byWeight = std::get<std::string>(row.at("CODIGO_UNIDADE_MEDIDA")) == "KG";
    const double transit =
        rawNumber(std::string("SELECT ") + (byWeight ? "peso_transito" : "quantidade_transito") +
                  " FROM zepra_mat__saldo_estoque WHERE codigo_almoxarifado = 1 AND codigo_material = " +
                  std::to_string(static_cast<std::int64_t>(material)));
    const double request = dialectNumber(requested, material, product);
    EXPECT_NEAR(number(row.at("TRANSITO")), transit, 1e-6) << "product " << product;
    EXPECT_NEAR(number(row.at("QUANTIDADE_SOLICITACAO")), request, 1e-6) << "product " << product;
    // TOTAL must be stock plus transit, so a transit counted more than once would show here too.
    EXPECT_NEAR(number(row.at("TOTAL")), number(row.at("ESTOQUE")) + transit, 1e-6) << "product " << product;
    // Example: a product billed on 3 days with transit 5 would show 15 if each day row added it;
    // the row must still show 5.
    if (dialectNumber(salesDays, material, product) >= 2) {
      transitOnSeveralDays += transit > 0 ? 1 : 0;
      requestOnSeveralDays += request > 0 ? 1 : 0;
    }
  }
  // Without at least one such product the once-only checks above would never meet the case they
  // guard.
  EXPECT_GT(transitOnSeveralDays, 0) << "the data has no product in transit sold on several days";
  EXPECT_GT(requestOnSeveralDays, 0) << "the data has no requested product sold on several days";
}

}  // namespace
