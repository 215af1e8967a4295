// Logging on to the development database and enabling the application role:
// the database users and the role password are checked against their stored
// hashes, USER returns the connected user, and a connection that used the
// routines still closes its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "oracompat/error.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

using suitedbtest::queryRows;

// Every test in this suite opens its own connection to one database file that SetUpTestSuite
// writes once into a temporary folder, so whatever one test writes to that file is still there for
// the tests that run after it.
class LogonTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new suitedbtest::TemporaryFolder;
    path = folder->file("tiny.db");
    suitedbtest::writeTinyDatabase(path);
  }
  // Deleting the folder also removes the database written in SetUpTestSuite, and resetting the
  // pointer leaves no dangling address between suites.
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  // Inline statics need no definition outside the class; both are set only in SetUpTestSuite.
  static inline suitedbtest::TemporaryFolder* folder = nullptr;
  static inline std::string path;
};

// The four cases are a password differing only in case, an empty password, another user name, and
// an empty user name; each must give the same code and the same text, so the message does not tell
// which of the two was wrong.
TEST_F(LogonTest, UnknownUserOrWrongPasswordIsRefusedAlike) {
  struct Case {
    const char* user;
    const char* password;
  };
  for (const Case& refused : {Case{"TESTE", "segredo-1"}, Case{"TESTE", ""}, Case{"OUTRO", "Segredo-1"},
                              Case{"", "Segredo-1"}}) {
    // A fresh connection for each case keeps one refused logon from affecting the next.
    auto connection = oracompat::Connection::open(path);
    try {
      suitedb::prepareConnection(*connection, refused.user, refused.password);
      // Reached only if prepareConnection returns normally; a refusal lands in the catch below.
      ADD_FAILURE() << refused.user << " logged on";
    } catch (const oracompat::Error& error) {
      EXPECT_EQ(error.code(), 1017);
      EXPECT_STREQ(error.what(), "ORA-01017: invalid username/password; logon denied");
    }
    // A refused logon leaves no user name in the connection state.
    EXPECT_TRUE(connection->state().user.empty());
    EXPECT_THROW(queryRows(*connection, "SELECT ZEPRA_MAT.CUSTO_MEDIO(100, 1, 1) V FROM DUAL"), oracompat::Error)
        << "routines are registered only after a successful logon";
  }
}

// The name is given as "Teste" and USER reports "TESTE", so user names match whatever their case,
// while the first test shows passwords do not.
TEST_F(LogonTest, UserReturnsTheConnectedUserInUpperCase) {
  auto connection = oracompat::Connection::open(path);
  suitedb::prepareConnection(*connection, "Teste", suitedbtest::fixturePassword);
  const auto rows = queryRows(*connection, "SELECT USER U FROM DUAL");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::get<std::string>(rows[0][0]), "TESTE");
}

// The first statement must run; the wrong role password must fail with 1979 and the other role
// name with 1919.
TEST_F(LogonTest, RolePasswordIsChecked) {
  auto connection = oracompat::Connection::open(path);
  suitedb::prepareConnection(*connection, suitedbtest::fixtureUser, suitedbtest::fixturePassword);
  struct Case {
    std::string statement;
    int code;  // 0: accepted
  };
  const std::vector<Case> cases = {
      {std::string("SET ROLE ZEPRA_USER IDENTIFIED BY ") + suitedbtest::fixtureRolePassword, 0},
      {"SET ROLE ZEPRA_USER IDENTIFIED BY WRONGPASSWORD0123456789ABCDEF", 1979},
      {std::string("SET ROLE OTHER_ROLE IDENTIFIED BY ") + suitedbtest::fixtureRolePassword, 1919},
  };
  // All three statements run on the same logged-on connection. A case expecting an error that
  // instead succeeds fails at the EXPECT_EQ against 0, and an error on the accepted case fails
  // because no code equals 0.
  for (const Case& testCase : cases) {
    try {
      queryRows(*connection, testCase.statement);
      EXPECT_EQ(testCase.code, 0) << testCase.statement;
    } catch (const oracompat::Error& error) {
      EXPECT_EQ(error.code(), testCase.code) << error.what();
      // Only the correct role password is searched for, so this checks that no refusal message
      // contains it.
      EXPECT_EQ(std::string(error.what()).find(suitedbtest::fixtureRolePassword), std::string::npos)
          << "the message must not repeat a password";
    }
  }
}

// Reads the raw bytes of the database file; neither fixture password may appear in them. The
// non-empty check keeps the test from passing trivially on a missing or empty file.
TEST_F(LogonTest, PasswordsAreNotStoredInTheClear) {
  std::ifstream file(path, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(content.empty());
  EXPECT_EQ(content.find(suitedbtest::fixturePassword), std::string::npos);
  EXPECT_EQ(content.find(suitedbtest::fixtureRolePassword), std::string::npos);
}

// The test expects prepareConnection on this path to throw with that phrase in its message rather
// than log on.
TEST_F(LogonTest, AFileThatIsNoDevelopmentDatabaseIsNamedAsSuch) {
  auto connection = oracompat::Connection::open(folder->file("empty.db"));
  try {
    suitedb::prepareConnection(*connection, suitedbtest::fixtureUser, suitedbtest::fixturePassword);
    ADD_FAILURE() << "an empty file was accepted";
  } catch (const oracompat::Error& error) {
    EXPECT_NE(std::string(error.what()).find("no development suite database"), std::string::npos) << error.what();
  }
}

// The inner block destroys the connection before the final check.
TEST_F(LogonTest, ClosingAConnectionThatUsedTheRoutinesClosesTheFile) {
  {
    auto connection = oracompat::Connection::open(path);
    suitedb::prepareConnection(*connection, suitedbtest::fixtureUser, suitedbtest::fixturePassword);
    queryRows(*connection, "SELECT ZEPRA_MAT.CUSTO_MEDIO(100, 45356, 1) V FROM DUAL");
    queryRows(*connection,
              "SELECT peso FROM TABLE(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(1, 10, 100, 45356))");
    // While the connection is open after these two routine queries, the write-ahead log file must
    // exist, which gives the final check meaning.
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
  }
  // The last connection to close checkpoints and removes the write-ahead log;
  // a connection left open by unfinalized statements would keep it.
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
}

TEST_F(LogonTest, InternalTablesAreInvisibleToStatements) {
  auto connection = oracompat::Connection::open(path);
  suitedb::prepareConnection(*connection, suitedbtest::fixtureUser, suitedbtest::fixturePassword);
  // The sequence starts at 5, so the NEXTVAL at the end shows whether the refused UPDATE of the
  // sequence table reached it.
  connection->createSequence("ZEPRA.SQ_TESTE", 5);
  // Reads, writes and deletes on the internal user and role tables, the same table under a quoted
  // single name, the sequence table, the engine's own catalog, and an internal table inside a
  // subquery of an ordinary query.
  for (const char* statement : {
           "SELECT password_hash FROM suitedb.database_user",
           "SELECT * FROM suitedb.database_role",
           "SELECT 1 FROM \"SUITEDB__DATABASE_USER\" u WHERE u.user_name = 'TESTE'",
           "UPDATE suitedb.database_user SET password_hash = 'x'",
           "INSERT INTO suitedb.database_user (user_name, password_hash) VALUES ('INTRUSO', 'x')",
           "DELETE FROM suitedb.database_role",
           "SELECT next_value FROM oracompat_sequences",
           "UPDATE oracompat_sequences SET next_value = 1",
           "SELECT name FROM sqlite_master",
           "SELECT COUNT(*) N FROM zepra_fis.empresa WHERE EXISTS (SELECT 1 FROM suitedb.database_user)",
       }) {
    try {
      queryRows(*connection, statement);
      ADD_FAILURE() << "accepted: " << statement;
    } catch (const oracompat::Error& error) {
      // Each must fail with the missing-table code, and rfind with position 0 checks that the
      // message starts with that text.
      EXPECT_EQ(error.code(), 942) << statement << ": " << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("ORA-00942: table or view does not exist", 0), 0u) << error.what();
    }
  }
  // Still 5: the refused UPDATE setting next_value to 1 did not change the sequence.
  const auto next = queryRows(*connection, "SELECT ZEPRA.SQ_TESTE.NEXTVAL V FROM DUAL");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>(next[0][0]), 5) << "the refused update changed the sequence";
}

}  // namespace
