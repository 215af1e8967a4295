// Reading a price sheet back: 100,000 products (code, description, adjusted
// price) under the export's two header rows, written once by our writers
// (.xlsx, .xls at 60,000 rows, within its sheet) or as CSV, then read and
// turned into prices as "Importar Ajustados" does, per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pricing/adjusted_price_sheet.h"
#include "spreadsheet/sheet_file.h"
#include "xls/workbook_writer.h"
#include "xls/xlsx_workbook_writer.h"

namespace {

// The file name carries the process id, so separate benchmark processes never share a file. Within
// one process, readXlsx, readXls and readCsv get different extensions, and each removes its own
// file after timing.
std::filesystem::path pathFor(const char* extension) {
  return std::filesystem::temp_directory_path() /
         ("bench-sheet-" + std::to_string(::getpid()) + extension);
}

// Each product row is opened with beginRow(1), under two header rows: the first holds only
// "Produto" in column 0, the second the three captions. The price follows 1 + product * 0.0125, so
// product 80 is written as 2.0 in the four-decimal style.
template <typename Writer>
std::filesystem::path writeSheet(const char* extension, int products) {
  const auto path = pathFor(extension);
  std::ofstream output(path, std::ios::binary);
  Writer writer;
  const auto price = writer.addStyle({.numberFormat = "#,##0.0000"});
  writer.beginSheet("Planilha");
  writer.beginHeaderRow();
  writer.writeText(0, "Produto", Writer::defaultStyle());
  writer.beginHeaderRow();
  writer.writeText(0, "Código", Writer::defaultStyle());
  writer.writeText(1, "Descrição", Writer::defaultStyle());
  writer.writeText(2, "Ajustado", Writer::defaultStyle());
  for (int product = 0; product < products; ++product) {
    writer.beginRow(1);
    writer.writeNumber(0, 1000 + product, Writer::defaultStyle());
    // Descriptions repeat every 977 products, so product 977 writes "Produto 0" again, like
    // product 0.
    writer.writeText(1, "Produto " + std::to_string(product % 977), Writer::defaultStyle());
    writer.writeNumber(2, 1 + product * 0.0125, price);
  }
  writer.write(output);
  return path;
}

// The CSV has only the caption row, with semicolons between fields and a comma as decimal mark.
// Product 85 gives 85 / 80 = 1 and 85 % 80 = 5, so its line is "1085;Produto 85;2,5".
std::filesystem::path writeCsv(int products) {
  const auto path = pathFor(".csv");
  std::ofstream output(path, std::ios::binary);
  output << "Código;Descrição;Ajustado\r\n";
  for (int product = 0; product < products; ++product) {
    output << 1000 + product << ";Produto " << product % 977 << ";" << 1 + product / 80 << "," << product % 80
           << "\r\n";
  }
  return path;
}

// The file is written before the loop, so only reading the file and turning it into prices is
// timed. DoNotOptimize on the prices keeps that work from being dropped.
void readBack(benchmark::State& state, const std::filesystem::path& path, int products) {
  for (auto _ : state) {
    const pricing::PriceSheet sheet = pricing::readPriceSheet(spreadsheet::readSheetFile(path));
    benchmark::DoNotOptimize(sheet.prices.data());
  }
  // The size must be read before the file is removed two lines below.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  // Counting iterations times products reports the rate as products read per second.
  state.SetItemsProcessed(state.iterations() * products);
  std::filesystem::remove(path);
}

void readXlsx(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  readBack(state, writeSheet<xls::XlsxWorkbookWriter>(".xlsx", products), products);
}
// Real time rather than CPU time, so time spent waiting on the file counts.
BENCHMARK(readXlsx)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void readXls(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  readBack(state, writeSheet<xls::WorkbookWriter>(".xls", products), products);
}
// 60,000 products plus the two header rows stay under the 65,536 rows a BIFF8 sheet holds.
BENCHMARK(readXls)->Arg(60000)->Unit(benchmark::kMillisecond)->UseRealTime();

void readCsv(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  readBack(state, writeCsv(products), products);
}
BENCHMARK(readCsv)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
