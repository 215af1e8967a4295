// The .xls writer fed operations decoded from the input (sheets, header rows,
// rows with outline levels, numbers, dates, texts, blanks, merges, widths);
// refusals of the writer's contract (std::logic_error and its kin) are
// expected. Every file written must pass the tests' structural checker.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "xls/workbook_writer.h"
#include "xls_file_check.h"

namespace {

// Reading past the end yields zero bytes, so an operation cut short still decodes with zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_position >= m_size; }
  std::uint8_t byte() { return done() ? 0 : m_data[m_position++]; }
  // Eight bytes, most significant first, become the raw bits of a double, so NaN, infinities and
  // subnormals reach the writer. Missing bytes become zero low-order bytes.
  double number() {
    std::uint64_t bits = 0;
    for (int index = 0; index < 8; ++index) bits = bits << 8 | byte();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A length byte of 0xFF asks for 40,000 characters, and the 'x' padding always makes up the full
  // 40,000. Other lengths come out shorter when the input runs out.
  std::string text() {
    std::size_t length = byte();
    if (length == 0xFF) length = 40000;  // beyond the 32,767 characters of a cell
    std::string result;
    while (result.size() < length && !done()) result.push_back(static_cast<char>(byte()));
    if (length == 40000) result.append(length - result.size(), 'x');
    return result;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  xls::WorkbookWriter writer;
  // Starting with the default style keeps column % styles.size() from dividing by zero; case 9
  // adds more styles.
  std::vector<xls::StyleId> styles = {xls::WorkbookWriter::defaultStyle()};
  while (!input.done()) {
    const std::uint8_t operation = input.byte();
    // One byte serves as column, style choice, outline level (% 9, so 0 to 8) and the bold flag.
    const int column = input.byte();
    const xls::StyleId style = styles[column % styles.size()];
    // Each operation has its own try, so a refused call does not stop the operations after it.
    try {
      switch (operation % 10) {
        case 0: writer.beginRow(column % 9); break;
        case 1: writer.writeNumber(column, input.number(), style); break;
        case 2: writer.writeText(column, input.text(), style); break;
        case 3: writer.writeDateTime(column, input.number(), style); break;
        case 4: writer.writeBlank(column, style); break;
        case 5: writer.beginSheet(input.text()); break;
        case 6: writer.setColumnWidth(column, input.number()); break;
        case 7: writer.mergeAcross(column, input.byte()); break;
        case 8: writer.beginHeaderRow(); break;
        case 9: {
          xls::CellStyle cellStyle;
          cellStyle.bold = (column & 1) != 0;
          cellStyle.numberFormat = input.text();
          styles.push_back(writer.addStyle(cellStyle));
          break;
        }
      }
    } catch (const std::logic_error&) {
    }
  }
  // The file is written however many operations were refused, an empty input included. Any problem
  // the checker lists is printed, then the run aborts so the input is kept.
  std::ostringstream file;
  writer.write(file);
  const std::string bytes = file.str();
  const xls_test::XlsFileCheck check = xls_test::checkXlsBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  if (!check.problems.empty()) {
    for (const std::string& problem : check.problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
