// Walks over the worksheet as the selection buttons and the margin buttons run
// them, on 20,000 and 100,000 rows, and the painting of one screenful of the
// grid. The walks visit the grid's filtered records in view order.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

#include "dataaccess/data_set.h"
#include "dataaccess/mem_table.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_selection.h"
#include "session/scripted_user_interface.h"
#include "bench_application.h"

namespace {

using pricingbench::application;

std::unique_ptr<dataaccess::MemTable> makeWorksheet(int rows) {
  using namespace pricing::fields;
  auto worksheet = std::make_unique<dataaccess::MemTable>();
  pricing::defineWorksheetFields(*worksheet);
  worksheet->open();
  worksheet->disableControls();
  for (int row = 0; row < rows; ++row) {
    worksheet->append();
    worksheet->fieldByName(SELECIONA).setAsFloat(row % 3 == 0 ? 1 : 0);
    worksheet->fieldByName(DESCRICAO_FAMILIA).setAsString("FAMILIA " + std::to_string(row % 40));
    worksheet->fieldByName(GRUPO_PRODUTO).setAsString("GRUPO " + std::to_string(row % 7));
    worksheet->fieldByName(DESCRICAO_LINHA).setAsString("LINHA " + std::to_string(row % 11));
    worksheet->fieldByName(DESCRICAO_PRODUTO).setAsString("PRODUTO " + std::to_string(row));
    worksheet->fieldByName(CODIGO_PRODUTO).setAsFloat(row);
    worksheet->fieldByName(SEQUENCIAL_ITEM_PRECO).setAsFloat(100000 + row);
    worksheet->fieldByName(ULTIMA_ENTRADA).setAsFloat(10 + row % 50);
    worksheet->fieldByName(BASE_CALCULO).setAsFloat(10 + row % 50);
    worksheet->fieldByName(MARGEM).setAsFloat(20);
    worksheet->fieldByName(CALCULADO).setAsFloat(12);
    worksheet->fieldByName(AJUSTADO).setAsFloat(12);
    worksheet->fieldByName(ULTIMA_COMPRA).setAsFloat(9.5);
    worksheet->fieldByName(SITUACAO).setAsString(row % 13 == 0 ? "Bloqueado" : "Desbloqueado");
    worksheet->post();
  }
  worksheet->enableControls();
  worksheet->first();
  return worksheet;
}

// The grid gives the filtered records; the walk itself is what is timed.
struct Fixture {
  explicit Fixture(int rows) : worksheet(makeWorksheet(rows)) {
    application();
    grid = std::make_unique<pricing::WorksheetGrid>(*worksheet);
    worksheet->setBeforePost([this](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
    margins.setAlteracao(true);
  }
  std::unique_ptr<dataaccess::MemTable> worksheet;
  std::unique_ptr<pricing::WorksheetGrid> grid;
  pricing::WorksheetMargins margins;
  session::ScriptedUserInterface ui;
};

void selectAll(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    pricing::MarcarRegistros(*fixture.worksheet, fixture.grid->filteredRecords(), 0);
    state.ResumeTiming();
    pricing::MarcarRegistros(*fixture.worksheet, fixture.grid->filteredRecords(), 1);
  }
}

void invertSelection(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pricing::InverterRegistros(*fixture.worksheet, fixture.grid->filteredRecords());
  }
}

void applyMargin(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  double margin = 10;
  for (auto _ : state) {
    fixture.margins.btnAplicarMargemClick(*fixture.worksheet, fixture.grid->filteredRecords(), 1, margin, fixture.ui);
    margin += 1;
  }
}

void recalculateAdjusted(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fixture.margins.btnRecalcularMargemClick(*fixture.worksheet, fixture.grid->filteredRecords(), fixture.ui);
  }
}

void countSelected(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(pricing::ContaSelecionados(*fixture.worksheet, fixture.grid->filteredRecords()));
  }
}

void listFilteredRecords(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.grid->filteredRecords());
  }
}

// What the grid does after a load: rebuild the groups and expand them all.
void regroupAndExpand(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  int item = 0;
  for (auto _ : state) {
    fixture.grid->cbAgrupamentoPropertiesCloseUp(item);
    item = 1 - item;
  }
}

void paintScreenful(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  fixture.grid->resize(1600, 900);
  fixture.grid->show();
  fixture.grid->expandAll();
  QApplication::processEvents();
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.grid->grab());
  }
}

}  // namespace

BENCHMARK(selectAll)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(invertSelection)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(applyMargin)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(recalculateAdjusted)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(countSelected)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(listFilteredRecords)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(regroupAndExpand)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(paintScreenful)->Arg(20000)->Unit(benchmark::kMillisecond);
