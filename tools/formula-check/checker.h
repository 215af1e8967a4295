// One check of the formula checker: the price sheet prepared as the pricing
// screen prepares it for a product, the inputs written, the formula set as
// the formula of `valor`, eleven recalculations, and `valor` read as the
// screen reads it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/workbook.h"

namespace formula_check {

struct Locale {
  formula::NumberFormat format;
  formula::Language language;
};

// pt-BR (decimal comma, Portuguese) or en (full stop, English); also pt_BR,
// pt, en-US, en_US and C.
std::optional<Locale> localeNamed(std::string_view name);

// One of the fifteen input names of the price sheet, in any letter case.
bool isInputName(std::string_view name);

struct CheckRequest {
  std::string formula;
  std::vector<std::pair<std::string, double>> inputs;
};

struct CheckResult {
  // number, text, logical, error or parse-error
  std::string kind;
  formula::CellValue value;
  std::optional<double> read;  // the number the screen reads, when the read succeeds
  std::string message;         // why the read or the parse failed
};

class Checker {
 public:
  explicit Checker(const Locale& locale);

  // Throws std::invalid_argument for an input that is not one of the fifteen
  // input names of the price sheet. A formula longer than the price tables
  // can store (4,000 characters) is a parse-error and is not evaluated.
  CheckResult check(const CheckRequest& request);

  const formula::Workbook& workbook() const { return m_workbook; }

 private:
  formula::Workbook m_workbook;
};

// One JSON object: {"kind": ..., "value": ..., "read": ..., "message": ...}.
std::string resultJson(const CheckResult& result, const formula::Workbook& workbook);
// One line for people: the number read, or the failure.
std::string resultText(const CheckResult& result, const formula::Workbook& workbook);

}  // namespace formula_check
