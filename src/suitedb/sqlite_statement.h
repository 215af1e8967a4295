// Thin RAII helpers over the SQLite C API for the development database: a
// prepared statement that binds by position and reads columns, plain script
// execution, and a transaction that rolls back unless committed.
//
// Every failure throws oracompat::Error with SQLite's own message (code 0: such
// failures have no Oracle counterpart), so callers above the dialect layer see
// one error type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace suitedb {

// Throws oracompat::Error carrying what, then SQLite's message for db.
[[noreturn]] void throwSqliteError(sqlite3* db, std::string_view what);

// Runs one or more statements without results (DDL, pragmas).
void executeScript(sqlite3* db, const std::string& sql);

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Positions start at 1, as in SQLite. Binding resets a finished statement.
  SqliteStatement& bind(int position, std::int64_t value);
  SqliteStatement& bind(int position, int value) { return bind(position, static_cast<std::int64_t>(value)); }
  SqliteStatement& bind(int position, double value);
  SqliteStatement& bind(int position, std::string_view value);
  SqliteStatement& bindNull(int position);
  SqliteStatement& bind(int position, const std::optional<double>& value);
  SqliteStatement& bind(int position, const std::optional<std::int64_t>& value);

  // Advances to the next row: true while a row is current.
  bool step();
  // Runs a statement without rows and resets it for the next binds.
  void run();
  // Makes the statement ready to run again; binds are kept.
  void reset();

  int columnCount() const;
  bool isNull(int column) const;
  std::int64_t integer(int column) const;
  double real(int column) const;
  std::string text(int column) const;

 private:
  void prepareBind();

  sqlite3* m_db;
  sqlite3_stmt* m_statement = nullptr;
  bool m_stepped = false;
};

// BEGIN on construction; ROLLBACK on destruction unless commit() ran.
class SqliteTransaction {
 public:
  explicit SqliteTransaction(sqlite3* db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void commit();

 private:
  sqlite3* m_db;
  bool m_open = true;
};

}  // namespace suitedb
