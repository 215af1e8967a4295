// Connection-level behaviour: binding by name, sequences that survive
// reconnection, registered routines, transactions and the role check.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "oracompat/translation_cache.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class DialectConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_connection = m_database.open();
    // The table is created under the name schema__table while the tests' statements write
    // schema.table, so every query below also exercises that name mapping; the date 45000.25 is a
    // fractional day count, a quarter of a day (06:00) past the start of day 45000.
    executeRaw(*m_connection,
               "CREATE TABLE zepra_ven__item_preco (sequencial_item_preco NUMBER(10) PRIMARY KEY, "
               "preco NUMBER(14,4), descricao VARCHAR2(60), data DATE);"
               "INSERT INTO zepra_ven__item_preco VALUES (1, 10.5, 'um', 45000.25);"
               "INSERT INTO zepra_ven__item_preco VALUES (2, 20, 'dois', NULL);");
  }

  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection;
};

// Unquoted names come back upper-case however they were written, the quoted alias keeps its exact
// case and accent, and declared types are the table's own text. The bind name matches ":seq"
// case-insensitively, and the double 1.0 finds the integer key 1.
TEST_F(DialectConnectionTest, SelectsWithBindsAndReportsNamesAndDeclaredTypes) {
  auto statement = m_connection->prepare(
      "SELECT I.SEQUENCIAL_ITEM_PRECO, i.preco, i.descricao \"Descrição\", i.data FROM zepra_ven.item_preco i "
      "WHERE i.sequencial_item_preco = :seq");
  statement->bind("SEQ", 1.0);
  statement->execute();
  ASSERT_TRUE(statement->hasRow());
  ASSERT_EQ(statement->columnCount(), 4);
  EXPECT_EQ(statement->columnName(0), "SEQUENCIAL_ITEM_PRECO");
  EXPECT_EQ(statement->columnName(2), "Descrição");
  EXPECT_EQ(statement->columnDeclaredType(1), "NUMBER(14,4)");
  EXPECT_EQ(statement->columnDeclaredType(3), "DATE");
  EXPECT_EQ(show(statement->column(1)), "10.5");
  // The key is a primary key, so one matching row is all there is and the next step ends the
  // result.
  statement->next();
  EXPECT_FALSE(statement->hasRow());
}

// SYSDATE and a date plus a number keep the type DATE; a product and a date minus a date (a day
// count) report an empty type; a plain column read through the inline view keeps its table type.
TEST_F(DialectConnectionTest, DateExpressionsReportDateAndOtherExpressionsNothing) {
  auto statement = m_connection->prepare(
      "SELECT SYSDATE \"Data\", trunc(d.data) + 1 dia, d.preco * 2 dobro, d.data - sysdate dias, d.preco "
      "FROM (select i.data, i.preco from zepra_ven.item_preco i) d");
  const std::vector<std::string> expected = {"DATE", "DATE", "", "", "NUMBER(14,4)"};
  for (int column = 0; column < statement->columnCount(); ++column) {
    EXPECT_EQ(statement->columnDeclaredType(column), expected[static_cast<std::size_t>(column)])
        << statement->columnName(column);
  }
}

// The sequence's counter lives in the database file, not in the connection, so a later connection
// continues from it. The name is matched case-insensitively, as the lower-case second call shows.
TEST_F(DialectConnectionTest, SequenceValuesPersistAcrossConnections) {
  m_connection->createSequence("ZEPRA_VEN.SQ_ITEM_PRECO", 100);
  EXPECT_EQ(show(run(*m_connection, "SELECT ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL SEQUENCIAL FROM DUAL")), "100");
  EXPECT_EQ(show(run(*m_connection, "select zepra_ven.sq_item_preco.nextval from dual")), "101");
  // The first connection is closed before the second opens, so the value 102 can only come from
  // what was stored.
  m_connection.reset();
  auto reopened = m_database.open();
  reopened->createSequence("ZEPRA_VEN.SQ_ITEM_PRECO", 100);  // exists: no effect
  EXPECT_EQ(show(run(*reopened, "SELECT ZEPRA_VEN.SQ_ITEM_PRECO.NEXTVAL FROM DUAL")), "102");
  try {
    run(*reopened, "SELECT ZEPRA_VEN.SQ_NADA.NEXTVAL FROM DUAL");
    FAIL() << "no error for a missing sequence";
  } catch (const Error& error) {
    // An unknown sequence raises code 2289 rather than a generic error.
    EXPECT_EQ(error.code(), 2289);
  }
}

// A name registered in one case is found when called in another case. The procedure and function
// share data only through the connection's state variables. The function is called without
// parentheses, and the bound 7.0 comes back shown as "7".
TEST_F(DialectConnectionTest, RegisteredRoutinesRunFromStatementsAndBlocks) {
  m_connection->addProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA",
                             {1, 1, [](RoutineContext& context, std::span<const Value> arguments) {
                                context.connection.state().variables["EMPRESA"] = arguments[0];
                              }});
  m_connection->addFunction("zepra.pkg_zepra.get_empresa",
                            {0, 0, false, [](RoutineContext& context, std::span<const Value>) {
                               return context.connection.state().variables["EMPRESA"];
                             }});
  run(*m_connection, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", 7.0}});
  auto rows = run(*m_connection, "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
  EXPECT_EQ(show(rows), "7");
  auto statement = m_connection->prepare("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
  // The alias is reported from prepare alone, before any execution.
  EXPECT_EQ(statement->columnName(0), "EMPRESA");
}

// An error thrown inside a routine reaches the caller unchanged, neither rewrapped nor given
// another code.
TEST_F(DialectConnectionTest, RoutineErrorsKeepTheirOwnCodeAndMessage) {
  m_connection->addProcedure("ZEPRA.FALHA", {0, 0, [](RoutineContext&, std::span<const Value>) {
                                               throw Error(20001, "ORA-20001: empresa inválida");
                                             }});
  try {
    run(*m_connection, "BEGIN ZEPRA.FALHA; END;");
    FAIL() << "the procedure's error was lost";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 20001);
    EXPECT_STREQ(error.what(), "ORA-20001: empresa inválida");
  }
}

// The callback decides alone whether SET ROLE succeeds. For the lower-case form to pass, the
// unquoted role must arrive upper-cased while the quoted password arrives without its quotes and
// the trailing semicolon is accepted.
TEST_F(DialectConnectionTest, RoleCheckDecidesSetRole) {
  m_connection->setRoleCheck([](Connection&, const std::string& role, const std::string& password) {
    if (role != "ZEPRA_USER") throw Error(1919, "ORA-01919: role '" + role + "' does not exist");
    if (password != "SEGREDO1") throw Error(1979, "ORA-01979: missing or invalid password for role 'ZEPRA_USER'");
  });
  EXPECT_NO_THROW(run(*m_connection, "SET ROLE ZEPRA_USER IDENTIFIED BY SEGREDO1"));
  EXPECT_NO_THROW(run(*m_connection, "set role zepra_user identified by \"SEGREDO1\";"));
  try {
    // A password that starts with a digit and holds '@' must still be parsed and reach the check,
    // so the failure is the check's 1979 and not a syntax error.
    run(*m_connection, "SET ROLE ZEPRA_USER IDENTIFIED BY 9ERRADA@2");
    FAIL() << "a wrong password was accepted";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), 1979);
  }
}

TEST_F(DialectConnectionTest, SetRoleThatIsNotUnderstoodDoesNotShowThePassword) {
  // The check accepts everything, so any error here comes from parsing the statement itself.
  m_connection->setRoleCheck([](Connection&, const std::string&, const std::string&) {});
  try {
    run(*m_connection, "SET ROLE ZEPRA_USER IDENTIFIED BY DUAS PALAVRAS");
    FAIL() << "a password with a blank was accepted";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()).find("PALAVRAS"), std::string::npos) << error.what();
  }
}

// The first prepare fails because the function is unknown. That failure must not be kept for the
// text, or the same text would still fail after registration; the literal 21 arrives as an integer
// and doubles to 42.
TEST_F(DialectConnectionTest, RegistrationAfterAFailedTranslationIsSeen) {
  const std::string text = "select teste.dobro(21) x from dual";
  EXPECT_THROW(m_connection->prepare(text), Error);
  m_connection->addFunction("TESTE.DOBRO", {1, 1, true, [](RoutineContext&, std::span<const Value> arguments) {
                                              return Value(std::get<std::int64_t>(arguments[0]) * 2);
                                            }});
  EXPECT_EQ(show(run(*m_connection, text)), "42");
}

// A session that builds many distinct texts keeps a bounded number of them
// prepared; a text in steady use stays prepared all along, and a statement
// whose text has left the cache still runs.
TEST_F(DialectConnectionTest, KeepsTheMostRecentlyUsedTextsPreparedAndNoMore) {
  sqlite3* handle = m_connection->handle();
  const auto preparedStatements = [handle] {
    std::size_t count = 0;
    for (sqlite3_stmt* statement = nullptr; (statement = sqlite3_next_stmt(handle, statement));) ++count;
    return count;
  };
  // Statements the connection already holds are counted first, so only growth caused by this test
  // is measured.
  const std::size_t before = preparedStatements();
  auto held = m_connection->prepare("select 'held' x from dual");
  const std::string steady = "select 'steady' x from dual";
  int steadyRuns = 0;
  // Three times the cache's capacity of distinct texts forces evictions; the steady text runs at
  // indexes 0, 100, 200 and so on. For example, a capacity of 64 gives 192 texts and steady runs
  // at 0 and 100, two in all.
  for (std::size_t index = 0; index < 3 * kTranslationCacheCapacity; ++index) {
    if (index % 100 == 0) {
      run(*m_connection, steady);
      ++steadyRuns;
    }
    run(*m_connection, "select " + std::to_string(index) + " x from dual");
  }
  // The extra one is the held statement, which stays prepared outside the cache's count.
  EXPECT_LE(preparedStatements(), before + kTranslationCacheCapacity + 1);
  int runsOfOneSteadyStatement = 0;
  // SQLITE_STMTSTATUS_RUN counts runs of one sqlite3_stmt, so if the steady text had been evicted
  // and prepared again, the statement found here would count fewer runs than steadyRuns.
  for (sqlite3_stmt* statement = nullptr; (statement = sqlite3_next_stmt(handle, statement));) {
    if (std::string(sqlite3_sql(statement)).find("'steady'") != std::string::npos) {
      runsOfOneSteadyStatement = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_RUN, 0);
    }
  }
  EXPECT_EQ(runsOfOneSteadyStatement, steadyRuns) << "a text in steady use was prepared again";
  // The held statement's text left the cache long ago, yet it must still execute, and its string
  // literal shows with quotes.
  held->execute();
  ASSERT_TRUE(held->hasRow());
  EXPECT_EQ(show(held->column(0)), "'held'");
}

// A routine that runs a statement of its own does not move the SYSDATE of
// the statement that called it.
TEST_F(DialectConnectionTest, SysdateIsOneReadingPerStatement) {
  // The expected output shows one clock reading per statement: the outer statement takes 101 for
  // both SYSDATE columns, and the statement run inside the routine takes the next reading, 102.
  m_connection->setClock(std::make_shared<base::ManualClock>(101.0, 1.0));
  m_connection->addFunction("TESTE.AGORA", {0, 0, false, [](RoutineContext& context, std::span<const Value>) {
                                              return run(context.connection, "select sysdate from dual")[0][0];
                                            }});
  EXPECT_EQ(show(run(*m_connection, "select sysdate, teste.agora, sysdate from dual")), "101, 102, 101");
}

}  // namespace
}  // namespace oracompat::testing
