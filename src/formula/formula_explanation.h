// Why a product's price came out as it did: the price formula evaluated as
// the dependent-table pass evaluates it (same sheet, inputs, formula of
// `valor`, eleven recalculations, same read), together with the value of
// every sub-expression, the inputs the formula used and the reading rule that
// turned the value of `valor` into the price. Used by formula-check
// --explain and by screens that explain one product.
//
//   formula::FormulaExplanation explanation = formula::explainPriceFormula(
//       "ARRED(preco_base*1,2;2)", {{"preco_base", 10.5}}, {U',', U'.'}, formula::Language::Portuguese);
//   std::cout << formula::explanationText(explanation);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formula/number_text.h"
#include "formula/value.h"

namespace formula {

struct ExplainedExpression {
  std::string text;        // as written in the formula
  CellValue value;         // its value on the product's sheet
  bool evaluated = true;   // false inside a branch of IF or IFERROR that was not taken
  std::vector<ExplainedExpression> parts;  // operands and arguments; constants left out but for branches
};

struct ExplainedInput {
  std::string name;               // as the formula writes it
  std::optional<CellValue> value;  // nothing for a name the price sheet lacks (#NAME?)
};

// How the value of `valor` became a number.
enum class ReadingRule { Number, NumericText, OtherText, Error, Logical, Empty };

struct FormulaExplanation {
  std::string formula;    // what became the formula of `valor`: joined lines, or the base price's text
  bool basePrice = false;  // the stored formula was blank
  std::optional<ExplainedExpression> tree;  // nothing when the formula does not parse
  std::string parseMessage;                 // the parser's message then
  std::vector<ExplainedInput> inputs;       // names used, in order of first use, each once
  CellValue result;                         // the value of `valor`
  ReadingRule rule = ReadingRule::Empty;
  std::optional<double> read;  // the price; nothing when the read fails
  std::string readMessage;     // why the read failed
  Language language = Language::English;
  NumberFormat format;
};

// Evaluates the stored formula for one product. inputs: input names of the
// price sheet (any letter case) and their values; the others are 0; names
// the sheet lacks are ignored. Never throws for a bad formula: a parse
// failure is reported in the result.
FormulaExplanation explainPriceFormula(std::string_view storedFormula,
                                       const std::vector<std::pair<std::string, double>>& inputs,
                                       const NumberFormat& format, Language language);

// One sentence in the language: which rule was applied to `valor`.
std::string readingRuleText(ReadingRule rule, Language language);

// A value as the sheet shows it, texts in double quotes.
std::string explainedValueText(const CellValue& value, const NumberFormat& format, Language language);

// For people: the tree indented two blanks per level ("text = value"), then
// the inputs, then the rule and the price, in the explanation's language.
std::string explanationText(const FormulaExplanation& explanation);

}  // namespace formula
