// A correlated scalar subquery keeps its last result for the outer values it
// read: the result always follows those values, a new execution works it out
// afresh, and a subquery that calls a routine runs for every row.
#include <gtest/gtest.h>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class CorrelatedSubqueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_connection = m_database.open();
    // Groups in id order: a run of 10, then 20, none, and 10 again last.
    executeRaw(*m_connection,
               "CREATE TABLE teste__pessoa (id NUMBER(4), grupo NUMBER(4));"
               "INSERT INTO teste__pessoa VALUES (1, 10), (2, 10), (3, 20), (4, NULL), (5, 10);"
               "CREATE TABLE teste__grupo (id NUMBER(4), nome VARCHAR2(20));"
               "INSERT INTO teste__grupo VALUES (10, 'dez'), (20, 'vinte');");
    m_connection->addFunction("TESTE.PKG.CONTA", {1, 1, false, [this](RoutineContext&, std::span<const Value>) {
                                                    return Value(std::int64_t{++m_calls});
                                                  }});
  }

  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection;
  int m_calls = 0;
};

TEST_F(CorrelatedSubqueryTest, ResultFollowsTheOuterValues) {
  EXPECT_EQ(show(run(*m_connection,
                     "select p.id, (select g.nome from teste.grupo g where g.id = p.grupo) from teste.pessoa p "
                     "order by p.id")),
            "1, 'dez'; 2, 'dez'; 3, 'vinte'; 4, NULL; 5, 'dez'");
}

TEST_F(CorrelatedSubqueryTest, NextExecutionSeesChangedData) {
  // The last row's group is the first row's: a result kept from the first
  // execution would answer the second.
  auto statement = m_connection->prepare(
      "select (select g.nome from teste.grupo g where g.id = p.grupo) from teste.pessoa p where p.id in (1, 5) "
      "order by p.id");
  const auto names = [&] {
    std::string shown;
    for (statement->execute(); statement->hasRow(); statement->next()) shown += show(statement->column(0)) + ";";
    return shown;
  };
  EXPECT_EQ(names(), "'dez';'dez';");
  run(*m_connection, "update teste.grupo set nome = 'outro' where id = 10");
  EXPECT_EQ(names(), "'outro';'outro';");
}

TEST_F(CorrelatedSubqueryTest, SubqueryCallingARoutineRunsForEveryRow) {
  EXPECT_EQ(show(run(*m_connection,
                     "select (select teste.pkg.conta(p.grupo) from dual) from teste.pessoa p where p.id <= 2 "
                     "order by p.id")),
            "1; 2");
  EXPECT_EQ(m_calls, 2);
}

}  // namespace
}  // namespace oracompat::testing
