// How often registered routines run inside one statement: a table function
// with arguments that do not change runs once per execution, one joined on a
// result column hands back exactly the rows a scan would, and a function
// answered from the statement snapshot reuses an answer only for the same
// arguments while the snapshot holds (never across executions, block steps
// or a write that ended).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class RoutineEvaluationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_connection = m_database.open();
    executeRaw(*m_connection,
               "CREATE TABLE teste__pessoa (id NUMBER(4), grupo NUMBER(4));"
               "INSERT INTO teste__pessoa VALUES (1, 10), (2, 10), (3, 10), (4, 20), (5, NULL);"
               "CREATE TABLE teste__contador (valor NUMBER(4));"
               "INSERT INTO teste__contador VALUES (1);"
               "CREATE TABLE teste__registro (passo NUMBER(4), valor NUMBER(4));");
    // Keys of every kind a join may meet: whole, real, numeric text, NULL,
    // and a key given twice.
    m_connection->addTableFunction(
        "TESTE.PKG.LINHAS", {{"CHAVE", "NOME"}, 1, [this](RoutineContext&, std::span<const Value>, auto& rows) {
                               ++m_tableCalls;
                               rows.push_back({Value(std::int64_t{1}), Value(std::string("um"))});
                               rows.push_back({Value(2.0), Value(std::string("dois"))});
                               rows.push_back({Value(std::int64_t{2}), Value(std::string("dois de novo"))});
                               rows.push_back({Value(std::string("3")), Value(std::string("tres em texto"))});
                               rows.push_back({Value(Null{}), Value(std::string("sem chave"))});
                             }});
    m_connection->addTableFunction(
        "TESTE.PKG.ECO", {{"VALOR"}, 1, [this](RoutineContext&, std::span<const Value> arguments, auto& rows) {
                            ++m_tableCalls;
                            rows.push_back({arguments[0]});
                          }});
    // Reads teste__contador, so a change between steps must show.
    const auto readCounter = [this](RoutineContext& context, std::span<const Value> arguments) {
      ++m_scalarCalls;
      sqlite3_stmt* query = nullptr;
      sqlite3_prepare_v2(context.connection.handle(), "SELECT valor FROM teste__contador", -1, &query, nullptr);
      sqlite3_step(query);
      const std::int64_t counter = sqlite3_column_int64(query, 0);
      sqlite3_finalize(query);
      const std::int64_t argument = std::holds_alternative<std::int64_t>(arguments[0])
                                        ? std::get<std::int64_t>(arguments[0])
                                        : 0;
      return Value(counter * 100 + argument);
    };
    m_connection->addFunction("TESTE.PKG.ESTAVEL", {1, 1, false, readCounter, true});
    m_connection->addFunction("TESTE.PKG.INSTAVEL", {1, 1, false, readCounter, false});
    // Keeps its answers in the snapshot itself, for any earlier arguments.
    const auto keptCounter = [this, readCounter](RoutineContext& context, std::span<const Value> arguments) {
      return context.snapshot.answers<Value>(this, arguments, [&] { return readCounter(context, arguments); });
    };
    m_connection->addFunction("TESTE.PKG.GUARDADO", {1, 1, false, keptCounter});
    // A write that ends inside the statement calling it.
    m_connection->addFunction("TESTE.PKG.ESCREVE", {1, 1, false, [](RoutineContext& context, std::span<const Value>) {
                                sqlite3_exec(context.connection.handle(),
                                             "UPDATE teste__contador SET valor = valor + 1", nullptr, nullptr, nullptr);
                                return Value(std::int64_t{0});
                              }});
  }

  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection;
  int m_tableCalls = 0;
  int m_scalarCalls = 0;
};

TEST_F(RoutineEvaluationTest, ConstantArgumentsRunOncePerExecution) {
  const std::string text =
      "select p.id, l.nome from teste.pessoa p, table (teste.pkg.linhas(7)) l where l.chave(+) = p.id order by "
      "p.id, l.nome";
  const std::string expected = "1, 'um'; 2, 'dois'; 2, 'dois de novo'; 3, 'tres em texto'; 4, NULL; 5, NULL";
  EXPECT_EQ(show(run(*m_connection, text)), expected);
  EXPECT_EQ(m_tableCalls, 1);
  EXPECT_EQ(show(run(*m_connection, text)), expected);
  EXPECT_EQ(m_tableCalls, 2) << "the next execution computes afresh";
}

TEST_F(RoutineEvaluationTest, ArgumentsFromTheOuterRowGiveEachRowItsOwnRows) {
  EXPECT_EQ(show(run(*m_connection,
                     "select p.id, e.valor from teste.pessoa p, table (teste.pkg.eco(p.grupo)) e where p.id <= 4 "
                     "order by p.id")),
            "1, 10; 2, 10; 3, 10; 4, 20");
}

TEST_F(RoutineEvaluationTest, CallsWithTheSameArgumentsInOneExecutionShareOneRun) {
  const std::string text =
      "select (select valor from table (teste.pkg.eco(p.grupo))) a, (select valor + 1 from table "
      "(teste.pkg.eco(p.grupo))) b from teste.pessoa p where p.id = 4";
  EXPECT_EQ(show(run(*m_connection, text)), "20, 21");
  EXPECT_EQ(m_tableCalls, 1);
  EXPECT_EQ(show(run(*m_connection, text)), "20, 21");
  EXPECT_EQ(m_tableCalls, 2);
}

TEST_F(RoutineEvaluationTest, JoinedColumnGivesTheRowsAScanGives) {
  // Inner join on the result column, with a second condition SQLite checks.
  EXPECT_EQ(show(run(*m_connection,
                     "select p.id, l.nome from teste.pessoa p, table (teste.pkg.linhas(1)) l where l.chave = p.id "
                     "and l.nome <> 'dois' order by p.id, l.nome")),
            "1, 'um'; 2, 'dois de novo'; 3, 'tres em texto'");
  EXPECT_EQ(show(run(*m_connection,
                     "select count(*) from teste.pessoa p, table (teste.pkg.linhas(1)) l where l.chave = p.grupo")),
            "0");
}

TEST_F(RoutineEvaluationTest, StableFunctionRunsOncePerRunOfEqualArguments) {
  // Groups 10, 10, 10, 20, NULL in id order: three runs of equal arguments.
  EXPECT_EQ(show(run(*m_connection, "select teste.pkg.estavel(grupo) from teste.pessoa order by id")),
            "110; 110; 110; 120; 100");
  EXPECT_EQ(m_scalarCalls, 3);
  m_scalarCalls = 0;
  run(*m_connection, "select teste.pkg.instavel(grupo) from teste.pessoa order by id");
  EXPECT_EQ(m_scalarCalls, 5);
  m_scalarCalls = 0;
  run(*m_connection, "select teste.pkg.estavel(grupo) from teste.pessoa where id = 1");
  EXPECT_EQ(m_scalarCalls, 1) << "a new execution never reuses the last one's result";
}

TEST_F(RoutineEvaluationTest, StableFunctionTellsArgumentsOfAnotherTypeApart) {
  // A column without a type keeps what each row was given: whole, real and
  // text 10, then NULL twice. Only the second NULL repeats the call before.
  executeRaw(*m_connection,
             "CREATE TABLE teste__mistura (ordem NUMBER(4), valor);"
             "INSERT INTO teste__mistura VALUES (1, 10), (2, 10.0), (3, '10'), (4, NULL), (5, NULL);");
  EXPECT_EQ(show(run(*m_connection, "select teste.pkg.estavel(valor) from teste.mistura order by ordem")),
            "110; 100; 100; 100; 100");
  EXPECT_EQ(m_scalarCalls, 4);
}

TEST_F(RoutineEvaluationTest, StableFunctionSeesAWriteEndedInsideItsStatement) {
  EXPECT_EQ(show(run(*m_connection,
                     "select teste.pkg.escreve(id) + teste.pkg.estavel(7) from teste.pessoa where id <= 2 order by id")),
            "207; 307");
}

TEST_F(RoutineEvaluationTest, SnapshotKeepsEveryArgumentsAnswerForTheExecution) {
  // Groups 10, 20, 10, 10, NULL in this order: each distinct one read once.
  EXPECT_EQ(show(run(*m_connection, "select teste.pkg.guardado(grupo) from teste.pessoa order by mod(id, 2), id")),
            "110; 120; 110; 110; 100");
  EXPECT_EQ(m_scalarCalls, 3);
}

TEST_F(RoutineEvaluationTest, StableFunctionSeesTheWritesOfEarlierBlockSteps) {
  run(*m_connection,
      "BEGIN"
      "  INSERT INTO teste.registro SELECT 1, teste.pkg.estavel(7) FROM dual;"
      "  UPDATE teste.contador SET valor = 2;"
      "  INSERT INTO teste.registro SELECT 2, teste.pkg.estavel(7) FROM dual;"
      "  COMMIT;"
      "END;");
  EXPECT_EQ(show(run(*m_connection, "select passo, valor from teste.registro order by passo")), "1, 107; 2, 207");
}

}  // namespace
}  // namespace oracompat::testing
