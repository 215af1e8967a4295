// Creating a development database file (schema, demo data, indexes,
// statistics, users and sequences), as `suitedb create` does, for the default
// 2,000 products and for the 100,000 products of the large benchmarks. Each
// iteration writes a new file in a temporary folder and removes it. Reported:
// wall time, and the rows of price items and billing lines written per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "suitedb/suite_database.h"

namespace {

void createDatabase(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "suitedb-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  suitedb::CreateOptions options;
  options.products = static_cast<int>(state.range(0));
  std::int64_t rows = 0;
  int iteration = 0;
  for (auto _ : state) {
    const std::string path = folder + "/bench" + std::to_string(++iteration) + ".db";
    const suitedb::DemoSummary summary = suitedb::createDevelopmentDatabase(path, options);
    rows += summary.priceItems + summary.billingLines;
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(folder);
}

BENCHMARK(createDatabase)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(createDatabase)->Arg(100000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
