// Writes a sample workbook with everything the writer has to get right, for
// open_in_spreadsheets.sh to open in other spreadsheet programs: bands merged
// over captions, grouped rows, number and date formats, negative numbers,
// accented, Asian and astral texts, a text longer than a record, many
// distinct strings, and more rows than a sheet holds.
//
// Usage: xls-write-sample FILE
#include <fstream>
#include <iostream>
#include <string>

#include "xls/workbook_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: xls-write-sample FILE\n";
    return 2;
  }
  try {
    xls::WorkbookWriter writer;
    const xls::StyleId header = writer.addStyle({.bold = true, .alignment = xls::HorizontalAlignment::Centre});
    const xls::StyleId group = writer.addStyle({.bold = true});
    const xls::StyleId quantity = writer.addStyle({.numberFormat = "#,##0.000;-#,##0.000"});
    const xls::StyleId date = writer.addStyle({.numberFormat = "dd/mm/yyyy hh:mm:ss"});
    const xls::StyleId plain = xls::WorkbookWriter::defaultStyle();

    writer.beginSheet("Amostra");
    writer.setColumnWidth(0, 14);
    writer.setColumnWidth(1, 40);
    writer.setColumnWidth(2, 16);
    writer.setColumnWidth(3, 20);
    writer.beginHeaderRow();
    writer.writeText(0, "Produto", header);
    writer.writeBlank(1, header);
    writer.mergeAcross(0, 1);
    writer.writeText(2, "Estoque", header);
    writer.writeText(3, "Datas", header);
    writer.beginHeaderRow();
    writer.writeText(0, "Código", header);
    writer.writeText(1, "Descrição", header);
    writer.writeText(2, "Atual", header);
    writer.writeText(3, "Última entrada", header);

    const char* descriptions[] = {"Ação de graças – maçã", "日本語のテキスト", "Emoji 😀 fora do BMP",
                                  "Preço unitário € 12,50", "Linha\ncom quebra"};
    const int rows = 65540;  // over one sheet: the last rows continue on "Amostra (2)"
    for (int row = 0; row < rows; ++row) {
      if (row % 100 == 0) {
        writer.beginRow(0);
        writer.writeText(0, "Família : FAMÍLIA " + std::to_string(row / 100), group);
      }
      writer.beginRow(1);
      writer.writeText(0, std::to_string(100000 + row), plain);
      if (row == 7) {
        writer.writeText(1, "Texto longo " + std::string(10000, 'x') + " fim", plain);
      } else {
        writer.writeText(1, std::string(descriptions[row % 5]) + " " + std::to_string(row), plain);
      }
      writer.writeNumber(2, (row % 3 == 0 ? -1 : 1) * (row * 1.2345 + 0.0005), quantity);
      writer.writeDateTime(3, 45000.0 + row % 400 + (row % 24) / 24.0, date);
    }
    std::ofstream output(argv[1], std::ios::binary);
    writer.write(output);
    output.close();
    if (!output) throw std::runtime_error("cannot write " + std::string(argv[1]));
  } catch (const std::exception& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  return 0;
}
