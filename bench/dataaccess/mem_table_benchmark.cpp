// The in-memory table at 100,000 rows: filling it, walking it, and a walk that
// locates every row by its key, as the worksheet's selection walks do.
#include <benchmark/benchmark.h>

#include <string>

#include "dataaccess/mem_table.h"

namespace {

// Rows per fill; every benchmark here reports items processed as iterations times this count.
constexpr int kRows = 100'000;

// Defines 24 fields: four named ones, then twenty floats VALOR_0 to VALOR_19. The order matters
// because fill writes every field from index 4 on as a VALOR column.
void defineWorksheetLike(dataaccess::MemTable& table) {
  table.addFloatField("SEQUENCIAL_ITEM_PRECO");
  table.addFloatField("SELECIONA");
  table.addTextField("DESCRICAO_PRODUTO", 250);
  table.addDecimalField("VALOR_REFERENCIA", 14, 4);
  for (int column = 0; column < 20; ++column) table.addFloatField("VALOR_" + std::to_string(column));
}

// The four Field references are looked up once, outside the loop, so name lookups are not paid per
// row. For example, row 3 gets key 4, tick 1, price units 375 and 1.5 in each VALOR column.
void fill(dataaccess::MemTable& table) {
  dataaccess::Field& key = table.fieldByName("SEQUENCIAL_ITEM_PRECO");
  dataaccess::Field& tick = table.fieldByName("SELECIONA");
  dataaccess::Field& description = table.fieldByName("DESCRICAO_PRODUTO");
  dataaccess::Field& price = table.fieldByName("VALOR_REFERENCIA");
  for (int row = 0; row < kRows; ++row) {
    table.append();
    key.setAsFloat(row + 1);
    tick.setAsFloat(row % 2);
    description.setAsString("produto de teste " + std::to_string(row));
    price.setAsDecimal(dataaccess::Decimal::fromUnits(row * 125));
    // Writes the twenty VALOR fields. The last row, 99,999, stores 49,999.5.
    for (int column = 4; column < table.fieldCount(); ++column) table.field(column).setAsFloat(row * 0.5);
    table.post();
  }
}

// A fresh table in each iteration, so definition, open and the full fill are all timed together.
void appendRows(benchmark::State& state) {
  for (auto _ : state) {
    dataaccess::MemTable table;
    defineWorksheetLike(table);
    table.open();
    fill(table);
    benchmark::DoNotOptimize(table.recordCount());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(appendRows)->Unit(benchmark::kMillisecond);

// The table is built once, before the timed loop. The tick values alternate 0 and 1, so each pass
// sums to 50,000.
void iterateRows(benchmark::State& state) {
  dataaccess::MemTable table;
  defineWorksheetLike(table);
  table.open();
  fill(table);
  dataaccess::Field& tick = table.fieldByName("SELECIONA");
  for (auto _ : state) {
    double total = 0;
    for (table.first(); !table.eof(); table.next()) total += tick.asFloat();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(iterateRows)->Unit(benchmark::kMillisecond);

// Each key as text, located and ticked, with the views detached.
void locateAndTickEveryRow(benchmark::State& state) {
  dataaccess::MemTable table;
  defineWorksheetLike(table);
  table.open();
  fill(table);
  dataaccess::Field& tick = table.fieldByName("SELECIONA");
  for (auto _ : state) {
    // Built inside each iteration, so whatever it does on construction and destruction is timed
    // with the walk.
    dataaccess::DetachedControls walk(table);
    // Walks keys from 100,000 down to 1, the reverse of the order the rows were appended.
    for (int row = kRows; row >= 1; --row) {
      // The key is passed as text, for example "100000", against a float field. A row that is not
      // found is skipped rather than editing whatever row is current.
      if (!table.locate("SEQUENCIAL_ITEM_PRECO", std::to_string(row))) continue;
      table.edit();
      tick.setAsFloat(1);
      table.post();
    }
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(locateAndTickEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace
