// The write side at scale, on a development database with a reference price
// table of N products (2,000 and 20,000) and three tables based on it, each
// with every product and its own formula (3 N listed products per pass):
//   BM_DependentTablePass   the whole pass, every COMMIT kept (items: listed products);
//   BM_ListDependentTable   opening one dependent table's product list (items: rows);
//   BM_EvaluateListedRows   the formula evaluation of every listed row of one table;
//   BM_ApplyPrices          applying N selected worksheet rows to a table nothing is
//                           based on: header, sequence value and product block per row;
//   BM_UndoApplication      the restore block of an N-product application.
//   BM_CascadePreview       the preview of the pass for N new reference prices, then
//                           the pass itself; counters preview_ms, pass_ms and their
//                           ratio (the goal: at most 1/3).
// Writing is the pass's time less listing and evaluating.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "formula/workbook.h"
#include "pricing/cascade_preview.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/listed_product.h"
#include "pricing/price_application.h"
#include "pricing/price_formula_loading.h"
#include "pricing/statements/atualiza_preco_statement.h"
#include "pricing/statements/pricing_history_statements.h"
#include "pricing/worksheet_fields.h"
#include "session/global_library.h"
#include "session/scripted_user_interface.h"
#include "dataaccess/connection.h"
#include "suitedb/suite_database.h"
#include "write_bench_database.h"

namespace {

using pricingbench::database;
using pricingbench::kLoneTable;
using pricingbench::kReference;
using pricingbench::PassFixture;
using pricingbench::WriteBenchDatabase;

void BM_DependentTablePass(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  PassFixture fixture(db.connection());
  for (auto _ : state) fixture.pass->AtualizaTabelasFilhas(kReference);
  if (!fixture.userInterface.shown.empty()) state.SkipWithError(fixture.userInterface.shown.front().text.c_str());
  state.SetItemsProcessed(state.iterations() * 3 * db.products());
}
BENCHMARK(BM_DependentTablePass)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same pass asked for every level: on this database nothing is based on
// the dependent tables, so the difference is what reading their lists of
// dependents costs.
void BM_DependentTablePassEveryLevel(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  PassFixture fixture(db.connection());
  fixture.pass->setCascadeScope(pricing::CascadeScope::AllLevels);
  for (auto _ : state) fixture.pass->AtualizaTabelasFilhas(kReference);
  if (!fixture.userInterface.shown.empty()) state.SkipWithError(fixture.userInterface.shown.front().text.c_str());
  state.SetItemsProcessed(state.iterations() * 3 * db.products());
}
BENCHMARK(BM_DependentTablePassEveryLevel)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ListDependentTable(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  dataaccess::Query list(db.connection());
  for (std::string_view line : pricing::kAtualizaPrecoStatementLines) list.sql().add(std::string(line));
  for (auto _ : state) {
    list.close();
    list.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(7000002);
    list.open();
    benchmark::DoNotOptimize(list.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * db.products());
}
BENCHMARK(BM_ListDependentTable)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_EvaluateListedRows(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  PassFixture fixture(db.connection());
  dataaccess::Query list(db.connection());
  for (std::string_view line : pricing::kAtualizaPrecoStatementLines) list.sql().add(std::string(line));
  list.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(7000004);
  list.open();
  const pricing::ListedProductReader reader(list);
  std::vector<pricing::ListedProduct> rows;
  for (list.first(); !list.eof(); list.next()) rows.push_back(reader.read());
  for (auto _ : state) {
    for (const pricing::ListedProduct& row : rows) {
      pricing::evaluateListedProduct(*fixture.workbook, row, fixture.userInterface);
      benchmark::DoNotOptimize(fixture.workbook->readNameAsNumber("valor"));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_EvaluateListedRows)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

std::unique_ptr<dataaccess::MemTable> selectedWorksheet(int products) {
  using namespace pricing::fields;
  auto worksheet = std::make_unique<dataaccess::MemTable>();
  pricing::defineWorksheetFields(*worksheet);
  worksheet->open();
  for (int row = 1; row <= products; ++row) {
    worksheet->append();
    worksheet->fieldByName(SELECIONA).setAsFloat(1);
    worksheet->fieldByName(SEQUENCIAL_ITEM_PRECO).setAsFloat(90000000 + row);
    worksheet->fieldByName(PRECO_ANTERIOR).setAsFloat(5);
    worksheet->fieldByName(BASE_CALCULO).setAsFloat(4);
    worksheet->fieldByName(MARGEM).setAsFloat(30);
    worksheet->fieldByName(CALCULADO).setAsFloat(5.2);
    worksheet->fieldByName(AJUSTADO).setAsFloat(5.2 + row * 0.0001);
    worksheet->post();
  }
  return worksheet;
}

// Every product of the table nothing is based on, selected with an adjusted price.
struct LoneTableApplication {
  WriteBenchDatabase& db;
  PassFixture fixture;
  std::unique_ptr<dataaccess::MemTable> worksheet;
  std::vector<int> records;
  pricing::ApplyScreenValues screen;

  explicit LoneTableApplication(WriteBenchDatabase& database)
      : db(database), fixture(database.connection()), worksheet(selectedWorksheet(database.products())),
        records(static_cast<std::size_t>(database.products())) {
    std::iota(records.begin(), records.end(), 0);
    screen.vFormulaValida = true;
    screen.vSequencialTabelaPreco = kLoneTable;
    screen.baseCalculoText = "CMP";
  }
  void apply() {
    pricing::applySelectedRows(db.connection(), *worksheet, records, screen, *fixture.pass, fixture.userInterface);
  }
};

void BM_ApplyPrices(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  LoneTableApplication application(db);
  for (auto _ : state) application.apply();
  state.SetItemsProcessed(state.iterations() * db.products());
}
BENCHMARK(BM_ApplyPrices)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoApplication(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  LoneTableApplication application(db);
  for (auto _ : state) {
    state.PauseTiming();
    application.apply();
    dataaccess::Query last(db.connection());
    last.sql().add("SELECT MAX(ID_HISTORICO_PRECIFICACAO) ID FROM ZEPRA_VEN.HISTORICO_PRECIFICACAO");
    last.open();
    const double id = last.fieldByName("ID").asFloat();
    state.ResumeTiming();
    dataaccess::Query restore(db.connection());
    for (std::string_view line : pricing::kDesfazAtualizacaoLines) restore.sql().add(std::string(line));
    restore.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(id);
    restore.execute();
  }
  state.SetItemsProcessed(state.iterations() * db.products());
}
BENCHMARK(BM_UndoApplication)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

void BM_CascadePreview(benchmark::State& state) {
  WriteBenchDatabase& db = database(static_cast<int>(state.range(0)));
  PassFixture fixture(db.connection());
  pricing::CascadePreviewer previewer(db.connection(), {[] { return 1.0; }, [] { return std::string(); }});
  std::vector<pricing::NewReferencePrice> prices;
  for (int row = 1; row <= db.products(); ++row) {
    prices.push_back({10000000.0 + row, 11 + (row % 89) * 1.3, 10, std::to_string(7100000 + row)});
  }
  using Clock = std::chrono::steady_clock;
  double previewSeconds = 0;
  double passSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const pricing::CascadePreview preview = previewer.preview(kReference, prices);
    benchmark::DoNotOptimize(preview.tables.size());
    const auto previewed = Clock::now();
    state.PauseTiming();
    fixture.pass->AtualizaTabelasFilhas(kReference);
    const auto passed = Clock::now();
    state.ResumeTiming();
    previewSeconds += std::chrono::duration<double>(previewed - start).count();
    passSeconds += std::chrono::duration<double>(passed - previewed).count();
  }
  if (!fixture.userInterface.shown.empty()) state.SkipWithError(fixture.userInterface.shown.front().text.c_str());
  const double iterations = static_cast<double>(state.iterations());
  state.counters["preview_ms"] = previewSeconds * 1000 / iterations;
  state.counters["pass_ms"] = passSeconds * 1000 / iterations;
  state.counters["ratio"] = passSeconds > 0 ? previewSeconds / passSeconds : 0;
  state.SetItemsProcessed(state.iterations() * 3 * db.products());
}
BENCHMARK(BM_CascadePreview)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
