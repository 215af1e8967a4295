// Parses a formula text into its compiled form, with the spreadsheet's
// operator precedence (reference, unary minus, %, ^, * and /, + and -, &,
// comparisons; left to right within a level). Cells, sheets and names are
// looked up through the workbook while parsing, so that evaluation finds
// them in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formula/compiled_formula.h"
#include "formula/number_text.h"
#include "formula/value.h"

namespace formula {

class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  virtual std::optional<std::uint32_t> sheetIndex(std::string_view name) const = 0;
  // The slot of a cell, created when missing.
  virtual std::uint32_t slotFor(std::uint32_t sheet, std::uint32_t row, std::uint32_t column) = 0;
  // Fills `use.cell` and `use.resolved` for the name as seen from a sheet.
  virtual void resolveName(std::string_view name, std::uint32_t sheet, NameUse& use) const = 0;
};

struct ParseSettings {
  NumberFormat format;
  Language language = Language::English;  // of the error messages
};

// Replaces `out` by the compiled formula (its buffers are reused). A leading
// '=' is optional. A text that is just a number in the user's format, with
// thousands separators or not, is that number. Throws FormulaError, saying what and where, when the text
// is not a formula; `out` is then left in an unspecified state.
void parseFormula(std::string_view text, std::uint32_t sheet, const ParseSettings& settings,
                  ReferenceResolver& resolver, CompiledFormula& out);

// Column letters (A, Z, AA, XFD) to a zero-based index; nothing when not letters
// or beyond the last column.
std::optional<std::uint32_t> columnIndex(std::string_view letters);
// Zero-based index to column letters.
std::string columnLetters(std::uint32_t column);

constexpr std::uint32_t kRowCount = 1048576;
constexpr std::uint32_t kColumnCount = 16384;

}  // namespace formula
