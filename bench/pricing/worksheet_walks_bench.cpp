// Walks over the worksheet as the selection buttons and the margin buttons run
// them, on 20,000 and 100,000 rows, and the painting of one screenful of the
// grid, and the memory of a loaded worksheet with its grid. The walks visit
// the grid's filtered records in view order. Goals over 100,000 rows: each
// walk at most 50 ms, the process at most 100 MB peak resident.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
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

// Every field filled as a loaded worksheet fills it: about 400 bytes of values a row.
std::unique_ptr<dataaccess::MemTable> makeWorksheet(int rows) {
  using namespace pricing::fields;
  auto worksheet = std::make_unique<dataaccess::MemTable>();
  pricing::defineWorksheetFields(*worksheet);
  worksheet->open();
  worksheet->disableControls();
  const int fieldCount = worksheet->fieldCount();
  for (int row = 0; row < rows; ++row) {
    worksheet->append();
    for (int field = 0; field < fieldCount; ++field) {
      dataaccess::Field& column = worksheet->field(field);
      if (column.type() == dataaccess::FieldType::Text) continue;
      column.setAsFloat(1 + (row * 7 + field * 13) % 997 * 0.25);
    }
    worksheet->fieldByName(SELECIONA).setAsFloat(row % 3 == 0 ? 1 : 0);
    worksheet->fieldByName(DESCRICAO_FAMILIA).setAsString("FAMILIA DE PRODUTOS NUMERO " + std::to_string(row % 40));
    worksheet->fieldByName(CODIGO_LINHA).setAsString("L" + std::to_string(row % 11));
    worksheet->fieldByName(DESCRICAO_LINHA).setAsString("LINHA COMERCIAL " + std::to_string(row % 11));
    worksheet->fieldByName(DESCRICAO_PRODUTO)
        .setAsString("PRODUTO DE TESTE COM UMA DESCRICAO DE TAMANHO HABITUAL NUMERO " + std::to_string(row));
    worksheet->fieldByName(CODIGO_UNIDADE_MEDIDA).setAsString("UN");
    worksheet->fieldByName(GRUPO_PRODUTO).setAsString("GRUPO DE PRODUTOS " + std::to_string(row % 7));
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

// Resident memory of the process, in MB: now (from /proc) and at its peak.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A loaded worksheet with its grid shown, grouped and expanded, one screenful
// painted. Run it alone (--benchmark_filter=loadedWorksheetMemory/100000) for
// peak_rss_mb to be this worksheet's and not an earlier benchmark's.
void loadedWorksheetMemory(benchmark::State& state) {
  for (auto _ : state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    fixture.grid->resize(1600, 900);
    fixture.grid->show();
    fixture.grid->expandAll();
    QApplication::processEvents();
    benchmark::DoNotOptimize(fixture.grid->grab());
    state.counters["rss_mb"] = residentMegabytes();
  }
  state.counters["peak_rss_mb"] = peakResidentMegabytes();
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
BENCHMARK(loadedWorksheetMemory)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
