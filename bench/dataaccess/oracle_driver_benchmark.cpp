// What the Oracle driver adds per fetched row: a worksheet-shaped query of
// 10,000 rows through Query on the embedded driver, and the same query through
// the Oracle driver and the stand-in client library over the same file. The
// stand-in's own work (the dialect underneath, NUMBER and DATE encoding)
// counts against the driver, so the figure is an upper bound.
//
// Times are the thread's CPU time (everything runs in this thread), so that
// other programs on a shared machine do not blur the difference.
// oracleDriverOverhead reports overhead_us_per_row: (Oracle path - embedded
// path) / rows, in microseconds; the goal is under 2.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/query.h"
#include "suitedb/suite_database.h"

namespace {

constexpr int kWorksheetRows = 10000;
constexpr const char* kWorksheetQuery =
    "SELECT sequencial_item_preco, codigo_produto, descricao, unidade, preco, custo, margem, data_alteracao "
    "FROM zepra.bench_planilha ORDER BY sequencial_item_preco";

class WorksheetDatabase {
 public:
  WorksheetDatabase()
      : m_path((std::filesystem::temp_directory_path() / ("bench_oracle_driver_" + std::to_string(getpid()) + ".db"))
                   .string()) {
    suitedb::CreateOptions options;
    options.products = 20;
    suitedb::createDevelopmentDatabase(m_path, options);
    sqlite3* db = nullptr;
    sqlite3_open(m_path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE zepra__bench_planilha (sequencial_item_preco NUMBER(10) PRIMARY KEY, "
                 "codigo_produto NUMBER(9), descricao VARCHAR2(60), unidade VARCHAR2(6), preco NUMBER(14,4), "
                 "custo NUMBER(14,4), margem NUMBER(7,2), data_alteracao DATE);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                 "INSERT INTO zepra__bench_planilha SELECT i, 100000 + i, 'PRODUTO DE TESTE NUMERO ' || i, 'UN', "
                 "i * 1.2345, i * 0.9871, 23.45, 45366 + i % 30 + 0.5 FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    configure(m_embedded, "embedded");
    configure(m_oracle, "oracle");
    m_oracle.params().set(dataaccess::kOracleClientParam, OCI_STANDIN_LIBRARY);
    m_embedded.open();
    m_oracle.open();
  }
  ~WorksheetDatabase() {
    m_embedded.close();
    m_oracle.close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }
  dataaccess::Connection& embedded() { return m_embedded; }
  dataaccess::Connection& oracle() { return m_oracle; }

 private:
  void configure(dataaccess::Connection& connection, const char* driver) {
    connection.params().set(dataaccess::kDriverParam, driver);
    connection.params().set(dataaccess::kDatabaseParam, m_path);
    connection.params().set(dataaccess::kUserNameParam, suitedb::defaultUser);
    connection.params().set(dataaccess::kPasswordParam, suitedb::defaultPassword);
  }

  std::string m_path;
  dataaccess::Connection m_embedded;
  dataaccess::Connection m_oracle;
};

WorksheetDatabase& database() {
  static WorksheetDatabase instance;
  return instance;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Opens the worksheet query (rows read into the data set) and gives the CPU seconds it took.
double loadWorksheet(dataaccess::Query& query) {
  const double start = threadSeconds();
  query.close();
  query.open();
  const double seconds = threadSeconds() - start;
  if (query.recordCount() != kWorksheetRows) throw std::runtime_error("the worksheet query lost rows");
  return seconds;
}

void worksheetOnDriver(benchmark::State& state, dataaccess::Connection& connection) {
  dataaccess::Query query(connection);
  query.sql().setText(kWorksheetQuery);
  double total = 0;
  for (auto _ : state) total += loadWorksheet(query);
  state.counters["us_per_row"] = total / static_cast<double>(state.iterations()) / kWorksheetRows * 1e6;
}

void embeddedDriverWorksheet(benchmark::State& state) { worksheetOnDriver(state, database().embedded()); }
BENCHMARK(embeddedDriverWorksheet)->Unit(benchmark::kMillisecond);

void oracleDriverWorksheet(benchmark::State& state) { worksheetOnDriver(state, database().oracle()); }
BENCHMARK(oracleDriverWorksheet)->Unit(benchmark::kMillisecond);

// Both paths in every iteration, so the difference is taken under the same
// machine load; the iteration time is the difference.
void oracleDriverOverhead(benchmark::State& state) {
  dataaccess::Query embedded(database().embedded());
  dataaccess::Query oracle(database().oracle());
  embedded.sql().setText(kWorksheetQuery);
  oracle.sql().setText(kWorksheetQuery);
  double totalDifference = 0;
  for (auto _ : state) {
    const double difference = loadWorksheet(oracle) - loadWorksheet(embedded);
    totalDifference += difference;
    state.SetIterationTime(std::max(difference, 0.0));
  }
  state.counters["overhead_us_per_row"] =
      totalDifference / static_cast<double>(state.iterations()) / kWorksheetRows * 1e6;
}
BENCHMARK(oracleDriverOverhead)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
