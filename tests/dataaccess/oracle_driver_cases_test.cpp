// The dialect case files of tests/oracompat/cases run through the Oracle
// driver and the stand-in client library: binds set on Query parameters,
// columns from describe, rows from array fetch, errors with their ORA- codes.
// The fixture file holds the same tables as the embedded run; the stand-in
// logs on to it as the fixture's user, with the server clock fixed at the
// fixture's now.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "suitedb/database_users.h"
#include "support/case_file.h"
#include "support/pricing_fixture.h"
#include "support/test_database.h"

namespace dataaccess {
namespace {

using oracompat::testing::SqlCase;
using oracompat::testing::SqlOutcome;

constexpr const char* kUser = "ANALISTA";
constexpr const char* kPassword = "CasosDoDialeto5";

void bind(Query& query, const oracompat::testing::Binds& binds) {
  for (const auto& [name, value] : binds) {
    Param& param = query.paramByName(name);
    if (oracompat::isNull(value)) {
      param.clear();
    } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      param.setAsInteger(static_cast<std::int32_t>(*integer));
    } else if (const auto* real = std::get_if<double>(&value)) {
      param.setAsFloat(*real);
    } else {
      param.setAsString(std::get<std::string>(value));
    }
  }
}

bool returnsRows(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\n(");
  if (first == std::string::npos) return false;
  std::string word;
  for (std::size_t index = first; index < text.size() && std::isalpha(static_cast<unsigned char>(text[index]));
       ++index) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[index])));
  }
  return word == "SELECT" || word == "WITH";
}

// The rows in the embedded run's terms: numbers and dates as reals, so show()
// writes both runs' rows alike.
std::vector<oracompat::testing::Row> rowsOf(Query& query) {
  std::vector<oracompat::testing::Row> rows;
  for (query.first(); !query.eof(); query.next()) {
    oracompat::testing::Row row;
    for (int index = 0; index < query.fieldCount(); ++index) {
      const Field& field = query.field(index);
      if (field.isNull()) {
        row.emplace_back(oracompat::Null{});
      } else if (field.type() == FieldType::Text) {
        row.emplace_back(field.asString());
      } else {
        row.emplace_back(field.type() == FieldType::DateTime ? field.asDateTime() : field.asFloat());
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

class OracleDriverCasesTest : public ::testing::TestWithParam<SqlCase> {
 protected:
  static void SetUpTestSuite() {
    s_database = std::make_unique<oracompat::testing::TemporaryDatabase>();
    {
      auto fixture = s_database->open();
      oracompat::testing::installCaseTables(*fixture);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(s_database->path().c_str(), &db), SQLITE_OK);
    // The account table of a development database, for the logon alone.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE suitedb__database_user (user_name VARCHAR2(30) PRIMARY KEY, "
                           "password_hash VARCHAR2(200) NOT NULL)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    suitedb::storeDatabaseUser(db, kUser, kPassword);
    sqlite3_close(db);
    ::setenv("OCI_STANDIN_CLOCK", std::to_string(oracompat::testing::kFixtureNow).c_str(), 1);
    s_connection = std::make_unique<Connection>();
    s_connection->params().set(kDriverParam, "oracle");
    s_connection->params().set(kOracleClientParam, OCI_STANDIN_LIBRARY);
    s_connection->params().set(kDatabaseParam, s_database->path());
    s_connection->params().set(kUserNameParam, kUser);
    s_connection->params().set(kPasswordParam, kPassword);
    s_connection->open();
  }
  static void TearDownTestSuite() {
    s_connection.reset();
    s_database.reset();
  }

  static inline std::unique_ptr<oracompat::testing::TemporaryDatabase> s_database;
  static inline std::unique_ptr<Connection> s_connection;
};

// What the driver gave, with the error's code (0 when it has none).
struct DriverOutcome : SqlOutcome {
  int code = 0;
};

DriverOutcome runThroughDriver(Connection& connection, const SqlCase& sqlCase) {
  DriverOutcome outcome;
  try {
    Query statement(connection);
    statement.sql().setText(sqlCase.text);
    bind(statement, sqlCase.binds);
    if (returnsRows(sqlCase.text)) {
      statement.open();
      outcome.rows = rowsOf(statement);
    } else {
      statement.execute();
    }
    if (!sqlCase.check.empty()) {
      Query check(connection);
      check.sql().setText(sqlCase.check);
      bind(check, sqlCase.checkBinds);
      check.open();
      outcome.rows = rowsOf(check);
    }
  } catch (const DatabaseError& error) {
    outcome.failed = true;
    outcome.message = error.what();
    outcome.code = error.code();
  }
  return outcome;
}

TEST_P(OracleDriverCasesTest, GivesTheOracleResult) {
  const SqlCase& sqlCase = GetParam();
  if (!sqlCase.embeddedOnly.empty()) GTEST_SKIP() << sqlCase.embeddedOnly;
  // Every case leaves the database as it found it.
  s_connection->startTransaction();
  const DriverOutcome outcome = runThroughDriver(*s_connection, sqlCase);
  s_connection->rollback();
  const std::string failure = oracompat::testing::mismatch(sqlCase, outcome);
  EXPECT_TRUE(failure.empty()) << sqlCase.file << ":" << sqlCase.line << ": " << sqlCase.name << ": " << failure;
  // The code travels apart from the text: the screen's handling keys on it.
  if (sqlCase.error && sqlCase.errorText.rfind("ORA-", 0) == 0) {
    EXPECT_EQ(outcome.code, std::stoi(sqlCase.errorText.substr(4, 5))) << sqlCase.name << ": " << outcome.message;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialect, OracleDriverCasesTest,
                         ::testing::ValuesIn(oracompat::testing::readCaseFiles(DIALECT_CASES_DIR)),
                         [](const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dataaccess
