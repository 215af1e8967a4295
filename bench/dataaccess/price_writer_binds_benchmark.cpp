// Memory over many executions of the price writer's reused statements on the
// Oracle driver (stand-in client): 100,000 executions, alternating the item
// update block and the adjustment-line insert block with new values each
// time, as the dependent-table pass runs them. Reports peak_rss_mb (the
// process's peak resident size: run this benchmark alone, with
// --benchmark_filter=priceWriter), rss_growth_mb (resident size after minus
// before the loop) and bind_handles (bind handles alive in the client at the
// end; they stay at the statements' bind count when binds are reused).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dataaccess/connection.h"
#include "dataaccess/query.h"
#include "pricing/statements/price_write_statements.h"
#include "suitedb/suite_database.h"

namespace {

// Executions per timed iteration. Even-numbered ones run the update and odd-numbered ones the line
// insert, so each runs 50,000 times.
constexpr int kExecutions = 100000;

// Appends each array entry as its own SQL line, in array order. Count is deduced from the array
// passed in.
template <std::size_t Count>
void setLines(dataaccess::Query& query, const std::array<std::string_view, Count>& lines) {
  for (const std::string_view line : lines) query.sql().add(std::string(line));
}

// VmRSS in /proc/self/status is in kB, so 204,800 kB gives 200 MB. std::stod skips the spaces
// after the tag. Returns 0 if no VmRSS line is found.
double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// ru_maxrss is in kilobytes on Linux and covers the whole process since it started, not only the
// loop. That is why the file's header asks for this benchmark to run alone.
double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// RTLD_NOLOAD returns the library only if it is already loaded, and never loads it. The count is 0
// when the counter symbol is absent. dlclose balances the reference that dlopen took.
unsigned long standinBindHandles() {
  void* library = ::dlopen(OCI_STANDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  auto count = reinterpret_cast<unsigned long (*)()>(::dlsym(library, "OCIStandinBindHandles"));
  const unsigned long handles = count != nullptr ? count() : 0;
  if (library != nullptr) ::dlclose(library);
  return handles;
}

struct Item {
  double sequencialItemPreco;
  double sequencialProduto;
};

void priceWriterStatementsMemory(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("bench_price_writer_binds_" + std::to_string(getpid()) + ".db"))
          .string();
  suitedb::CreateOptions options;
  options.products = 20;
  suitedb::createDevelopmentDatabase(path, options);
  {
    // The connection lives in this block, so it is closed before the database files are removed at
    // the end.
    dataaccess::Connection connection;
    connection.params().set(dataaccess::kDriverParam, "oracle");
    connection.params().set(dataaccess::kOracleClientParam, OCI_STANDIN_LIBRARY);
    connection.params().set(dataaccess::kDatabaseParam, path);
    connection.params().set(dataaccess::kUserNameParam, suitedb::defaultUser);
    connection.params().set(dataaccess::kPasswordParam, suitedb::defaultPassword);
    connection.open();

    // One Item per item_preco row. table keeps only the last row's table key, and the adjustment
    // header below is tied to that key.
    std::vector<Item> items;
    double table = 0;
    dataaccess::Query list(connection);
    list.sql().setText("SELECT sequencial_item_preco, sequencial_produto, sequencial_tabela_preco FROM zepra_ven.item_preco");
    for (list.open(); !list.eof(); list.next()) {
      items.push_back({list.fieldByName("SEQUENCIAL_ITEM_PRECO").asFloat(), list.fieldByName("SEQUENCIAL_PRODUTO").asFloat()});
      table = list.fieldByName("SEQUENCIAL_TABELA_PRECO").asFloat();
    }
    // Inserts adjustment 900001 once, before the loop. Every line insert in the loop refers to
    // this ID.
    dataaccess::Query ajuste(connection);
    setLines(ajuste, pricing::kInsertAjusteLines);
    ajuste.paramByName("ID_AJUSTE_PRECO").setAsFloat(900001);
    ajuste.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(table);
    ajuste.execute();

    // The two statements are created once and reused for every execution; only their parameter
    // values change. That reuse is what bind_handles observes.
    dataaccess::Query update(connection);
    setLines(update, pricing::kUpdatePrecoLines);
    dataaccess::Query line(connection);
    setLines(line, pricing::kInsertItemAjusteLines);
    // With Iterations(1) this body runs once, so rss_growth_mb is the growth over a single pass of
    // 100,000 executions.
    for (auto _ : state) {
      const double before = residentMegabytes();
      for (int execution = 0; execution < kExecutions; ++execution) {
        // Halving pairs each update with the insert after it: executions 0 and 1 use item 0, and
        // executions 2 and 3 use item 1. The index then wraps around the item list.
        const Item& item = items[static_cast<std::size_t>(execution / 2) % items.size()];
        // For example, execution 1000 gives 1000 % 997 = 3, so the price is 10 + 3 × 0.0137 =
        // 10.0411.
        const double price = 10.0 + execution % 997 * 0.0137;
        if (execution % 2 == 0) {
          update.paramByName("sequencial_item_preco").setAsFloat(item.sequencialItemPreco);
          update.paramByName("PRECO").setAsFloat(price);
          for (const char* flag : {"PERMITE_DESCONTO", "VENDA_LIBERADA", "PERMITE_ALTERAR_PRECO", "SOB_CONSULTA",
                                   "FORMA_APURACAO", "FATOR_APURACAO", "FORMA_APURACAO_VOLUME_VENDIDO"}) {
            // Only even executions reach here. A flag is 1 when the execution is also a multiple
            // of 3 (0, 6, 12, …) and 0 otherwise.
            update.paramByName(flag).setAsFloat(execution % 3 == 0 ? 1 : 0);
          }
          update.execute();
        } else {
          line.paramByName("ID_AJUSTE_PRECO").setAsFloat(900001);
          line.paramByName("SEQUENCIAL_PRODUTO").setAsFloat(item.sequencialProduto);
          line.paramByName("PRECO_ANTERIOR").setAsFloat(price - 1);
          line.paramByName("PRECO_BASE").setAsFloat(price / 2);
          line.paramByName("PRECO_CALCULADO").setAsFloat(price);
          // Only odd executions reach here, so execution % 4 is always 1 or 3.
          line.paramByName("SITUACAO").setAsFloat(execution % 4);
          line.execute();
        }
      }
      state.counters["rss_growth_mb"] = residentMegabytes() - before;
    }
    state.counters["peak_rss_mb"] = peakResidentMegabytes();
    state.counters["bind_handles"] = static_cast<double>(standinBindHandles());
  }
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(priceWriterStatementsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
