// Helpers of the dialect tests: a fresh database file per test, running a
// statement with binds and reading all its rows.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "oracompat/connection.h"

namespace oracompat::testing {

using Row = std::vector<Value>;
using Binds = std::vector<std::pair<std::string, Value>>;

// A database file in a fresh temporary folder, removed with the object.
class TemporaryDatabase {
 public:
  TemporaryDatabase();
  ~TemporaryDatabase();
  TemporaryDatabase(const TemporaryDatabase&) = delete;
  TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

  const std::string& path() const { return m_path; }
  std::unique_ptr<Connection> open() const { return Connection::open(m_path); }

 private:
  std::filesystem::path m_folder;
  std::string m_path;
};

// Runs raw SQLite SQL (fixture tables and rows).
void executeRaw(Connection& connection, const std::string& sql);

// Prepares, binds, executes; returns every row of a query (none otherwise).
std::vector<Row> run(Connection& connection, const std::string& oracleText, const Binds& binds = {});

// A readable form of a value for test failure messages and comparisons.
std::string show(const Value& value);
std::string show(const std::vector<Row>& rows);

}  // namespace oracompat::testing
