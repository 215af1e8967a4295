// RAII helpers over the SQLite C API; see sqlite_statement.h.
#include "suitedb/sqlite_statement.h"

#include <sqlite3.h>

#include "oracompat/error.h"

namespace suitedb {

// A null handle gets "out of memory" as its message, since there is no handle to ask.
void throwSqliteError(sqlite3* db, std::string_view what) {
  std::string message(what);
  message += ": ";
  message += db != nullptr ? sqlite3_errmsg(db) : "out of memory";
  throw oracompat::Error(0, message);
}

// sqlite3_exec runs the statements in sql in turn and stops at the first failure; its own error
// text is preferred and must be freed with sqlite3_free.
void executeScript(sqlite3* db, const std::string& sql) {
  char* errorText = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &errorText) != SQLITE_OK) {
    std::string message = errorText != nullptr ? errorText : sqlite3_errmsg(db);
    sqlite3_free(errorText);
    throw oracompat::Error(0, message);
  }
}

// The length is passed, so sql need not be NUL-terminated; SQLITE_PREPARE_PERSISTENT tells SQLite
// the statement will be reused.
SqliteStatement::SqliteStatement(sqlite3* db, std::string_view sql) : m_db(db) {
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_statement,
                         nullptr) != SQLITE_OK) {
    throwSqliteError(db, "preparing a statement of the development database");
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_statement); }

namespace {
void checkBind(sqlite3* db, int result) {
  if (result != SQLITE_OK) {
    throwSqliteError(db, "binding a value");
  }
}
}  // namespace

// A stepped statement must be reset before it can take new binds; the reset keeps earlier
// bindings, so only the given position changes.
void SqliteStatement::prepareBind() {
  if (m_stepped) {
    sqlite3_reset(m_statement);
    m_stepped = false;
  }
}

SqliteStatement& SqliteStatement::bind(int position, std::int64_t value) {
  prepareBind();
  checkBind(m_db, sqlite3_bind_int64(m_statement, position, value));
  return *this;
}

SqliteStatement& SqliteStatement::bind(int position, double value) {
  prepareBind();
  checkBind(m_db, sqlite3_bind_double(m_statement, position, value));
  return *this;
}

SqliteStatement& SqliteStatement::bind(int position, std::string_view value) {
  prepareBind();
  // SQLITE_TRANSIENT makes SQLite copy the text, so value need not outlive this call.
  checkBind(m_db, sqlite3_bind_text(m_statement, position, value.data(), static_cast<int>(value.size()),
                                    SQLITE_TRANSIENT));
  return *this;
}

SqliteStatement& SqliteStatement::bindNull(int position) {
  prepareBind();
  checkBind(m_db, sqlite3_bind_null(m_statement, position));
  return *this;
}

// An empty optional binds SQL NULL.
SqliteStatement& SqliteStatement::bind(int position, const std::optional<double>& value) {
  return value ? bind(position, *value) : bindNull(position);
}

SqliteStatement& SqliteStatement::bind(int position, const std::optional<std::int64_t>& value) {
  return value ? bind(position, *value) : bindNull(position);
}

// On an error, SQLite's message is copied before the reset, and the reset lets the statement be
// bound and run again.
bool SqliteStatement::step() {
  m_stepped = true;
  const int result = sqlite3_step(m_statement);
  if (result == SQLITE_ROW) {
    return true;
  }
  if (result == SQLITE_DONE) {
    return false;
  }
  const std::string message = sqlite3_errmsg(m_db);
  sqlite3_reset(m_statement);
  m_stepped = false;
  throw oracompat::Error(0, message);
}

// Drains any rows and then resets, so the next bind needs no reset.
void SqliteStatement::run() {
  while (step()) {
  }
  reset();
}

void SqliteStatement::reset() {
  sqlite3_reset(m_statement);
  m_stepped = false;
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_statement); }

bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(m_statement, column); }

double SqliteStatement::real(int column) const { return sqlite3_column_double(m_statement, column); }

// A NULL column gives an empty string; the length comes from sqlite3_column_bytes, so embedded NUL
// bytes are kept.
std::string SqliteStatement::text(int column) const {
  const auto* characters = sqlite3_column_text(m_statement, column);
  if (characters == nullptr) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(characters),
                     static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

// If BEGIN fails the constructor throws, so no destructor runs and no ROLLBACK is sent.
SqliteTransaction::SqliteTransaction(sqlite3* db) : m_db(db) { executeScript(db, "BEGIN"); }

// The result of ROLLBACK is not checked, so this destructor never throws.
SqliteTransaction::~SqliteTransaction() {
  if (m_open) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

// If COMMIT throws, m_open stays true and the destructor rolls back.
void SqliteTransaction::commit() {
  executeScript(m_db, "COMMIT");
  m_open = false;
}

}  // namespace suitedb
