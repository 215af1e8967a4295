// The sheet readers: CSV as spreadsheet programs save it, .xlsx and .xls
// written by our own writers and by openpyxl, packages shaped by hand for the
// corners of the format, and malformed files, each refused with
// SheetReadError rather than read wrong.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../xls/support/temporary_directory.h"
#include "spreadsheet/csv_reader.h"
#include "spreadsheet/sheet_file.h"
#include "spreadsheet/xls_reader.h"
#include "spreadsheet/xlsx_reader.h"
#include "xls/workbook_writer.h"
#include "xls/xlsx_workbook_writer.h"
#include "zip_parts.h"

namespace spreadsheet {
namespace {

using spreadsheet_test::Parts;
using spreadsheet_test::sheetXml;
using spreadsheet_test::zipOf;

// A row as the tests write it: its line and its cells, "" for an empty cell
// and "#n" for the number n.
struct Row {
  // The line number the reader reported for the row, counted from 1. Blank or skipped lines show
  // up as gaps, as in rows 2, 5 and 6 of the corners test.
  int line;
  std::vector<std::string> cells;
  // The defaulted equality lets EXPECT_EQ compare whole vectors of rows, line numbers included.
  bool operator==(const Row&) const = default;
};

// Turns each SheetRow into a Row so expectations can be written as strings. A double becomes "#"
// followed by its default stream output, so 123 gives "#123" and 12.3456 gives "#12.3456". That
// output keeps six significant digits, so a value with more digits would show rounded. A string is
// kept as it is. Any other CellValue alternative becomes "", so an empty cell and an empty text
// look the same here.
std::vector<Row> rowsOf(const SheetTable& table) {
  std::vector<Row> rows;
  for (const SheetRow& row : table.rows) {
    Row shown{row.line, {}};
    for (const CellValue& cell : row.cells) {
      if (const auto* number = std::get_if<double>(&cell)) {
        std::ostringstream text;
        text << "#" << *number;
        shown.cells.push_back(text.str());
      } else if (const auto* text = std::get_if<std::string>(&cell)) {
        shown.cells.push_back(*text);
      } else {
        // Reached for every CellValue that is neither a double nor a string. It yields the same ""
        // as an empty text.
        shown.cells.emplace_back();
      }
    }
    rows.push_back(std::move(shown));
  }
  return rows;
}

// Sits in Row's namespace, so googletest finds it by argument lookup. A failed comparison then
// prints rows as "4: [#123] [Guaraná – 2 L]" instead of raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.line << ":";
  for (const auto& cell : row.cells) *out << " [" << cell << "]";
}

// Reads the whole file into a string. Binary mode keeps zip and compound-file bytes unchanged so
// they can be cut or fed to the readers.
std::string contentOf(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// One CSV case. name becomes the test name through the lambda at the end of the instantiation, so
// it may hold only letters, digits and underscores.
struct CsvCase {
  const char* name;
  std::string text;
  std::vector<Row> rows;
};

class CsvReaderTest : public testing::TestWithParam<CsvCase> {};

// Parses the text directly, without a file, and compares every row and its line number.
TEST_P(CsvReaderTest, ReadsFieldsAndLines) { EXPECT_EQ(rowsOf(readCsv(GetParam().text)), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    Files, CsvReaderTest,
    testing::Values(
        CsvCase{"SemicolonsWithByteOrderMarkAndCrLf", "\xEF\xBB\xBF" "Código;Ajustado\r\n123;12,5\r\n",
                {{1, {"Código", "Ajustado"}}, {2, {"123", "12,5"}}}},
        CsvCase{"Commas", "SEQUENCIAL_ITEM_PRECO,AJUSTADO\n9993,99.9", {{1, {"SEQUENCIAL_ITEM_PRECO", "AJUSTADO"}},
                                                                           {2, {"9993", "99.9"}}}},
        CsvCase{"Tabs", "a\tb\n1\t2,5\n", {{1, {"a", "b"}}, {2, {"1", "2,5"}}}},
        // A comma inside a field does not make the file comma-separated.
        CsvCase{"SeparatorOfTheFirstLine", "a;b\n\"1,5\";2\n", {{1, {"a", "b"}}, {2, {"1,5", "2"}}}},
        CsvCase{"QuotesSeparatorsAndLineBreaksInside", "x;y\n\"a;b\nc\";\"d\"\"e\"\n3;4\n",
                {{1, {"x", "y"}}, {2, {"a;b\nc", "d\"e"}}, {4, {"3", "4"}}}},
        CsvCase{"BlankLinesCountButAreLeftOut", "a;b\n\n;\n1;\n", {{1, {"a", "b"}}, {4, {"1", ""}}}},
        CsvCase{"QuotedEmptyFieldIsAText", "a;\"\"\n", {{1, {"a", ""}}}},
        CsvCase{"Windows1252", "C\xF3" "digo;Pre\xE7o \x80\n", {{1, {"Código", "Preço €"}}}},
        CsvCase{"NothingAtAll", "", {}}),
    [](const auto& info) { return info.param.name; });

TEST(CsvReaderErrorTest, AQuoteLeftOpenNamesItsLine) {
  try {
    readCsv("a;b\n1;\"2\n3;4\n");
    // Reached only when readCsv returns normally.
    FAIL() << "no error";
  } catch (const SheetReadError& error) {
    EXPECT_NE(std::string(error.what()).find("linha 2"), std::string::npos) << error.what();
  }
}

// What the export writes, in both formats, comes back cell for cell.
template <typename Writer>
void writeExportLike(Writer& writer, std::ostream& output) {
  // Styles are registered before the sheet begins. The handles they return are passed to each
  // write call, as is Writer::defaultStyle() for unstyled cells.
  const auto bold = writer.addStyle({.bold = true});
  const auto price = writer.addStyle({.numberFormat = "#,##0.0000"});
  writer.beginSheet("Planilha");
  writer.beginHeaderRow();
  writer.writeText(0, "Produto", bold);
  writer.writeBlank(1, bold);
  // Merges columns 0 and 1 of the first header row. The expected row 1 still has "" in column 1,
  // so merging does not copy "Produto" into the blank cell.
  writer.mergeAcross(0, 1);
  writer.writeText(2, "Preço", bold);
  writer.beginHeaderRow();
  writer.writeText(0, "Código", bold);
  writer.writeText(1, "Descrição", bold);
  writer.writeText(2, "Ajustado", bold);
  writer.beginRow(0);
  // This row has a single cell, and expected row 3 holds one cell only, so the reader does not pad
  // rows to the widest one.
  writer.writeText(0, "Família : BEBIDAS (12)", bold);
  writer.beginRow(1);
  writer.writeNumber(0, 123, Writer::defaultStyle());
  writer.writeText(1, "Guaraná – 2 L", Writer::defaultStyle());
  // Written with the "#,##0.0000" format but expected back as "#12.3456". The reader returns the
  // stored number, not the formatted text.
  writer.writeNumber(2, 12.3456, price);
  writer.beginRow(1);
  writer.writeNumber(0, 124, Writer::defaultStyle());
  writer.writeBlank(1, Writer::defaultStyle());
  writer.writeNumber(2, 7, price);
  // All bytes are produced by this one call, so the output stream must still be open here.
  writer.write(output);
}

const std::vector<Row> kExportLikeRows = {{1, {"Produto", "", "Preço"}},
                                          {2, {"Código", "Descrição", "Ajustado"}},
                                          {3, {"Família : BEBIDAS (12)"}},
                                          {4, {"#123", "Guaraná – 2 L", "#12.3456"}},
                                          {5, {"#124", "", "#7"}}};

TEST(SheetFileTest, ReadsBackWhatOurXlsxWriterWrote) {
  xls_test::TemporaryDirectory folder;
  // The upper-case extension checks that readSheetFile chooses the format regardless of letter
  // case.
  const auto path = folder / "precos.XLSX";
  {
    // The inner block closes the stream, so the file is complete before readSheetFile opens it.
    std::ofstream output(path, std::ios::binary);
    xls::XlsxWorkbookWriter writer;
    writeExportLike(writer, output);
  }
  EXPECT_EQ(rowsOf(readSheetFile(path)), kExportLikeRows);
}

TEST(SheetFileTest, ReadsBackWhatOurXlsWriterWrote) {
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "precos.xls";
  {
    std::ofstream output(path, std::ios::binary);
    xls::WorkbookWriter writer;
    writeExportLike(writer, output);
  }
  EXPECT_EQ(rowsOf(readSheetFile(path)), kExportLikeRows);
}

TEST(SheetFileTest, ReadsAWorkbookOfAnotherProgramWithSharedStrings) {
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "outro.xlsx";
  const std::string script =
      "import openpyxl\n"
      "book = openpyxl.Workbook()\n"
      "sheet = book.active\n"
      "sheet.append(['Cód. Produto', 'Preço'])\n"
      "sheet.append([55, 10.5])\n"
      "sheet.append(['0056', '11,25'])\n"
      "sheet['A6'] = 'fim'\n"
      "book.create_sheet('Segunda')['A1'] = 'outra'\n"
      "book.save('" + path.string() + "')\n";
  // The temporary stream is destroyed at the end of this statement, flushing the script before
  // std::system runs it.
  std::ofstream(folder / "make.py") << script;
  // The path is single-quoted for the shell and stderr is discarded. Any nonzero status, whether
  // from a missing interpreter, a missing module or a failing script, leads to the skip below.
  const int status = std::system(("/usr/bin/python3 '" + (folder / "make.py").string() + "' 2>/dev/null").c_str());
  if (status != 0) GTEST_SKIP() << "python3-openpyxl is not installed";
  EXPECT_EQ(rowsOf(readSheetFile(path)), (std::vector<Row>{{1, {"Cód. Produto", "Preço"}},
                                                            {2, {"#55", "#10.5"}},
                                                            {3, {"0056", "11,25"}},
                                                            {6, {"fim"}}}));
}

// Corners of the format other programs write: rows and columns skipped, an
// absolute target, inline and rich strings, formula results, logicals.
TEST(XlsxReaderTest, ReadsTheCornersOfTheFormat) {
  xls_test::TemporaryDirectory folder;
  // The second string is rich text in two runs that join into "Ajustado". Its phonetic <rPh> text
  // "x" must be left out.
  const std::string strings =
      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<si><t>Código</t></si><si><r><t>Aju</t></r><r><t>stado</t></r><rPh><t>x</t></rPh></si></sst>)";
  const std::string rows =
      R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c r="D2" t="s"><v>1</v></c></row>)"
      R"(<row r="5"><c r="B5"><v>77</v></c><c r="D5" t="str"><f>1+1</f><v>2</v></c></row>)"
      R"(<row><c t="inlineStr"><is><t>sem referência</t></is></c><c t="b"><v>1</v></c><c t="e"><v>#N/A</v></c></row>)";
  // The target starts with "/", so it is taken from the package root rather than relative to xl/.
  const std::string relations =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type="worksheet" Target="/xl/worksheets/precos.xml"/></Relationships>)";
  const std::string bytes = zipOf(folder / "a.zip", {{"xl/workbook.xml", spreadsheet_test::kWorkbook},
                                                     {"xl/_rels/workbook.xml.rels", relations},
                                                     {"xl/sharedStrings.xml", strings},
                                                     {"xl/worksheets/precos.xml", sheetXml(rows)}});
  EXPECT_EQ(rowsOf(readXlsx(bytes)), (std::vector<Row>{{2, {"", "Código", "", "Ajustado"}},
                                                        {5, {"", "#77", "", "2"}},
                                                        {6, {"sem referência", "#1", "#N/A"}}}));
}

struct MalformedCase {
  const char* name;
  // A nonempty parts list is zipped by the test. An empty one means bytes is passed to readXlsx as
  // it is.
  Parts parts;  // empty: the bytes below as they are
  std::string bytes = {};
};

class MalformedXlsxTest : public testing::TestWithParam<MalformedCase> {};

// Each case must throw SheetReadError with ".xlsx" in its message. Any other exception type
// escapes the catch and the test errors out.
TEST_P(MalformedXlsxTest, IsRefusedWithAClearError) {
  xls_test::TemporaryDirectory folder;
  const std::string bytes = GetParam().parts.empty() ? GetParam().bytes : zipOf(folder / "a.zip", GetParam().parts);
  try {
    readXlsx(bytes);
    FAIL() << "read without error";
  } catch (const SheetReadError& error) {
    EXPECT_NE(std::string(error.what()).find(".xlsx"), std::string::npos) << error.what();
  }
}

// A minimal package around one sheet, using the shared workbook and relations whose target is
// worksheets/precos.xml. The shared-strings part is added only when strings is nonempty.
Parts withSheet(const std::string& sheet, const std::string& strings = {}) {
  Parts parts{{"xl/workbook.xml", spreadsheet_test::kWorkbook},
              {"xl/_rels/workbook.xml.rels", spreadsheet_test::kRelations},
              {"xl/worksheets/precos.xml", sheet}};
  if (!strings.empty()) parts.emplace_back("xl/sharedStrings.xml", strings);
  return parts;
}

// In SharedStringMissing, index 5 is asked for but only index 0 exists. BadCellReference puts
// digits before letters. XFE is one column past XFD, the last one in the format. In BrokenXml the
// <c> element is never closed. In CellOutsideARow, <c> sits directly under <sheetData>.
INSTANTIATE_TEST_SUITE_P(
    Packages, MalformedXlsxTest,
    testing::Values(
        MalformedCase{"Empty", {}, ""},
        MalformedCase{"NotAZip", {}, "Código;Ajustado\n1;2\n"},
        MalformedCase{"NoWorkbook", {{"xl/worksheets/sheet1.xml", sheetXml("")}}},
        MalformedCase{"WorkbookWithoutSheets",
                      {{"xl/workbook.xml", R"(<workbook><sheets/></workbook>)"}}},
        MalformedCase{"SheetPartMissing",
                      {{"xl/workbook.xml", spreadsheet_test::kWorkbook},
                       {"xl/_rels/workbook.xml.rels", spreadsheet_test::kRelations}}},
        MalformedCase{"BrokenXml", withSheet(sheetXml(R"(<row r="1"><c r="A1"><v>1</v></row>)"))},
        MalformedCase{"SharedStringMissing",
                      withSheet(sheetXml(R"(<row r="1"><c r="A1" t="s"><v>5</v></c></row>)"),
                                R"(<sst><si><t>a</t></si></sst>)")},
        MalformedCase{"RowsBackwards", withSheet(sheetXml(R"(<row r="3"><c><v>1</v></c></row><row r="2"/>)"))},
        MalformedCase{"CellsBackwards",
                      withSheet(sheetXml(R"(<row r="1"><c r="C1"><v>1</v></c><c r="A1"><v>2</v></c></row>)"))},
        MalformedCase{"BadCellReference", withSheet(sheetXml(R"(<row r="1"><c r="1A"><v>1</v></c></row>)"))},
        MalformedCase{"ColumnBeyondTheFormat",
                      withSheet(sheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"))},
        MalformedCase{"CellOutsideARow", withSheet(sheetXml(R"(<c r="A1"><v>1</v></c>)"))}),
    [](const auto& info) { return info.param.name; });

// A package cut short, as a failed download leaves it.
TEST(MalformedFileTest, ATruncatedXlsxIsRefused) {
  xls_test::TemporaryDirectory folder;
  const auto path = folder / "precos.xlsx";
  {
    std::ofstream output(path, std::ios::binary);
    xls::XlsxWorkbookWriter writer;
    writeExportLike(writer, output);
  }
  const std::string bytes = contentOf(path);
  // Cuts the package in half and also drops its last 30 bytes, which is where a zip keeps its
  // end-of-central-directory record. SCOPED_TRACE reports which size failed.
  for (const std::size_t size : {bytes.size() / 2, bytes.size() - 30}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(readXlsx(bytes.substr(0, size)), SheetReadError);
  }
}

TEST(MalformedFileTest, AnXlsThatIsNoWorkbookIsRefused) {
  xls_test::TemporaryDirectory folder;
  const auto good = folder / "bom.xls";
  {
    std::ofstream output(good, std::ios::binary);
    xls::WorkbookWriter writer;
    writeExportLike(writer, output);
  }
  const std::string bytes = contentOf(good);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"texto.xls", "Código;Ajustado\n1;2\n"}, {"vazio.xls", ""}, {"cortado.xls", bytes.substr(0, 1536)}};
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    // The temporary stream is closed at the end of the statement, before readXls opens the file.
    // readXls takes a path, while readXlsx takes bytes.
    std::ofstream(folder / name, std::ios::binary) << content;
    EXPECT_THROW(readXls(folder / name), SheetReadError);
  }
}

// A crafted .xls on which the library writes outside its buffers (found by
// the fuzz harness; the instrumented build aborts inside it): the read runs
// in a child process, so the file is refused and the program goes on.
TEST(MalformedFileTest, AnXlsThatTroublesTheLibraryIsRefused) {
  // SPREADSHEET_TEST_FILES is a directory path the build defines for this test.
  EXPECT_THROW(readXls(std::filesystem::path(SPREADSHEET_TEST_FILES) / "crafted.xls"), SheetReadError);
}

TEST(SheetFileTest, RefusesOtherExtensionsAndMissingFiles) {
  xls_test::TemporaryDirectory folder;
  // The file exists but has another extension, so it is refused by extension alone.
  std::ofstream(folder / "precos.ods") << "x";
  EXPECT_THROW(readSheetFile(folder / "precos.ods"), SheetReadError);
  try {
    readSheetFile(folder / "nao-existe.csv");
    FAIL() << "no error";
  } catch (const SheetReadError& error) {
    EXPECT_NE(std::string(error.what()).find("nao-existe.csv"), std::string::npos) << error.what();
  }
  // sheetFormatOf goes by the last extension, in any letter case: "a.CSV" is CSV, while
  // "a.xls.bak" has no format.
  EXPECT_EQ(sheetFormatOf("a.CSV"), SheetFormat::Csv);
  EXPECT_EQ(sheetFormatOf("a.xls.bak"), std::nullopt);
}

}  // namespace
}  // namespace spreadsheet
