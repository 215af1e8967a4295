// What following the dependent-table pass costs it: the progress window's
// step for each written product, on the steady clock, for three seconds of
// pass, the window up after the first and repainting at its pace (a few
// times a second). Compare the time per step with BM_DependentTablePass's
// time per listed product.
//   BM_PassProgressStep   steps told to a watching window (items: steps);
//                         counters repaints (per three seconds) and
//                         ns_per_step.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_application.h"
#include "dataaccess/connection.h"
#include "formula/workbook.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/pass_progress_window.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"

namespace {

void BM_PassProgressStep(benchmark::State& state) {
  pricingbench::application();
  // The pass is never run: it only carries the window's hook.
  dataaccess::Connection connection;
  session::ScriptedUserInterface userInterface;
  auto workbook = pricing::makeFormulaWorkbook();
  pricing::DependentTablePass pass(connection, *workbook, userInterface,
                                   {[] { return 1.0; }, [] { return std::string(); }});
  pricing::PassProgressWindow window([](double) { return pricing::PriceTableName{"2", "TABELA VAREJO"}; },
                                     pricing::steadyMilliseconds);
  const std::vector<double> tables = {2, 3, 4};
  pricing::DependentTablePassStep step;
  step.tables = tables;
  step.listRead = true;
  step.total = 1'000'000'000;
  int repaints = 0;
  std::int64_t steps = 0;
  for (auto _ : state) {
    const pricing::PassProgressWindow::Watch watch(window, pass);
    const std::int64_t end = pricing::steadyMilliseconds() + 3000;
    step.done = 0;
    // The clock is read once per thousand steps here, and by the window on each.
    while (step.done % 1000 != 0 || pricing::steadyMilliseconds() < end) {
      ++step.done;
      window.step(step);
    }
    steps += step.done;
    repaints += window.repaints();
  }
  state.SetItemsProcessed(steps);
  state.counters["repaints"] = benchmark::Counter(repaints, benchmark::Counter::kAvgIterations);
  state.counters["ns_per_step"] = 3e9 * static_cast<double>(state.iterations()) / static_cast<double>(steps);
}
BENCHMARK(BM_PassProgressStep)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
