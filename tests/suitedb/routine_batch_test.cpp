// A statement that calls a routine for many materials gets, after the first
// look-ups, the answers of one read for every material: the same answers, to
// the last bit, as each material asked alone, and never an answer of an
// earlier execution. On a generated database of 300 products (about 300
// materials, well past the look-ups made alone).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "oracompat/connection.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

using oracompat::Value;
using suitedbtest::Binds;
using suitedbtest::queryRows;
using suitedbtest::Row;

constexpr double kCompany = 1;
constexpr double kWarehouse = 1;

class RoutineBatchTest : public suitedbtest::GeneratedDatabaseTest<300> {
 protected:
  // The company :e and warehouse :a, as far as the statement names them.
  static Binds companyBinds(const std::string& sql) {
    Binds binds;
    if (sql.find(":e") != std::string::npos) binds.emplace_back("e", Value(kCompany));
    if (sql.find(":a") != std::string::npos) binds.emplace_back("a", Value(kWarehouse));
    return binds;
  }

  // Rows of "select <columns> from zepra_mat.material m <from> [where
  // m.codigo_material = :m] order by 1, 2" by material: for every material in
  // one execution, or for the one material.
  std::map<std::int64_t, std::vector<Row>> byMaterial(const std::string& columns, const std::string& from,
                                                      const Value* material = nullptr) {
    std::string sql = "select m.codigo_material, " + columns + " from zepra_mat.material m" + from;
    Binds binds = companyBinds(sql);
    if (material != nullptr) {
      sql += " where m.codigo_material = :m";
      binds.emplace_back("m", *material);
    }
    sql += " order by 1, 2";
    std::map<std::int64_t, std::vector<Row>> rows;
    for (Row& row : queryRows(*connection, sql, binds)) rows[std::get<std::int64_t>(row[0])].push_back(row);
    return rows;
  }

};

struct BatchCase {
  const char* routine;
  const char* columns;
  const char* from;
};

const BatchCase kCases[] = {
    {"quantity ordered and not received",
     "zepra_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, :e)", ""},
    {"quantity requested, attended left out",
     "zepra_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, :a, :e, trunc(sysdate), 0, 0)", ""},
    {"quantity requested, whole",
     "zepra_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, :a, :e, trunc(sysdate), 0, 1)", ""},
    {"current balance",
     "(select s.peso from table(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:e, :a, m.codigo_material,"
     " trunc(sysdate))) s), (select s.quantidade from table(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:e,"
     " :a, m.codigo_material, trunc(sysdate))) s)",
     ""},
    {"available stock, one row per product",
     "d.sequencial_produto, d.codigo_empresa, d.peso_disponivel, d.quantidade_disponivel, d.peso_transito,"
     " d.quantidade_transito",
     ", table(zepra_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(:a, m.codigo_material, trunc(sysdate),"
     " trunc(sysdate))) d"},
};

TEST_F(RoutineBatchTest, EveryMaterialInOneStatementAnswersAsEachMaterialAlone) {
  for (const BatchCase& test : kCases) {
    SCOPED_TRACE(test.routine);
    const auto together = byMaterial(test.columns, test.from);
    ASSERT_GT(together.size(), 100u);
    std::size_t answered = 0;
    for (const Row& material : queryRows(*connection, "select codigo_material from zepra_mat.material")) {
      const Value code = material[0];
      const auto alone = byMaterial(test.columns, test.from, &code);
      const auto found = together.find(std::get<std::int64_t>(code));
      const std::vector<Row> expected = alone.empty() ? std::vector<Row>{} : alone.begin()->second;
      const std::vector<Row> actual = found == together.end() ? std::vector<Row>{} : found->second;
      EXPECT_EQ(actual, expected) << "material " << std::get<std::int64_t>(code);
      for (const Row& row : expected) {
        if (row.size() > 1 && !std::holds_alternative<oracompat::Null>(row[1]) && row[1] != Value(std::int64_t{0}) &&
            row[1] != Value(0.0)) {
          ++answered;
        }
      }
    }
    EXPECT_GT(answered, 5u) << "too few materials with a figure to compare";
  }
}

// Binary sums depend on the order of their terms (0.1 + 0.2 + 0.3 is not
// 0.3 + 0.2 + 0.1): the read for every material adds a material's terms in
// the order its look-up alone reads them. Three lines of 0.1, 0.2 and 0.3
// go on an open document for a material without lines.
struct TermsCase {
  const char* routine;
  const char* columns;
  const char* lines;     // the table of the document lines
  const char* document;  // an open document: its key columns, bound as :k1, :k2
  const char* insert;    // a line: :k1, :k2, item :i, material :m, quantity :q
};

const TermsCase kTermsCases[] = {
    {"quantity requested",
     "zepra_mat.pkg_solicitacao_compra.quantidade_solicitacao(m.codigo_material, :a, :e, trunc(sysdate), 0, 0)",
     "zepra_mat.item_solicitacao_compra",
     "select numero_solicitacao from zepra_mat.solicitacao_compra where situacao = 'A' and codigo_empresa = :e"
     " and codigo_almoxarifado = :a and data_solicitacao < trunc(sysdate) order by 1",
     "insert into zepra_mat.item_solicitacao_compra (numero_solicitacao, item, codigo_material, quantidade,"
     " quantidade_atendida) values (:k1, :i, :m, :q, 0)"},
    {"quantity ordered", "zepra_mat.pkg_ordem_compra.quantidade_pendente(m.codigo_material, :e)",
     "zepra_mat.item_compra",
     "select ano_ordem_compra, numero_ordem_compra from zepra_mat.ordem_compra where situacao = 'A'"
     " and codigo_empresa = :e order by 1, 2",
     "insert into zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade,"
     " quantidade_recebida, valor_unitario, cancelado) values (:k1, :k2, :i, :m, :q, 0, 1, 0)"},
};

TEST_F(RoutineBatchTest, TermsAddUpInTheOrderOfTheLookUpAlone) {
  const Value expected(0.1 + 0.2 + 0.3);
  ASSERT_NE(expected, Value(0.3 + 0.2 + 0.1));
  for (const TermsCase& test : kTermsCases) {
    SCOPED_TRACE(test.routine);
    const auto documents = queryRows(*connection, test.document, companyBinds(test.document));
    const auto material = queryRows(*connection, std::string("select max(codigo_material) from zepra_mat.material m"
                                                             " where not exists (select 1 from ") +
                                                     test.lines + " l where l.codigo_material = m.codigo_material)");
    ASSERT_FALSE(documents.empty());
    ASSERT_FALSE(std::holds_alternative<oracompat::Null>(material[0][0]));
    std::int64_t item = 9001;
    for (const double quantity : {0.1, 0.2, 0.3}) {
      Binds binds{{"i", Value(item++)}, {"m", material[0][0]}, {"q", Value(quantity)}};
      for (std::size_t key = 0; key < documents[0].size(); ++key) {
        binds.emplace_back("k" + std::to_string(key + 1), documents[0][key]);
      }
      queryRows(*connection, test.insert, binds);
    }
    EXPECT_EQ(byMaterial(test.columns, "", &material[0][0]).begin()->second[0][1], expected) << "alone";
    EXPECT_EQ(byMaterial(test.columns, "").at(std::get<std::int64_t>(material[0][0]))[0][1], expected)
        << "every material";
  }
}

// Each execution reads afresh: a balance changed between two executions of
// the same statement shows in the second, also for the last material, which
// is answered from the read of the whole warehouse.
TEST_F(RoutineBatchTest, ChangeBetweenExecutionsShows) {
  const std::string columns =
      "(select s.peso from table(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:e, :a, m.codigo_material,"
      " trunc(sysdate))) s)";
  const auto before = byMaterial(columns, "");
  std::int64_t last = -1;
  for (const auto& [material, rows] : before) {
    if (std::holds_alternative<double>(rows[0][1]) || std::holds_alternative<std::int64_t>(rows[0][1])) last = material;
  }
  ASSERT_GT(last, 0) << "no material with a balance";
  queryRows(*connection,
            "update zepra_mat.saldo_estoque set peso = peso + 1000"
            " where codigo_almoxarifado = :a and codigo_material = :m",
            {{"a", Value(kWarehouse)}, {"m", Value(last)}});
  const auto after = byMaterial(columns, "");
  const auto number = [](const Value& value) {
    return std::holds_alternative<double>(value) ? std::get<double>(value)
                                                 : static_cast<double>(std::get<std::int64_t>(value));
  };
  EXPECT_DOUBLE_EQ(number(after.at(last)[0][1]), number(before.at(last)[0][1]) + 1000);
}

}  // namespace
