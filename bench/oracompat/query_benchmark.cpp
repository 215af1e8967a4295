// A single-row query with one parameter, repeated: through oracompat (text
// taken from the cache each time, and with the Statement kept) beside the
// same query prepared once on raw SQLite. Goal: ours within 1.3x of raw.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "oracompat/connection.h"
#include "support/test_database.h"

namespace {

// Number of rows inserted. Keys are computed as key % kRows + 1, so they run from 1 to 10,000 and
// then wrap.
constexpr int kRows = 10000;

class ItemDatabase {
 public:
  // m_connection is initialised from m_database, which works only because m_database is declared
  // first and so is constructed first.
  ItemDatabase() : m_connection(m_database.open()) {
    // A single script wraps all 10,000 inserts in BEGIN and COMMIT, so SQLite commits once instead
    // of once per row. Row 7, for example, becomes (7, 'produto 7', 7.25).
    std::string sql =
        "CREATE TABLE zepra_ven__item_preco (sequencial_item_preco NUMBER(10) PRIMARY KEY, descricao VARCHAR2(60), "
        "preco NUMBER(14,4)); BEGIN;";
    for (int row = 1; row <= kRows; ++row) {
      sql += "INSERT INTO zepra_ven__item_preco VALUES (" + std::to_string(row) + ", 'produto " + std::to_string(row) +
             "', " + std::to_string(row) + ".25);";
    }
    sql += "COMMIT;";
    oracompat::testing::executeRaw(*m_connection, sql);
  }
  oracompat::Connection& connection() { return *m_connection; }

 private:
  oracompat::testing::TemporaryDatabase m_database;
  std::unique_ptr<oracompat::Connection> m_connection;
};

constexpr const char* kOracleText =
    "SELECT DESCRICAO, PRECO FROM ZEPRA_VEN.ITEM_PRECO WHERE SEQUENCIAL_ITEM_PRECO = :SEQUENCIAL_ITEM_PRECO";

// Each benchmark builds its own ItemDatabase outside the timed loop. Here prepare is called in
// every iteration with identical text.
void cachedQueryThroughOracompat(benchmark::State& state) {
  ItemDatabase database;
  int key = 0;
  for (auto _ : state) {
    auto statement = database.connection().prepare(kOracleText);
    statement->bind("SEQUENCIAL_ITEM_PRECO", static_cast<double>(key++ % kRows + 1));
    statement->execute();
    benchmark::DoNotOptimize(statement->column(0));
    benchmark::DoNotOptimize(statement->column(1));
  }
}
BENCHMARK(cachedQueryThroughOracompat);

// Prepared once, before the loop, so only bind, execute and the two column reads are timed.
void keptStatementThroughOracompat(benchmark::State& state) {
  ItemDatabase database;
  auto statement = database.connection().prepare(kOracleText);
  int key = 0;
  for (auto _ : state) {
    statement->bind("SEQUENCIAL_ITEM_PRECO", static_cast<double>(key++ % kRows + 1));
    statement->execute();
    benchmark::DoNotOptimize(statement->column(0));
    benchmark::DoNotOptimize(statement->column(1));
  }
}
BENCHMARK(keptStatementThroughOracompat);

void sameQueryOnRawSqlite(benchmark::State& state) {
  ItemDatabase database;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v3(database.connection().handle(),
                     "SELECT descricao, preco FROM zepra_ven__item_preco WHERE sequencial_item_preco = ?1", -1,
                     SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  int key = 0;
  for (auto _ : state) {
    // Resetting at the start of the iteration frees the statement from the previous step, so the
    // bind that follows is accepted.
    sqlite3_reset(statement);
    sqlite3_bind_double(statement, 1, static_cast<double>(key++ % kRows + 1));
    if (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      // Uses the byte count from sqlite3_column_bytes instead of scanning for a terminating null.
      std::string description(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
      benchmark::DoNotOptimize(description);
      benchmark::DoNotOptimize(sqlite3_column_double(statement, 1));
    }
  }
  sqlite3_finalize(statement);
}
BENCHMARK(sameQueryOnRawSqlite);

}  // namespace
