// The routines' answers belong to one execution of one statement: executing
// the same prepared statement again reads afresh, also when the change came
// from another connection, which leaves this connection's change count as it
// was (the other half of what the snapshot is checked by).
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "oracompat/connection.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

using oracompat::Value;
using suitedbtest::queryRows;

double number(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  return std::get<double>(value);
}

struct ChangeCase {
  const char* routine;
  const char* query;                // one value for material :m, company :e, warehouse :a
  std::vector<const char*> writes;  // from the other connection, for the same binds
  double added;                     // what the writes add to the value
};

const ChangeCase kChangeCases[] = {
    {"pending quantity (scalar function, every material at once)",
     "select zepra_mat.pkg_ordem_compra.quantidade_pendente(:m, :e) from dual",
     {"insert into zepra_mat.ordem_compra (ano_ordem_compra, numero_ordem_compra, codigo_empresa,"
      " codigo_almoxarifado, data_emissao, situacao) values (2099, 1, :e, :a, sysdate, 'A')",
      "insert into zepra_mat.item_compra (ano_ordem_compra, numero_ordem_compra, item, codigo_material, quantidade,"
      " quantidade_recebida, valor_unitario, cancelado) values (2099, 1, 1, :m, 7, 0, 1, 0)"},
     7},
    {"current balance (table function, every material at once)",
     "select s.quantidade from table(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:e, :a, :m,"
     " trunc(sysdate))) s",
     {"update zepra_mat.saldo_estoque set quantidade = quantidade + 1000 where codigo_almoxarifado = :a"
      " and codigo_material = :m"},
     1000},
};

class StatementSnapshotTest : public suitedbtest::GeneratedDatabaseTest<20> {};

TEST_F(StatementSnapshotTest, NextExecutionSeesAnotherConnectionsChange) {
  const auto balances = queryRows(*connection,
                                  "select s.codigo_material from zepra_mat.saldo_estoque s, zepra_mat.almoxarifado a"
                                  " where a.codigo_almoxarifado = s.codigo_almoxarifado"
                                  " and a.codigo_almoxarifado = 1 and a.codigo_empresa = 1 order by 1");
  ASSERT_FALSE(balances.empty()) << "warehouse 1 of company 1 holds no balance";
  const suitedbtest::Binds binds{{"m", balances[0][0]}, {"e", Value(1.0)}, {"a", Value(1.0)}};
  for (const ChangeCase& test : kChangeCases) {
    SCOPED_TRACE(test.routine);
    auto statement = connection->prepare(test.query);
    const auto read = [&] {
      for (const auto& [name, value] : binds) {
        if (std::string(test.query).find(":" + name) != std::string::npos) statement->bind(name, value);
      }
      statement->execute();
      EXPECT_TRUE(statement->hasRow());
      return statement->hasRow() ? number(statement->column(0)) : 0.0;
    };
    const double before = read();
    {
      auto other = oracompat::Connection::open(path);
      suitedb::prepareConnection(*other, suitedb::defaultUser, suitedb::defaultPassword);
      for (const char* write : test.writes) {
        suitedbtest::Binds used;
        for (const auto& bind : binds) {
          if (std::string(write).find(":" + bind.first) != std::string::npos) used.push_back(bind);
        }
        queryRows(*other, write, used);
      }
    }
    EXPECT_DOUBLE_EQ(read(), before + test.added);
  }
}

}  // namespace
