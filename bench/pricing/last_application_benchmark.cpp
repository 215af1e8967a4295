// What the band "Última Atualização" adds to the worksheet load of 20,000
// products: the whole load as the user waits for it (statement, copy into
// the frozen grid's table, refresh of the grid) without the band's step and
// with it. Goal: the load with the band at most 10 % longer than without.
// The screen reads the band only while it shows (or when it is shown), so
// the load without it is also the default screen's load.
//
// The argument is the history of the reference table: 1, twelve weekly
// applications each on a quarter of the items (a family at a time, about
// three rows per item); 2, four applications on every item; 3, twelve on
// every item. The band's read grows with the history's rows (every row of
// the table's applications travels once). BM_ReadLastApplications and
// BM_LastApplicationsOnly time the statement alone and the step alone.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_application.h"
#include "dataaccess/connection.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "pricing/last_application.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_loader.h"
#include "session/global_library.h"
#include "suitedb/suite_database.h"

namespace {

constexpr const char* kRolePassword = "PRICINGBENCHROLE0123456789AB";
constexpr int kProducts = 20000;

void execute(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* message = nullptr;
  const int status = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  if (status != SQLITE_OK) throw std::runtime_error(error);
}

class HistoryDatabase {
 public:
  explicit HistoryDatabase(int history) {
    const int applications = history == 2 ? 4 : 12;
    const bool quarterEach = history == 1;
    m_folder = std::filesystem::temp_directory_path() /
               ("pricing_band_bench_" + std::to_string(::getpid()) + "_" + std::to_string(history));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    const std::string path = (m_folder / "suite.db").string();
    suitedb::CreateOptions options;
    options.products = kProducts;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(path, options);

    session::InstallationSettings settings;
    settings.rolePassword = kRolePassword;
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
    parameters = pricing::WorksheetParameters{1, 1, 1, 4, largest.field(0).asFloat()};

    // Applications a week apart, each pricing every item of the table or a quarter of them.
    const std::string table = std::to_string(static_cast<long long>(parameters.sequencialTabelaPreco));
    std::string sql = "BEGIN;";
    for (int application = 1; application <= applications; ++application) {
      const std::string id = std::to_string(900000 + application);
      sql += "INSERT INTO zepra_ven__historico_precificacao VALUES (" + id + ", " + table + ", 'DEMO', " +
             std::to_string(45000 + 7 * application) + ".5, 0);";
      sql += "INSERT INTO zepra_ven__hist_precificacao_prod SELECT " + std::to_string(application) +
             " * 10000000 + i.sequencial_item_preco, " + id +
             ", i.sequencial_item_preco, i.preco, 'Última Entrada', i.preco * 0.7, 30, i.preco * 0.91, i.preco "
             "FROM zepra_ven__item_preco i WHERE i.sequencial_tabela_preco = " + table +
             (quarterEach ? " AND i.sequencial_item_preco % 4 = " + std::to_string(application % 4) : std::string()) +
             ";";
    }
    sql += "COMMIT;";
    execute(path, sql);
  }
  ~HistoryDatabase() {
    m_library.reset();
    std::filesystem::remove_all(m_folder);
  }

  dataaccess::Connection& connection() { return m_library->DBXConnection(); }

  pricing::WorksheetParameters parameters;

 private:
  std::filesystem::path m_folder;
  std::unique_ptr<session::TGlobal_Library> m_library;
};

HistoryDatabase& database(int history) {
  static std::map<int, std::unique_ptr<HistoryDatabase>> databases;
  auto& entry = databases[history];
  if (!entry) entry = std::make_unique<HistoryDatabase>(history);
  return *entry;
}

// The screen's load: statement and copy into the frozen grid, the band's
// step when asked, then the grid's refresh.
void wholeLoad(benchmark::State& state, bool withBand) {
  HistoryDatabase& db = database(static_cast<int>(state.range(0)));
  pricingbench::application();
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  pricing::WorksheetMargins margins;
  dataaccess::MemTable worksheet;
  pricing::defineWorksheetFields(worksheet);
  pricing::defineLastApplicationFields(worksheet);
  worksheet.setBeforePost([&](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
  worksheet.open();
  pricing::WorksheetGrid grid(worksheet);
  for (auto _ : state) {
    grid.beginUpdate();
    pricing::loadWorksheet(mainTable, worksheet, db.parameters);
    if (withBand) pricing::loadLastApplications(db.connection(), worksheet, db.parameters.sequencialTabelaPreco);
    grid.endUpdate();
    grid.expandAll();
    grid.fitToContents();
  }
  state.counters["rows"] = worksheet.recordCount();
}

// The band shown after a load with it hidden: the read and the fill while
// the grid shows the worksheet (not frozen), as the user waits for it.
void BM_ShowBandAfterLoad(benchmark::State& state) {
  HistoryDatabase& db = database(static_cast<int>(state.range(0)));
  pricingbench::application();
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  dataaccess::MemTable worksheet;
  pricing::defineWorksheetFields(worksheet);
  pricing::defineLastApplicationFields(worksheet);
  worksheet.open();
  pricing::WorksheetGrid grid(worksheet);
  grid.resize(1800, 900);
  grid.show();
  for (auto _ : state) {
    state.PauseTiming();
    grid.beginUpdate();
    pricing::loadWorksheet(mainTable, worksheet, db.parameters);
    grid.endUpdate();
    grid.expandAll();
    grid.fitToContents();
    QApplication::processEvents();
    state.ResumeTiming();
    pricing::loadLastApplications(db.connection(), worksheet, db.parameters.sequencialTabelaPreco);
    QApplication::processEvents();
  }
  state.counters["rows"] = worksheet.recordCount();
}

void BM_LoadWithoutBand(benchmark::State& state) { wholeLoad(state, false); }
void BM_LoadWithBand(benchmark::State& state) { wholeLoad(state, true); }

void BM_LastApplicationsOnly(benchmark::State& state) {
  HistoryDatabase& db = database(static_cast<int>(state.range(0)));
  dataaccess::Query mainTable(db.connection());
  mainTable.setCachedUpdates(true);
  dataaccess::MemTable worksheet;
  pricing::defineWorksheetFields(worksheet);
  pricing::defineLastApplicationFields(worksheet);
  worksheet.open();
  pricing::loadWorksheet(mainTable, worksheet, db.parameters);
  for (auto _ : state) {
    pricing::loadLastApplications(db.connection(), worksheet, db.parameters.sequencialTabelaPreco);
  }
  state.counters["rows"] = worksheet.recordCount();
}

// The statement and the choice of the latest row per item, without the worksheet.
void BM_ReadLastApplications(benchmark::State& state) {
  HistoryDatabase& db = database(static_cast<int>(state.range(0)));
  std::size_t items = 0;
  for (auto _ : state) {
    items = pricing::readLastApplications(db.connection(), db.parameters.sequencialTabelaPreco).size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
}

}  // namespace

BENCHMARK(BM_ReadLastApplications)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShowBandAfterLoad)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadWithoutBand)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadWithBand)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LastApplicationsOnly)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);
