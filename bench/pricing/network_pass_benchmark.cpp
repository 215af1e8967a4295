// The dependent-table pass and a whole application where every database call
// is a network round trip: the Oracle driver over the stand-in client
// library, each round trip delayed by 0.5 ms (OCI_STANDIN_ROUND_TRIP_DELAY_US
// overrides it), beside the same work on the embedded database. The database
// is the write benchmarks' one: three dependent tables of an N-product
// reference table (3 N listed products per pass).
//   BM_PassOverNetwork/N/oracle   counters round_trips_per_listed, seconds
//   BM_ApplyOverNetwork/N/oracle  N selected rows applied to the reference
//                                 table, then its pass; counters
//                                 round_trips_per_applied (the product loop
//                                 alone), round_trips_per_listed, seconds
// The second argument is 0 for the embedded database, 1 for the Oracle path.
// Goals: at most 3 round trips per listed product, at most 2 per applied
// product, and the pass at least 1.5 times faster than before through the
// delayed stand-in.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

#include "dataaccess/mem_table.h"
#include "pricing/price_application.h"
#include "pricing/worksheet_fields.h"
#include "write_bench_database.h"

namespace {

using pricingbench::BenchDriver;

constexpr unsigned kDefaultDelayMicroseconds = 500;

// The stand-in's counter and delay switch; null on the embedded path.
struct StandinSwitches {
  unsigned long (*roundTrips)() = nullptr;
  void (*setDelay)(unsigned) = nullptr;

  StandinSwitches() {
    void* library = ::dlopen(OCI_STANDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return;
    roundTrips = reinterpret_cast<unsigned long (*)()>(::dlsym(library, "OCIStandinRoundTrips"));
    setDelay = reinterpret_cast<void (*)(unsigned)>(::dlsym(library, "OCIStandinSetRoundTripDelay"));
    ::dlclose(library);
  }
  unsigned long count() const { return roundTrips != nullptr ? roundTrips() : 0; }
};

unsigned delayMicroseconds() {
  const char* text = std::getenv("OCI_STANDIN_ROUND_TRIP_DELAY_US");
  if (text == nullptr || *text == '\0') return kDefaultDelayMicroseconds;
  return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

BenchDriver driverOf(const benchmark::State& state) {
  return state.range(1) != 0 ? BenchDriver::Oracle : BenchDriver::Embedded;
}

// Every reference product selected, with a new adjusted price per run.
std::unique_ptr<dataaccess::MemTable> referenceWorksheet(int products, int run) {
  using namespace pricing::fields;
  auto worksheet = std::make_unique<dataaccess::MemTable>();
  pricing::defineWorksheetFields(*worksheet);
  worksheet->open();
  for (int row = 1; row <= products; ++row) {
    worksheet->append();
    worksheet->fieldByName(SELECIONA).setAsFloat(1);
    worksheet->fieldByName(SEQUENCIAL_ITEM_PRECO).setAsFloat(10000000 + row);
    worksheet->fieldByName(PRECO_ANTERIOR).setAsFloat(10);
    worksheet->fieldByName(BASE_CALCULO).setAsFloat(8);
    worksheet->fieldByName(MARGEM).setAsFloat(25);
    worksheet->fieldByName(CALCULADO).setAsFloat(10);
    worksheet->fieldByName(AJUSTADO).setAsFloat(10 + (row % 89) * 1.3 + run * 0.01);
    worksheet->post();
  }
  return worksheet;
}

void BM_PassOverNetwork(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  pricingbench::WriteBenchDatabase& db = pricingbench::database(products, driverOf(state));
  pricingbench::PassFixture fixture(db.connection());
  const StandinSwitches standin;
  if (standin.setDelay != nullptr) standin.setDelay(delayMicroseconds());
  const unsigned long before = standin.count();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) fixture.pass->AtualizaTabelasFilhas(pricingbench::kReference);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (standin.setDelay != nullptr) standin.setDelay(0);
  if (!fixture.userInterface.shown.empty()) state.SkipWithError(fixture.userInterface.shown.front().text.c_str());
  const double listed = static_cast<double>(state.iterations()) * 3 * products;
  state.counters["round_trips_per_listed"] = static_cast<double>(standin.count() - before) / listed;
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(listed));
}
BENCHMARK(BM_PassOverNetwork)
    ->ArgNames({"products", "oracle"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_ApplyOverNetwork(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  pricingbench::WriteBenchDatabase& db = pricingbench::database(products, driverOf(state));
  pricingbench::PassFixture fixture(db.connection());
  const StandinSwitches standin;
  std::vector<int> records(static_cast<std::size_t>(products));
  std::iota(records.begin(), records.end(), 0);
  pricing::ApplyScreenValues screen;
  screen.vFormulaValida = true;
  screen.vSequencialTabelaPreco = pricingbench::kReference;
  screen.baseCalculoText = "CMP";

  unsigned long started = 0;
  double seconds = 0;
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<dataaccess::MemTable> worksheet = referenceWorksheet(products, ++run);
    if (standin.setDelay != nullptr) standin.setDelay(delayMicroseconds());
    started = standin.count();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    pricing::applySelectedRows(db.connection(), *worksheet, records, screen, *fixture.pass, fixture.userInterface);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    if (standin.setDelay != nullptr) standin.setDelay(0);
    state.ResumeTiming();
  }
  const unsigned long total = standin.count() - started;
  // The product loop's share: the whole run less a pass alone over the same data.
  const unsigned long beforePass = standin.count();
  fixture.pass->AtualizaTabelasFilhas(pricingbench::kReference);
  const unsigned long passTrips = standin.count() - beforePass;
  const unsigned long productLoopTrips = total > passTrips ? total - passTrips : 0;
  if (!fixture.userInterface.shown.empty()) state.SkipWithError(fixture.userInterface.shown.front().text.c_str());
  state.counters["round_trips_per_applied"] = static_cast<double>(productLoopTrips) / products;
  state.counters["round_trips_per_listed"] = static_cast<double>(passTrips) / (3.0 * products);
  state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * products);
}
BENCHMARK(BM_ApplyOverNetwork)
    ->ArgNames({"products", "oracle"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Args({20000, 0})
    ->Args({20000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
