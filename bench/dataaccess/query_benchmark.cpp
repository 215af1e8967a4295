// A cached single-row parameterised query through Query, beside the same query
// on raw sqlite3 and on the dialect statement alone, to see what each layer adds.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/query.h"
#include "oracompat/connection.h"

namespace {

// Must match the 1000 in the recursive INSERT below. Keys are computed as key % kRows + 1, so they
// run from 1 to 1000 and then wrap back to 1.
constexpr int kRows = 1000;

// A database file with kRows price items, removed at the end.
class PriceDatabase {
 public:
  // The table is created on the raw handle under the underscored name, which rawSqlite queries
  // directly. The other two benchmarks query the dotted name instead.
  PriceDatabase()
      : m_path((std::filesystem::temp_directory_path() / ("bench_dataaccess_" + std::to_string(getpid()) + ".db"))
                   .string()) {
    // The embedded driver opens only files that exist: an empty file is an empty database.
    std::ofstream(m_path).close();
    m_connection.params().set(dataaccess::kDatabaseParam, m_path);
    m_connection.open();
    // The raw handle is used because sqlite3_exec can run the whole multi-statement script in one
    // call.
    sqlite3* handle = m_connection.embeddedConnection()->handle();
    sqlite3_exec(handle,
                 "CREATE TABLE zepra_ven__item_preco (sequencial_item_preco NUMBER(10) PRIMARY KEY, "
                 "preco NUMBER(14,4), descricao VARCHAR2(40));"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                 "INSERT INTO zepra_ven__item_preco SELECT i, i * 1.25, 'produto ' || i FROM n;",
                 nullptr, nullptr, nullptr);
  }
  // Closes the connection before removing its file and the -wal and -shm companions.
  ~PriceDatabase() {
    m_connection.close();
    std::filesystem::remove(m_path);
    std::filesystem::remove(m_path + "-wal");
    std::filesystem::remove(m_path + "-shm");
  }
  dataaccess::Connection& connection() { return m_connection; }
  // Shares the connection's handle, so all three benchmarks read the same rows.
  sqlite3* handle() { return m_connection.embeddedConnection()->handle(); }

 private:
  std::string m_path;
  dataaccess::Connection m_connection;
};

// Function-local static, built at the first call. That call happens in the first benchmark's
// setup, before its timed loop.
PriceDatabase& database() {
  static PriceDatabase instance;
  return instance;
}

void rawSqlite(benchmark::State& state) {
  sqlite3_stmt* statement = nullptr;
  // Prepared once, outside the loop. SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be
  // reused many times.
  sqlite3_prepare_v3(database().handle(),
                     "SELECT preco, descricao FROM zepra_ven__item_preco WHERE sequencial_item_preco = ?1", -1,
                     SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  int key = 0;
  double total = 0;
  for (auto _ : state) {
    sqlite3_bind_double(statement, 1, static_cast<double>(key++ % kRows + 1));
    if (sqlite3_step(statement) == SQLITE_ROW) {
      total += sqlite3_column_double(statement, 0);
      // The column text pointer is valid only until the reset below, so it is copied first.
      std::string text(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
      benchmark::DoNotOptimize(text);
    }
    // Needed before the next bind. Binding to a statement that has been stepped but not reset
    // fails with SQLITE_MISUSE.
    sqlite3_reset(statement);
  }
  benchmark::DoNotOptimize(total);
  sqlite3_finalize(statement);
}
BENCHMARK(rawSqlite);

void dialectStatement(benchmark::State& state) {
  // The statement uses the named parameter :seq and is bound below as "SEQ".
  auto statement = database().connection().embeddedConnection()->prepare(
      "SELECT preco, descricao FROM zepra_ven.item_preco WHERE sequencial_item_preco = :seq");
  int key = 0;
  double total = 0;
  for (auto _ : state) {
    statement->bind("SEQ", static_cast<double>(key++ % kRows + 1));
    statement->execute();
    if (statement->hasRow()) {
      const oracompat::Value price = statement->column(0);
      // Only a double value adds to the total; any other alternative of the variant adds 0.
      total += std::holds_alternative<double>(price) ? std::get<double>(price) : 0.0;
      benchmark::DoNotOptimize(statement->column(1));
    }
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(dialectStatement);

void dataAccessQuery(benchmark::State& state) {
  dataaccess::Query query(database().connection());
  query.sql().add("SELECT preco, descricao FROM zepra_ven.item_preco");
  query.sql().add(" WHERE sequencial_item_preco = :seq");
  int key = 0;
  double total = 0;
  // Each iteration does a full parameter set, open, read and close, so the cost of opening and
  // closing the data set is counted per row.
  for (auto _ : state) {
    query.paramByName("seq").setAsFloat(static_cast<double>(key++ % kRows + 1));
    query.open();
    total += query.fieldByName("PRECO").asFloat();
    benchmark::DoNotOptimize(query.fieldByName("DESCRICAO").asString());
    query.close();
  }
  benchmark::DoNotOptimize(total);
}
BENCHMARK(dataAccessQuery);

}  // namespace
