// The development database's case files (cases/, in the dialect's case
// format): statements run through the dialect with the development
// database's own routines on a generated database, each case inside a
// transaction that is rolled back.
#include <gtest/gtest.h>

#include "support/case_file.h"
#include "support/suitedb_fixture.h"
#include "support/test_database.h"

namespace {

using oracompat::testing::SqlCase;

class DevelopmentDatabaseCaseTest : public suitedbtest::GeneratedDatabaseTest<300>,
                                    public ::testing::WithParamInterface<SqlCase> {};

TEST_P(DevelopmentDatabaseCaseTest, GivesTheOracleResult) {
  const SqlCase& sqlCase = GetParam();
  oracompat::testing::SqlOutcome outcome;
  connection->begin();
  try {
    outcome.rows = oracompat::testing::run(*connection, sqlCase.text, sqlCase.binds);
    if (!sqlCase.check.empty()) {
      outcome.rows = oracompat::testing::run(*connection, sqlCase.check, sqlCase.checkBinds);
    }
  } catch (const oracompat::Error& error) {
    outcome.failed = true;
    outcome.message = error.what();
  }
  connection->rollback();
  const std::string failure = oracompat::testing::mismatch(sqlCase, outcome);
  EXPECT_TRUE(failure.empty()) << sqlCase.file << ":" << sqlCase.line << ": " << sqlCase.name << ": " << failure;
}

INSTANTIATE_TEST_SUITE_P(DevelopmentDatabase, DevelopmentDatabaseCaseTest,
                         ::testing::ValuesIn(oracompat::testing::readCaseFiles(SUITEDB_CASES_DIR)),
                         [](const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; });

}  // namespace
