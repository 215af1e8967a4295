// Writing speed of the .xls and .xlsx writers: the mixed grid that the
// comparison with xlwt uses, the 65,536 x 40 grid, and the worksheet's shape
// (37 columns, grouped rows) at 20,000 products; the .xlsx also at 200,000
// rows on one sheet. Each iteration builds the workbook and writes the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "sample_cells.h"
#include "xls/workbook_writer.h"
#include "xls/xlsx_workbook_writer.h"

namespace {

// There is one name per process whichever writer runs, ending in .xls even for .xlsx output.
// writeFile removes the file after every use, so iterations reuse the name.
std::filesystem::path outputPath() {
  return std::filesystem::temp_directory_path() / ("bench-xls-" + std::to_string(::getpid()) + ".xls");
}

// The inner scope closes the stream, flushing every byte before file_size reads it. Writing the
// file is inside each iteration, so disk output is part of the measured time. The bytes counter is
// overwritten each time and ends with the last file's size.
template <typename Writer>
void writeFile(Writer& writer, benchmark::State& state) {
  const auto path = outputPath();
  {
    std::ofstream output(path, std::ios::binary);
    writer.write(output);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

// Integers, fractions, repeated texts and date-times in turn, as
// compare_with_xlwt.py writes them.
template <typename Writer>
void mixedGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // A new writer per iteration keeps styles and sheets from piling up across iterations.
    Writer writer;
    const xls::StyleId plain = Writer::defaultStyle();
    const xls::StyleId amount = writer.addStyle({.numberFormat = "#,##0.000;-#,##0.000"});
    const xls::StyleId date = writer.addStyle({.numberFormat = "dd/mm/yyyy hh:mm"});
    writer.beginSheet("Planilha");
    for (int row = 0; row < rows; ++row) {
      writer.beginRow();
      for (int column = 0; column < columns; ++column) {
        // The kind cycles with column % 4. Row 7, column 1 is a fraction, 7 / 7.0 + 1 = 2.0; row
        // 5001, column 2 is the text "Produto 1 2".
        switch (xls_bench::sampleKind(column)) {
          case xls_bench::SampleKind::Integer: writer.writeNumber(column, xls_bench::sampleInteger(row, column), plain); break;
          case xls_bench::SampleKind::Fraction: writer.writeNumber(column, xls_bench::sampleFraction(row, column), amount); break;
          case xls_bench::SampleKind::Text: writer.writeText(column, xls_bench::sampleText(row, column), plain); break;
          case xls_bench::SampleKind::Date: writer.writeDateTime(column, xls_bench::sampleDate(row), date); break;
        }
      }
    }
    writeFile(writer, state);
  }
  // Items are cells: 65,536 x 40 is 2,621,440 per iteration.
  state.SetItemsProcessed(state.iterations() * rows * columns);
}
// 65,536 rows, with no header rows, fill a BIFF8 sheet exactly, which is why only the .xlsx writer
// also gets 200,000 rows.
BENCHMARK_TEMPLATE(mixedGrid, xls::WorkbookWriter)
    ->Args({65536, 16})
    ->Args({65536, 40})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(mixedGrid, xls::XlsxWorkbookWriter)
    ->Args({65536, 16})
    ->Args({65536, 40})
    ->Args({200000, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The worksheet: bands and captions, family and group rows, then per product
// codes and a description, 3 texts, 2 hidden-but-exported keys and 29
// numbers with three or four decimals.
template <typename Writer>
void worksheetShape(benchmark::State& state) {
  const int products = static_cast<int>(state.range(0));
  // Five bands of seven columns cover columns 0 to 34, so columns 35 and 36 get a caption but
  // belong to no band.
  const int columns = 37;
  for (auto _ : state) {
    Writer writer;
    const xls::StyleId header = writer.addStyle({.bold = true, .alignment = xls::HorizontalAlignment::Centre});
    const xls::StyleId quantity = writer.addStyle({.numberFormat = "#,##0.000;-#,##0.000"});
    const xls::StyleId price = writer.addStyle({.numberFormat = "#,##0.0000;-#,##0.0000"});
    const xls::StyleId plain = Writer::defaultStyle();
    writer.beginSheet("Planilha");
    for (int column = 0; column < columns; ++column) writer.setColumnWidth(column, 16.0);
    writer.beginHeaderRow();
    const char* bands[] = {"Produto", "Estoque", "Compras", "Vendas", "Preços"};
    // Band b spans columns 7b to 7b + 6; "Preços" is at 28 to 34. Its other six cells get blanks
    // in the header style before mergeAcross joins the span.
    for (int band = 0; band < 5; ++band) {
      writer.writeText(band * 7, bands[band], header);
      for (int column = band * 7 + 1; column < band * 7 + 7; ++column) writer.writeBlank(column, header);
      writer.mergeAcross(band * 7, band * 7 + 6);
    }
    writer.beginHeaderRow();
    for (int column = 0; column < columns; ++column) writer.writeText(column, "Coluna " + std::to_string(column), header);
    for (int product = 0; product < products; ++product) {
      // A family row at level 0 opens every 200 products and a group row at level 1 every 20;
      // product 0 opens both. 20,000 products give 100 family rows and 1,000 group rows around
      // 20,000 product rows at level 2.
      if (product % 200 == 0) {
        writer.beginRow(0);
        writer.writeText(0, "Família : FAMÍLIA " + std::to_string(product / 200) + " (12)", header);
      }
      if (product % 20 == 0) {
        writer.beginRow(1);
        writer.writeText(0, "Grupo : GRUPO " + std::to_string(product / 20) + " (3)", header);
      }
      writer.beginRow(2);
      writer.writeText(0, std::to_string(100000 + product), plain);
      writer.writeText(1, "Descrição do produto número " + std::to_string(product), plain);
      writer.writeText(2, product % 3 == 0 ? "UN" : "CX", plain);
      writer.writeText(3, product % 5 == 0 ? "Bloqueado" : "Liberado", plain);
      writer.writeNumber(4, 1000000 + product, plain);
      writer.writeNumber(5, 2000000 + product, plain);
      writer.writeNumber(6, product % 7, plain);
      for (int column = 7; column < columns; ++column) {
        // Odd columns take the three-decimal quantity style and even ones the four-decimal price
        // style. Product 10, column 9 gives 10.371 + 3.0 = 13.371 as a quantity.
        writer.writeNumber(column, product * 1.0371 + column / 3.0, column % 2 ? quantity : price);
      }
    }
    writeFile(writer, state);
  }
  // Only product cells are counted, not the header, family or group rows.
  state.SetItemsProcessed(state.iterations() * products * columns);
}
BENCHMARK_TEMPLATE(worksheetShape, xls::WorkbookWriter)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(worksheetShape, xls::XlsxWorkbookWriter)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
