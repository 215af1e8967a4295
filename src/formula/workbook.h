// The formula workbook: an in-memory spreadsheet in which price formulas are
// evaluated. Plain C++; the caller hands over the number format.
//
// Public API, for the pricing screen:
//
//   formula::Workbook book({U',', U'.'}, formula::Language::Portuguese);
//   book.clearSheet(0);                                  // cells go, names stay
//   if (!book.hasName("preco_base", 0))
//     book.addName("preco_base", book.sheetName(0) + "!$B$8");
//   book.writeText(0, 0, 7, "preco_base:");             // column, row: zero-based
//   book.setFontColor(0, 0, 7, formula::Color{0, 0, 255});
//   book.setNameValue("preco_base", 10.5);              // unknown name: no effect
//   book.setNameFormula("valor", "ARRED(preco_base*1,1;2)");  // throws FormulaError
//   book.recalculate();                                  // every formula, in dependency order
//   double price = book.readNameAsNumber("valor");      // throws ReadError
//
// Reading a name as a number: an unknown name gives 0; a number (a value or a
// formula's result) is that number; a text is read in the number format, 0
// when it is not a number; an empty cell, an error value or a logical throws
// ReadError. Failures of evaluation (1/0, "abc"+1) are error values in the
// cells, never exceptions. Formulas are read in English and in Brazilian
// Portuguese whatever the language, which only decides how the engine shows
// error values and logicals and words its messages. With a decimal comma,
// arguments are separated by ';'; otherwise by ',' or ';'. A formula that is
// only a number in the user's format ("1.234,5" with a decimal comma) is that
// number, as the base price reaches `valor` when a table has no formula.
//
// Not thread-safe: one workbook is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "formula/errors.h"
#include "formula/number_text.h"
#include "formula/value.h"

namespace formula {

class Workbook {
 public:
  // One sheet, named Sheet1 (Planilha1 in Portuguese).
  explicit Workbook(NumberFormat format = {}, Language language = Language::English);
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  const NumberFormat& numberFormat() const;
  // For when the process-wide settings change: formulas parsed from now on,
  // and every conversion of the next recalculation, use the new separators.
  void setNumberFormat(const NumberFormat& format);
  Language language() const;

  int sheetCount() const;
  // Adds a sheet at the end and returns its index. Throws std::invalid_argument
  // for an empty, too long (over 31 characters), duplicate name or one with []:\?/*.
  int addSheet(std::string_view name);
  // Sheet indices are zero-based; a wrong one throws std::out_of_range.
  const std::string& sheetName(int sheetIndex) const;
  // Removes every cell of the sheet: values, formulas and formatting. Names stay.
  void clearSheet(int sheetIndex);

  // Whether the name exists as seen from the sheet: local to it, or workbook-wide.
  bool hasName(std::string_view name, int sheetIndex = 0) const;
  // Defines a name bound to one cell, workbook-wide or local to a sheet. The
  // definition is Sheet!$B$8 ('Sheet name'!$B$8 when quoting is needed; the
  // $ are optional). Throws std::invalid_argument for a name that is not a
  // valid name, one already defined in that scope, or a definition that is
  // not one cell of a sheet of the workbook. Formulas that used the name
  // while it was unknown (#NAME?) see it from the next recalculation.
  void addName(std::string_view name, std::string_view definition, std::optional<int> localSheet = std::nullopt);
  // The definition text of the name as seen from the sheet, if it exists.
  std::optional<std::string> nameDefinition(std::string_view name, int sheetIndex = 0) const;

  // Cell writes by zero-based column and row. A write replaces a formula.
  void writeText(int sheetIndex, int column, int row, std::string_view text);
  // NaN and infinities are stored as #NUM!.
  void writeNumber(int sheetIndex, int column, int row, double value);
  void writeLogical(int sheetIndex, int column, int row, bool value);
  void writeError(int sheetIndex, int column, int row, ErrorCode error);
  // Parses the formula at once; on failure throws FormulaError and the cell
  // stays as it was. The result is there after the next recalculation.
  void setCellFormula(int sheetIndex, int column, int row, std::string_view formula);
  void setFontColor(int sheetIndex, int column, int row, Color color);

  // Writes a number into the name's cell; no effect for an unknown name.
  void setNameValue(std::string_view name, double value, int sheetIndex = 0);
  // Sets the formula of the name's cell, as setCellFormula; no effect for an
  // unknown name (the formula is not even parsed).
  void setNameFormula(std::string_view name, std::string_view formula, int sheetIndex = 0);

  // Evaluates every formula of the workbook once, each after the formulas it
  // refers to. Formulas on a reference cycle get #REF!. When nothing changed
  // since the last recalculation (no write, formula, clearing or new name),
  // the results are already those and nothing is evaluated again.
  void recalculate();

  // See the reading rules above.
  double readNameAsNumber(std::string_view name, int sheetIndex = 0) const;

  // Inspection, for tools and tests: the value or formula result of a cell
  // (Empty for a cell never written), its formula text, its font colour, and
  // the value of a name's cell (nothing for an unknown name).
  CellValue cellValue(int sheetIndex, int column, int row) const;
  std::optional<std::string> cellFormula(int sheetIndex, int column, int row) const;
  std::optional<Color> fontColor(int sheetIndex, int column, int row) const;
  std::optional<CellValue> nameValue(std::string_view name, int sheetIndex = 0) const;
  // The value as the sheet shows it: numbers in the general format, errors
  // and logicals in the workbook's language.
  std::string displayText(const CellValue& value) const;

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace formula
