// The Oracle driver tests' development database and its second connection.
#include "support/standin_database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "suitedb/suite_database.h"

namespace dataaccess::test_support {

namespace {

// The first row of sql on a second connection, or nothing.
template <class Read>
void firstRow(const std::string& path, const std::string& sql, Read&& read) {
  // The result of the open is not tested: a failed open shows up as a failed prepare, handed to
  // read as false.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  const bool prepared = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
  // The row pointer is null when the prepare failed or no row came, and it is valid only during
  // read, as it is finalized right after.
  read(prepared, prepared && sqlite3_step(statement) == SQLITE_ROW ? statement : nullptr);
  // sqlite3_finalize does nothing for a null statement, as left by a failed prepare.
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

}  // namespace

StandinDatabase::StandinDatabase(const std::string& name, std::string password)
    : m_path((std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".db")).string()),
      m_password(std::move(password)) {
  suitedb::CreateOptions options;
  options.products = 20;
  options.password = m_password;
  // Builds a small generated development database (20 products) whose user logs on with the given
  // password.
  suitedb::createDevelopmentDatabase(m_path, options);
}

StandinDatabase::~StandinDatabase() {
  // The main file together with its WAL and shared-memory side files.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
}

void StandinDatabase::configure(Connection& connection, const std::string& password) const {
  connection.params().set(kDriverParam, "oracle");
  connection.params().set(kOracleClientParam, OCI_STANDIN_LIBRARY);
  connection.params().set(kDatabaseParam, m_path);
  // The user is always the development database's default; only the password can differ from the
  // one the file was made with.
  connection.params().set(kUserNameParam, suitedb::defaultUser);
  connection.params().set(kPasswordParam, password);
}

void StandinDatabase::raw(const std::string& sql, const std::vector<std::string>& texts) const {
  sqlite3* db = nullptr;
  // A fatal failure here returns from raw only; the test itself goes on.
  ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  const char* rest = sql.c_str();
  // Several statements run one after the other; binds go to the first.
  bool first = true;
  // Each prepare sets next to the text after the statement it compiled, so "DELETE ...; INSERT
  // ...;" runs as two statements in order.
  while (rest != nullptr && *rest != '\0') {
    const char* next = nullptr;
    if (sqlite3_prepare_v2(db, rest, -1, &statement, &next) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql;
      break;
    }
    if (statement == nullptr) break;  // only blanks or comments left
    // Binds go only to the first statement, so later statements must not need any.
    for (std::size_t index = 0; first && index < texts.size(); ++index) {
      // SQLITE_TRANSIENT makes SQLite copy the text, as the statement may outlive the call's view
      // of it.
      sqlite3_bind_text(statement, static_cast<int>(index + 1), texts[index].data(),
                        static_cast<int>(texts[index].size()), SQLITE_TRANSIENT);
    }
    const int status = sqlite3_step(statement);
    // Only one step is taken: a SELECT stops at its first row, which still counts as success.
    EXPECT_TRUE(status == SQLITE_DONE || status == SQLITE_ROW) << sqlite3_errmsg(db) << ": " << sql;
    sqlite3_finalize(statement);
    statement = nullptr;
    first = false;
    rest = next;
  }
  sqlite3_close(db);
}

std::string StandinDatabase::committed(const std::string& sql) const {
  std::string result;
  firstRow(m_path, sql, [&](bool prepared, sqlite3_stmt* row) {
    if (!prepared) {
      result = "(error)";
    } else if (row == nullptr || sqlite3_column_text(row, 0) == nullptr) {
      result = "(none)";
    } else {
      result = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    }
  });
  return result;
}

double StandinDatabase::storedNumber(const std::string& sql) const {
  // Stays -1 when no row comes or the statement is refused.
  double result = -1;
  firstRow(m_path, sql, [&](bool, sqlite3_stmt* row) {
    // A NULL first column reads as 0.0 through sqlite3_column_double.
    if (row != nullptr) result = sqlite3_column_double(row, 0);
  });
  return result;
}

}  // namespace dataaccess::test_support
