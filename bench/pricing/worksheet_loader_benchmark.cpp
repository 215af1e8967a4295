// The worksheet load on generated development databases of 2,000 and 20,000
// products with 120 days of billing: the worksheet statement (MainTable
// opened with its five parameters) and the copy of its rows into MemPlanilha
// through the table's posting, measured apart, and the whole load as the
// user waits for it: statement, copy into the frozen grid's table and the
// grid's refresh (groups expanded, columns fitted). Goal for the whole load
// of 20,000 products: under 1.5 s. The reference table is company 1's
// largest, the warehouse company 1's default.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_loader.h"
#include "session/global_library.h"
#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"
#include "bench_application.h"

namespace {

// The same role password goes to the generated database and to the installation settings the
// library reads, so the logon at open matches the one the database was created with.
constexpr const char* kRolePassword = "PRICINGBENCHROLE0123456789AB";

// Builds one development database per product count in a temporary folder named by process id and
// count, opens it through the global library and keeps the worksheet's parameters; the destructor
// removes the folder again.
class LoadDatabase {
 public:
  explicit LoadDatabase(int products) {
    m_folder = std::filesystem::temp_directory_path() /
               ("pricing_load_bench_" + std::to_string(::getpid()) + "_" + std::to_string(products));
    // Clearing the folder first means a database left by an earlier process with the same id and
    // count is never reused.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string path = (m_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = products;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(path, options);

    session::InstallationSettings settings;
    settings.rolePassword = kRolePassword;
    // The development database's logon, as the module installs it at load.
    dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
    m_library = std::make_unique<session::TGlobal_Library>([settings] { return settings; });
    m_library->configureConnection(session::ConnectionText{path, suitedb::defaultUser, suitedb::defaultPassword, "1"});
    m_library->DBXConnection().open();

    dataaccess::Query largest(m_library->DBXConnection());
    largest.sql().add("SELECT i.sequencial_tabela_preco, count(*) itens FROM zepra_ven.item_preco i,");
    largest.sql().add("       zepra_ven.tabela_preco t WHERE t.sequencial_tabela_preco = i.sequencial_tabela_preco");
    largest.sql().add("   AND t.codigo_empresa = 1 GROUP BY i.sequencial_tabela_preco ORDER BY 2 DESC");
    largest.open();
    largest.first();
    // The fifth parameter is the first row's table: the query orders company 1's tables by item
    // count, descending, so that row is the largest table.
    parameters = pricing::WorksheetParameters{1, 1, 1, 4, largest.field(0).asFloat()};
  }
  // The library is released before the folder is removed, so its connection lets go of the
  // database file first. Without the explicit reset, the member would only be destroyed after this
  // body had already deleted the folder.
  ~LoadDatabase() {
    m_library.reset();
    std::filesystem::remove_all(m_folder);
  }

  dataaccess::Connection& connection() { return m_library->DBXConnection(); }

  pricing::WorksheetParameters parameters;

 private:
  std::filesystem::path m_folder;
  std::unique_ptr<session::TGlobal_Library> m_library;
};

// Each product count gets one database for the whole process, built on first use and shared by the
// three benchmarks. With the arguments below, that is two databases: 2,000 and 20,000.
LoadDatabase& database(int products) {
  static std::map<int, std::unique_ptr<LoadDatabase>> databases;
  auto& entry = databases[products];
  if (!entry) entry = std::make_unique<LoadDatabase>(products);
  return *entry;
}

void BM_WorksheetStatement(benchmark::State& state) {
  LoadDatabase& db = database(static_cast<int>(state.range(0)));
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  for (auto _ : state) {
    // Each iteration reopens the statement. The rows counter reads the count from the last open.
    pricing::openWorksheetStatement(mainTable, db.parameters);
    benchmark::DoNotOptimize(mainTable.recordCount());
  }
  state.counters["rows"] = mainTable.recordCount();
}

void BM_CopyIntoWorksheet(benchmark::State& state) {
  LoadDatabase& db = database(static_cast<int>(state.range(0)));
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  pricing::openWorksheetStatement(mainTable, db.parameters);
  pricing::WorksheetMargins margins;
  dataaccess::MemTable worksheet;
  pricing::defineWorksheetFields(worksheet);
  // The hook runs the margin rules on every posted row, so the copy's time includes them.
  worksheet.setBeforePost([&](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
  for (auto _ : state) {
    // Emptying first keeps the table at one load's rows. After five iterations at 20,000 products
    // the counter still reports 20,000, not 100,000.
    worksheet.emptyTable();
    pricing::copyWorksheetRows(mainTable, worksheet);
    benchmark::DoNotOptimize(worksheet.recordCount());
  }
  state.counters["rows"] = worksheet.recordCount();
}

void BM_WholeLoad(benchmark::State& state) {
  LoadDatabase& db = database(static_cast<int>(state.range(0)));
  pricingbench::application();
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  pricing::WorksheetMargins margins;
  dataaccess::MemTable worksheet;
  pricing::defineWorksheetFields(worksheet);
  worksheet.setBeforePost([&](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
  worksheet.open();
  pricing::WorksheetGrid grid(worksheet);
  for (auto _ : state) {
    // The grid is frozen before the table is emptied and refilled, so it refreshes once, at
    // endUpdate, rather than on each row.
    grid.beginUpdate();
    worksheet.emptyTable();
    pricing::openWorksheetStatement(mainTable, db.parameters);
    pricing::copyWorksheetRows(mainTable, worksheet);
    grid.endUpdate();
    grid.expandAll();
    grid.fitToContents();
  }
  state.counters["rows"] = worksheet.recordCount();
}

}  // namespace

// Each iteration count is fixed. The whole load runs only at 20,000 products, the size its goal is
// stated for.
BENCHMARK(BM_WorksheetStatement)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CopyIntoWorksheet)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WholeLoad)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
