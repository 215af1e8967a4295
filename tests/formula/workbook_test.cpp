// The workbook's operations as the pricing screen relies on them: sheets,
// defined names, clearing, cell writes and font colours, setting a name's
// value and formula, recalculation order and cycles, and the reading rules.
#include "formula/workbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "formula/price_sheet.h"

namespace {

using formula::CellValue;
using formula::Color;
using formula::ErrorCode;
using formula::FormulaError;
using formula::Language;
using formula::NumberFormat;
using formula::ReadError;
using formula::ValueKind;
using formula::Workbook;

// Comma decimal mark with point grouping, as a Brazilian user writes numbers.
constexpr NumberFormat kBrazilian{U',', U'.'};

// Checks the kind with EXPECT, so a wrong kind is reported and the test goes on with the number
// field. Columns and rows are zero-based: column 1, row 7 is B8.
double numberAt(const Workbook& workbook, int column, int row, int sheet = 0) {
  const CellValue value = workbook.cellValue(sheet, column, row);
  EXPECT_EQ(value.kind, ValueKind::Number);
  return value.number;
}

// Same as numberAt but for an error, and only on the first sheet.
ErrorCode errorAt(const Workbook& workbook, int column, int row) {
  const CellValue value = workbook.cellValue(0, column, row);
  EXPECT_EQ(value.kind, ValueKind::Error);
  return value.error;
}

// Gives the text of the ReadError so a test can search it, or "(no failure)" when the read returns
// a number. Other exceptions pass through.
std::string readFailure(const Workbook& workbook, std::string_view name) {
  try {
    workbook.readNameAsNumber(name);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "(no failure)";
}

// An index past the last sheet, or a negative one, throws std::out_of_range.
TEST(WorkbookSheets, FirstSheetIsNamedAsASpreadsheetNamesIt) {
  EXPECT_EQ(Workbook().sheetName(0), "Sheet1");
  EXPECT_EQ(Workbook(kBrazilian, Language::Portuguese).sheetName(0), "Planilha1");
  EXPECT_EQ(Workbook().sheetCount(), 1);
  EXPECT_THROW(Workbook().sheetName(1), std::out_of_range);
  EXPECT_THROW(Workbook().clearSheet(-1), std::out_of_range);
}

// The new sheet takes the next index, 1. Refused names: empty, "sheet1" (the first sheet's name in
// other letter case), names with '/', '[', ']' or '?', names starting with a quote, and one 32
// characters long.
TEST(WorkbookSheets, AddSheetRefusesInvalidAndDuplicateNames) {
  Workbook workbook;
  EXPECT_EQ(workbook.addSheet("Preços 2024"), 1);
  EXPECT_EQ(workbook.sheetName(1), "Preços 2024");
  for (const char* name : {"", "sheet1", "a/b", "a[1]", "what?", "'quoted'", "abcdefghijklmnopqrstuvwxyz123456"}) {
    EXPECT_THROW(workbook.addSheet(name), std::invalid_argument) << name;
  }
}

// Sheet1!$B$8 is column 1, row 7 in the zero-based indices numberAt takes. Setting the name in any
// letter case writes that cell.
TEST(WorkbookNames, LookupIgnoresLetterCaseAndKeepsTheDefinition) {
  Workbook workbook;
  workbook.addName("preco_base", "Sheet1!$B$8");
  EXPECT_TRUE(workbook.hasName("PRECO_BASE"));
  EXPECT_TRUE(workbook.hasName("Preco_Base", 0));
  EXPECT_FALSE(workbook.hasName("preco"));
  EXPECT_EQ(workbook.nameDefinition("preco_BASE"), "Sheet1!$B$8");
  workbook.setNameValue("PRECO_BASE", 4.5);
  EXPECT_EQ(numberAt(workbook, 1, 7), 4.5);
  EXPECT_EQ(workbook.readNameAsNumber("preco_base"), 4.5);
}

// Case folding also covers accented letters, so "PREÇO" is a duplicate of "preço".
TEST(WorkbookNames, AccentedNamesIgnoreCaseToo) {
  Workbook workbook;
  workbook.addName("preço", "Sheet1!A1");
  EXPECT_TRUE(workbook.hasName("PREÇO"));
  EXPECT_THROW(workbook.addName("PREÇO", "Sheet1!A2"), std::invalid_argument);
}

// One name may exist workbook-wide and again scoped to one sheet, but not twice in the same scope
// in any letter case. Seen from sheet 0, which has no local "rate", the workbook-wide definition
// applies.
TEST(WorkbookNames, SheetLocalNamesComeBeforeWorkbookWideOnes) {
  Workbook workbook;
  workbook.addSheet("Other");
  workbook.addName("rate", "Sheet1!$A$1");
  workbook.addName("rate", "Other!$A$1", 1);
  EXPECT_THROW(workbook.addName("RATE", "Other!$A$2", 1), std::invalid_argument);
  workbook.setNameValue("rate", 1.0, 0);
  workbook.setNameValue("rate", 2.0, 1);
  EXPECT_EQ(numberAt(workbook, 0, 0, 0), 1.0);
  EXPECT_EQ(numberAt(workbook, 0, 0, 1), 2.0);
  // A formula sees the names of its own sheet first.
  workbook.setCellFormula(1, 1, 0, "rate*10");
  // The formula on sheet 1 reads that sheet's own "rate", 2*10 = 20. The one on sheet 0 reads the
  // workbook-wide one, 1*10 = 10.
  workbook.setCellFormula(0, 1, 0, "rate*10");
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 0, 1), 20.0);
  EXPECT_EQ(numberAt(workbook, 1, 0, 0), 10.0);
}

// Refused names: empty, names shaped like cell references (XFD10 is in the last column), logical
// words in either language, a leading digit, a space, a hyphen. Refused definitions: an unknown
// sheet, a range, no sheet, nothing after '!', row 0, row 1048577, and "1A". A definition may
// start with '=' and may quote the sheet name: 'My prices'!$C$3 is sheet 1, column 2, row 2.
TEST(WorkbookNames, InvalidNamesAndDefinitionsAreRefused) {
  Workbook workbook;
  for (const char* name : {"", "A1", "xfd10", "TRUE", "falso", "1abc", "two words", "a-b"}) {
    EXPECT_THROW(workbook.addName(name, "Sheet1!$A$1"), std::invalid_argument) << name;
  }
  for (const char* definition :
       {"Sheet2!$A$1", "Sheet1!$A$1:$B$2", "$A$1", "Sheet1!", "Sheet1!$A$0", "Sheet1!$A$1048577", "Sheet1!1A"}) {
    EXPECT_THROW(workbook.addName("x", definition), std::invalid_argument) << definition;
  }
  workbook.addSheet("My prices");
  workbook.addName("quoted", "='My prices'!$C$3");
  workbook.setNameValue("quoted", 7.0);
  EXPECT_EQ(numberAt(workbook, 2, 2, 1), 7.0);
}

// Setting an unknown name, even with a formula that cannot be parsed, changes nothing. Reading it
// gives 0, and nameValue gives an empty optional.
TEST(WorkbookNames, UnknownNamesHaveNoEffectAndReadAsZero) {
  Workbook workbook;
  workbook.setNameValue("missing", 3.0);
  workbook.setNameFormula("missing", "this is (not a formula");
  EXPECT_EQ(workbook.readNameAsNumber("missing"), 0.0);
  EXPECT_FALSE(workbook.nameValue("missing"));
}

// Names are looked up at recalculation, not when the formula is set: first #NAME?, then 21*2 = 42
// once "later" points at B1.
TEST(WorkbookNames, FormulasSeeANameDefinedAfterThem) {
  Workbook workbook;
  workbook.setCellFormula(0, 0, 0, "later*2");
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 0, 0), ErrorCode::Name);
  workbook.addName("later", "Sheet1!$B$1");
  workbook.writeNumber(0, 1, 0, 21.0);
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 0, 0), 42.0);
}

// Clearing sheet 0 removes its values, formulas and font colours. The names and the other sheet's
// cells stay, and valor then reads as an empty cell.
TEST(WorkbookClear, RemovesValuesFormulasAndColoursButNotNames) {
  Workbook workbook;
  workbook.addSheet("Other");
  workbook.addName("valor", "Sheet1!$B$12");
  workbook.writeText(0, 0, 11, "valor:");
  workbook.setFontColor(0, 0, 11, Color{0, 0, 255});
  workbook.setNameFormula("valor", "1+1");
  workbook.writeNumber(1, 0, 0, 5.0);
  workbook.recalculate();
  ASSERT_EQ(workbook.fontColor(0, 0, 11), (Color{0, 0, 255}));

  workbook.clearSheet(0);
  EXPECT_EQ(workbook.cellValue(0, 0, 11).kind, ValueKind::Empty);
  EXPECT_FALSE(workbook.fontColor(0, 0, 11));
  EXPECT_FALSE(workbook.cellFormula(0, 1, 11));
  EXPECT_TRUE(workbook.hasName("valor"));
  EXPECT_EQ(numberAt(workbook, 0, 0, 1), 5.0);
  workbook.recalculate();
  EXPECT_NE(readFailure(workbook, "valor").find("is empty"), std::string::npos);
  // The cell is reused afterwards as if new.
  workbook.writeText(0, 0, 11, "again");
  // The colour cleared with the sheet does not come back when the cell is written again.
  EXPECT_FALSE(workbook.fontColor(0, 0, 11));
}

// The font colour belongs to the cell, not its value, so writing a number keeps it. Columns run
// from 0 to 16383.
TEST(WorkbookCells, FontColourStaysWhenTheCellIsWrittenAgain) {
  Workbook workbook;
  workbook.setFontColor(0, 2, 3, Color{0, 0, 255});
  workbook.writeNumber(0, 2, 3, 1.0);
  EXPECT_EQ(workbook.fontColor(0, 2, 3), (Color{0, 0, 255}));
  EXPECT_FALSE(workbook.fontColor(0, 3, 3));
  EXPECT_THROW(workbook.writeNumber(0, -1, 0, 1.0), std::out_of_range);
  EXPECT_THROW(workbook.writeNumber(0, 16384, 0, 1.0), std::out_of_range);
}

// NaN and infinities, whether set through a name or written directly, are stored as the #NUM!
// error.
TEST(WorkbookCells, NonFiniteNumbersAreStoredAsNumError) {
  Workbook workbook;
  workbook.addName("x", "Sheet1!A1");
  workbook.setNameValue("x", std::nan(""));
  EXPECT_EQ(errorAt(workbook, 0, 0), ErrorCode::Number);
  workbook.writeNumber(0, 0, 0, -HUGE_VAL);
  EXPECT_EQ(errorAt(workbook, 0, 0), ErrorCode::Number);
}

// A parse failure throws before anything changes, so the old formula and its value remain.
// Positions count from 1, and the end of "2*(3+" (5 characters) is position 6.
TEST(WorkbookFormulas, AFormulaThatCannotBeParsedLeavesTheCellAsItWas) {
  Workbook workbook;
  workbook.addName("valor", "Sheet1!$B$12");
  workbook.setNameFormula("valor", "2*3");
  workbook.recalculate();
  try {
    workbook.setNameFormula("valor", "2*(3+");
    FAIL() << "the formula was accepted";
  } catch (const FormulaError& error) {
    EXPECT_EQ(error.position(), 6);
    EXPECT_NE(std::string(error.what()).find("position 6"), std::string::npos) << error.what();
  }
  EXPECT_EQ(workbook.cellFormula(0, 1, 11), "2*3");
  workbook.recalculate();
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 6.0);
}

// Whitespace alone, and a lone '=', leave nothing to parse.
TEST(WorkbookFormulas, AnEmptyFormulaIsRefused) {
  Workbook workbook;
  EXPECT_THROW(workbook.setCellFormula(0, 0, 0, "   "), FormulaError);
  EXPECT_THROW(workbook.setCellFormula(0, 0, 0, "="), FormulaError);
}

// The '(' of "SOMA(1;2" is the fifth character, so the Portuguese message names position 5.
TEST(WorkbookFormulas, MessagesFollowTheLanguage) {
  Workbook workbook(kBrazilian, Language::Portuguese);
  try {
    workbook.setCellFormula(0, 0, 0, "SOMA(1;2");
    FAIL() << "the formula was accepted";
  } catch (const FormulaError& error) {
    EXPECT_STREQ(error.what(), "o '(' da posição 5 não foi fechado");
  }
}

// Writing a value over a formula removes the formula.
TEST(WorkbookFormulas, AValueWrittenOverAFormulaReplacesIt) {
  Workbook workbook;
  workbook.setCellFormula(0, 0, 0, "1+1");
  workbook.writeNumber(0, 0, 0, 7.0);
  workbook.recalculate();
  EXPECT_FALSE(workbook.cellFormula(0, 0, 0));
  EXPECT_EQ(numberAt(workbook, 0, 0), 7.0);
}

TEST(WorkbookRecalculation, FormulasRunAfterTheFormulasTheyReadWhateverTheirOrder) {
  Workbook workbook;
  workbook.addSheet("Other");
  // Set in the reverse of the order they must run in, across sheets and ranges.
  workbook.setCellFormula(0, 3, 0, "SUM(A1:C1)");
  // The order that works is: Other!A1 = 4*10 = 40, then B1 = 40+1 = 41, C1 = 41*2 = 82, and D1 =
  // SUM(A1:C1) = 100+41+82 = 223.
  workbook.setCellFormula(0, 2, 0, "B1*2");
  workbook.setCellFormula(0, 1, 0, "Other!A1+1");
  workbook.setCellFormula(1, 0, 0, "A2*10");
  workbook.writeNumber(0, 0, 0, 100.0);
  workbook.writeNumber(1, 0, 1, 4.0);
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 0, 0, 1), 40.0);
  EXPECT_EQ(numberAt(workbook, 1, 0), 41.0);
  EXPECT_EQ(numberAt(workbook, 2, 0), 82.0);
  EXPECT_EQ(numberAt(workbook, 3, 0), 223.0);
}

// Each recalculation reads the current inputs. Text "abc" in base gives #VALUE!, and after
// clearSheet the empty cell of base counts as 0, so base*2 is 0.
TEST(WorkbookRecalculation, AChangedInputIsSeenByTheNextRecalculation) {
  Workbook workbook;
  workbook.addName("base", "Sheet1!$A$1");
  workbook.setCellFormula(0, 1, 0, "base*2");
  workbook.setNameValue("base", 1.0);
  workbook.recalculate();
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 0), 2.0);
  workbook.setNameValue("base", 5.0);
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 0), 10.0);
  workbook.writeText(0, 0, 0, "abc");
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 1, 0), ErrorCode::Value);
  workbook.clearSheet(0);
  workbook.setCellFormula(0, 1, 0, "base*2");
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 0), 0.0);
}

// Both cells of the A1–B1 cycle get #REF!, and so does C1, which only reads the cycle. The read of
// valor names the circular reference.
TEST(WorkbookRecalculation, CellsOnACycleGetRefAndTheirReadSaysWhy) {
  Workbook workbook;
  workbook.addName("valor", "Sheet1!$A$1");
  workbook.setCellFormula(0, 0, 0, "B1+1");
  workbook.setCellFormula(0, 1, 0, "A1+1");
  workbook.setCellFormula(0, 2, 0, "B1*2");  // reads the cycle, is not on it
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 0, 0), ErrorCode::Reference);
  EXPECT_EQ(errorAt(workbook, 1, 0), ErrorCode::Reference);
  EXPECT_EQ(errorAt(workbook, 2, 0), ErrorCode::Reference);
  EXPECT_NE(readFailure(workbook, "valor").find("circular"), std::string::npos);
  // Breaking the cycle brings the values back.
  workbook.writeNumber(0, 1, 0, 1.0);
  // With B1 now a number, A1 = 1+1 = 2 and C1 = 1*2 = 2.
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 0, 0), 2.0);
  EXPECT_EQ(numberAt(workbook, 2, 0), 2.0);
}

// A3 summing A1:A5 reads itself, which counts as a cycle.
TEST(WorkbookRecalculation, ARangeOverItsOwnCellIsACycle) {
  Workbook workbook;
  workbook.setCellFormula(0, 0, 2, "SUM(A1:A5)");
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 0, 2), ErrorCode::Reference);
}

// SUM over a range skips the text "5" and TRUE, so A1:A4 gives 2+20 = 22. A single-cell reference
// inside SUM is skipped the same way, giving 0. Operators convert instead: "5"+TRUE = 5+1 = 6. AND
// over the range gives a logical.
TEST(WorkbookReferences, RangesSkipTextsAndLogicalsAndSeeFormulaResults) {
  Workbook workbook;
  workbook.writeText(0, 0, 0, "5");
  workbook.writeNumber(0, 0, 1, 2.0);
  workbook.writeLogical(0, 0, 2, true);
  workbook.setCellFormula(0, 0, 3, "A2*10");
  workbook.setCellFormula(0, 1, 0, "SUM(A1:A4)");
  workbook.setCellFormula(0, 1, 1, "SUM(A1)");
  workbook.setCellFormula(0, 1, 2, "A1+A3");
  workbook.setCellFormula(0, 1, 3, "AND(A1:A3)");
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 0), 22.0);
  EXPECT_EQ(numberAt(workbook, 1, 1), 0.0);
  EXPECT_EQ(numberAt(workbook, 1, 2), 6.0);
  EXPECT_EQ(workbook.cellValue(0, 1, 3).kind, ValueKind::Logical);
}

// The #N/A in the summed range becomes the result instead of the sum.
TEST(WorkbookReferences, AnErrorInARangeIsTheResult) {
  Workbook workbook;
  workbook.writeNumber(0, 0, 0, 1.0);
  workbook.writeError(0, 0, 1, ErrorCode::NotAvailable);
  workbook.setCellFormula(0, 1, 0, "SUM(A1:A2)");
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 1, 0), ErrorCode::NotAvailable);
}

// Column 25 is Z and column 26 is AA, so 100 lies outside A1:Z100000. The sum is 1+2 = 3 however
// large the range.
TEST(WorkbookReferences, LargeRangesReadOnlyTheCellsThatExist) {
  Workbook workbook;
  workbook.writeNumber(0, 0, 0, 1.0);
  workbook.writeNumber(0, 25, 99999, 2.0);
  workbook.writeNumber(0, 26, 0, 100.0);  // outside the range
  workbook.setCellFormula(0, 27, 0, "SUM(A1:Z100000)");
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 27, 0), 3.0);
}

// A range where one value is needed takes the cell in the formula's own row: B3 uses A3 = 3,
// giving 30. B8's row 8 lies outside A1:A5, giving #VALUE!.
TEST(WorkbookReferences, ARangeWhereOneValueIsNeededTakesTheFormulasRowOrColumn) {
  Workbook workbook;
  for (int row = 0; row < 5; ++row) workbook.writeNumber(0, 0, row, row + 1.0);
  workbook.setCellFormula(0, 1, 2, "A1:A5*10");
  workbook.setCellFormula(0, 1, 7, "A1:A5*10");
  workbook.recalculate();
  EXPECT_EQ(numberAt(workbook, 1, 2), 30.0);
  EXPECT_EQ(errorAt(workbook, 1, 7), ErrorCode::Value);
}

// Text is parsed in the workbook's format: "1.234,5" is 1234.5. "12.5" is not a Brazilian number,
// since a group mark must be followed by three digits, so it reads as 0. Logical and error values
// fail with messages in the workbook's language.
TEST(WorkbookReading, ValueCellsFollowTheReadingRules) {
  Workbook workbook(kBrazilian, Language::Portuguese);
  workbook.addName("valor", "Planilha1!$A$1");
  EXPECT_NE(readFailure(workbook, "valor").find("está vazia"), std::string::npos);
  workbook.writeText(0, 0, 0, "1.234,5");
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 1234.5);
  workbook.writeText(0, 0, 0, "12.5");
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 0.0);
  workbook.writeLogical(0, 0, 0, false);
  EXPECT_EQ(readFailure(workbook, "valor"), "o nome 'valor' contém o valor lógico FALSO, não um número");
  workbook.writeError(0, 0, 0, ErrorCode::Name);
  EXPECT_EQ(readFailure(workbook, "valor"), "o nome 'valor' contém o valor de erro #NOME?");
  // A formula not yet calculated has no value.
  workbook.setNameFormula("valor", "1");
  // Setting a formula clears the cell's value until the next recalculation, so the read sees an
  // empty cell.
  EXPECT_NE(readFailure(workbook, "valor").find("está vazia"), std::string::npos);
}

// Under the English format "2,5" is not a number, so "2,5"+1 gives #VALUE!. After switching and
// recalculating it gives 2.5+1 = 3.5. The argument separator follows the number format too:
// SOMA(1,5;1) is 1.5+1 = 2.5 in this English-language workbook.
TEST(WorkbookReading, ANewNumberFormatAppliesFromTheNextRecalculation) {
  Workbook workbook;
  workbook.addName("valor", "Sheet1!$A$1");
  workbook.setNameFormula("valor", "\"2,5\"+1");
  workbook.recalculate();
  EXPECT_EQ(errorAt(workbook, 0, 0), ErrorCode::Value);
  workbook.setNumberFormat(kBrazilian);
  workbook.recalculate();
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 3.5);
  workbook.setNameFormula("valor", "SOMA(1,5;1)");
  workbook.recalculate();
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 2.5);
}

// Numbers use the format's decimal mark, and logicals and errors use the language's words.
TEST(WorkbookDisplay, ShowsValuesInTheWorkbooksLanguageAndFormat) {
  const Workbook portuguese(kBrazilian, Language::Portuguese);
  EXPECT_EQ(portuguese.displayText(CellValue::ofNumber(-1234.5)), "-1234,5");
  EXPECT_EQ(portuguese.displayText(CellValue::ofLogical(true)), "VERDADEIRO");
  EXPECT_EQ(portuguese.displayText(CellValue::ofError(ErrorCode::NotAvailable)), "#N/D");
  const Workbook english;
  EXPECT_EQ(english.displayText(CellValue::ofError(ErrorCode::Number)), "#NUM!");
  EXPECT_EQ(english.displayText(CellValue::ofLogical(false)), "FALSE");
}

// Each listed name points at column B of its 1-based row on the first sheet. Column A of that row
// holds "name:" in blue, hence row - 1 for the zero-based index. Preparing again clears the sheet,
// both the value in B8 and the label in A8, but keeps the names.
TEST(PriceSheet, FirstPreparationDefinesNamesAndLabelsLaterOnesOnlyClear) {
  Workbook workbook(kBrazilian, Language::Portuguese);
  formula::preparePriceSheet(workbook);
  for (const auto& entry : formula::kPriceSheetNames) {
    EXPECT_EQ(workbook.nameDefinition(entry.name), "Planilha1!$B$" + std::to_string(entry.row));
    EXPECT_EQ(workbook.cellValue(0, 0, entry.row - 1).text, std::string(entry.name) + ":");
    EXPECT_EQ(workbook.fontColor(0, 0, entry.row - 1), (Color{0, 0, 255}));
  }
  workbook.setNameValue("preco_base", 10.0);
  formula::preparePriceSheet(workbook);
  EXPECT_EQ(workbook.cellValue(0, 0, 7).kind, ValueKind::Empty);
  EXPECT_EQ(workbook.cellValue(0, 1, 7).kind, ValueKind::Empty);
  EXPECT_TRUE(workbook.hasName("preco_base"));
}

}  // namespace
