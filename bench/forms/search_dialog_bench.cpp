// The search dialog over 100,000 rows: opening (statement, rows into memory,
// grid model and layout), sorting by a title and a search that keeps most
// rows. Each must stay a moment for the user, not a freeze.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "dataaccess/connection.h"
#include "forms/data_set_model.h"
#include "forms/search_dialog.h"
#include "oracompat/connection.h"

namespace {

// Also spliced into the recursive generator below, so the table holds exactly this many rows.
constexpr int kRows = 100000;
const char* const kStatement =
    "SELECT codigo_produto \"Código\", descricao \"Descrição\", codigo_empresa \"Empresa\" FROM zepra_mat.produto_bench";

class LargeResult {
 public:
  // Built once: the database is filled, then the dialog is created, sized to 800×600 and shown so
  // that its layout runs as it would on screen.
  LargeResult()
      : m_path((std::filesystem::temp_directory_path() / ("forms_bench_" + std::to_string(getpid()) + ".db")).string()) {
    // The embedded driver opens only files that exist: an empty file is an empty database.
    std::ofstream(m_path).close();
    m_connection.params().set(dataaccess::kDatabaseParam, m_path);
    m_connection.params().set(dataaccess::kUserNameParam, "bench");
    m_connection.params().set(dataaccess::kPasswordParam, "bench");
    m_connection.open();
    const std::string fill =
        "CREATE TABLE zepra_mat__produto_bench (codigo_produto NUMBER(10), descricao VARCHAR2(40), "
        "codigo_empresa NUMBER(2));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) + ") "
        "INSERT INTO zepra_mat__produto_bench SELECT i, 'Produto ' || ((i * 7919) % 100003), i % 3 FROM n;";
    sqlite3_exec(m_connection.embeddedConnection()->handle(), fill.c_str(), nullptr, nullptr, nullptr);
    m_dialog = std::make_unique<forms::SearchDialog>(&m_connection);
    m_dialog->resize(800, 600);
    m_dialog->show();
  }

  // The dialog was given a pointer to m_connection, so it is destroyed before the connection
  // closes.
  ~LargeResult() {
    m_dialog.reset();
    m_connection.close();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + suffix);
  }

  forms::SearchDialog& dialog() { return *m_dialog; }

 private:
  std::string m_path;
  dataaccess::Connection m_connection;
  std::unique_ptr<forms::SearchDialog> m_dialog;
};

// Function-local static, first built in the setup of the first benchmark that calls it, outside
// any timed loop.
LargeResult& largeResult() {
  static LargeResult result;
  return result;
}

// processEvents runs the work that prepareOpen left queued, so the model and layout are included
// in whatever times this call.
void openDialog(forms::SearchDialog& dialog) {
  dialog.prepareOpen(QString::fromUtf8(kStatement), 1, 2, 3, forms::pgStyle::pgWordSearch, {});
  QCoreApplication::processEvents();
}

// Each iteration opens and then closes the result, so every one measures a full open starting from
// an empty grid.
void BM_OpenHundredThousandRows(benchmark::State& state) {
  forms::SearchDialog& dialog = largeResult().dialog();
  for (auto _ : state) {
    openDialog(dialog);
    benchmark::DoNotOptimize(dialog.DataSource1->rowCount());
    dialog.closeResult();
  }
}
BENCHMARK(BM_OpenHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortHundredThousandRows(benchmark::State& state) {
  forms::SearchDialog& dialog = largeResult().dialog();
  openDialog(dialog);
  int column = 0;
  for (auto _ : state) {
    // Alternates between columns 1 and 0, so every click changes the sort column.
    column = 1 - column;
    dialog.DBGrid1TitleClick(column);
    QCoreApplication::processEvents();
  }
  dialog.closeResult();
}
BENCHMARK(BM_SortHundredThousandRows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SearchKeepingMostRows(benchmark::State& state) {
  forms::SearchDialog& dialog = largeResult().dialog();
  openDialog(dialog);
  // Set once, outside the loop, so each iteration repeats the same search.
  dialog.Word_Search->setText(QStringLiteral("produto"));
  for (auto _ : state) {
    dialog.B_LocalizaClick();
    QCoreApplication::processEvents();
  }
  // Read after the last search, so it shows how many rows that search kept.
  state.counters["rows"] = dialog.DataSource1->rowCount();
  dialog.closeResult();
}
BENCHMARK(BM_SearchKeepingMostRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Uses the offscreen platform unless the environment already names one, so the program runs
  // without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created before any benchmark runs, because the static dialog is built inside the first
  // benchmark.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
