// The dialect corpus: the case files of cases/ (Oracle texts the module
// sends, or small texts with one construct each) run on the embedded dialect
// against the fixture database, with the rows they must give or the error
// they must raise. The format is described in cases/README.md.
#include <gtest/gtest.h>

#include "support/case_file.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class CorpusTest : public ::testing::TestWithParam<SqlCase> {
 protected:
  static void SetUpTestSuite() {
    s_database = std::make_unique<TemporaryDatabase>();
    s_connection = s_database->open();
    installCaseTables(*s_connection);
    s_connection->addProcedure("ZEPRA.SET_NLS_PARAMETERS", {0, 0, [](RoutineContext&, std::span<const Value>) {}});
    s_connection->addProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA",
                               {1, 1, [](RoutineContext& context, std::span<const Value> arguments) {
                                  context.connection.state().variables["EMPRESA"] = arguments[0];
                                }});
    s_connection->addFunction("ZEPRA.PKG_ZEPRA.GET_EMPRESA",
                              {0, 0, false, [](RoutineContext& context, std::span<const Value>) {
                                 return context.connection.state().variables["EMPRESA"];
                               }});
    s_connection->addFunction("ZEPRA.PERMISSAO_EMPRESA",
                              {1, 1, true, [](RoutineContext&, std::span<const Value> arguments) {
                                 const Value& company = arguments[0];
                                 const bool allowed = std::holds_alternative<std::int64_t>(company) &&
                                                      std::get<std::int64_t>(company) != 1;
                                 return Value(std::int64_t{allowed ? 1 : 0});
                               }});
  }
  static void TearDownTestSuite() {
    s_connection.reset();
    s_database.reset();
  }

  static std::unique_ptr<TemporaryDatabase> s_database;
  static std::unique_ptr<Connection> s_connection;
};

std::unique_ptr<TemporaryDatabase> CorpusTest::s_database;
std::unique_ptr<Connection> CorpusTest::s_connection;

TEST_P(CorpusTest, GivesTheOracleResult) {
  const SqlCase& sqlCase = GetParam();
  Connection& connection = *s_connection;
  SqlOutcome outcome;
  // Every case leaves the database as it found it.
  connection.begin();
  try {
    outcome.rows = run(connection, sqlCase.text, sqlCase.binds);
    if (!sqlCase.check.empty()) outcome.rows = run(connection, sqlCase.check, sqlCase.checkBinds);
  } catch (const Error& error) {
    outcome.failed = true;
    outcome.message = error.what();
  }
  connection.rollback();
  const std::string failure = mismatch(sqlCase, outcome);
  EXPECT_TRUE(failure.empty()) << sqlCase.file << ":" << sqlCase.line << ": " << sqlCase.name << ": " << failure;
}

INSTANTIATE_TEST_SUITE_P(Dialect, CorpusTest, ::testing::ValuesIn(readCaseFiles(DIALECT_CASES_DIR)),
                         [](const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; });

}  // namespace
}  // namespace oracompat::testing
