// The explanation runs the product cycle in a workbook of its own, reads
// `valor` first, and only then evaluates each sub-expression in a spare cell
// of the same sheet, so the names resolve exactly as in the formula and the
// price read is untouched by the explaining.
#include "formula/formula_explanation.h"

#include "formula/error_values.h"
#include "formula/errors.h"
#include "formula/formula_outline.h"
#include "formula/price_sheet.h"
#include "formula/text_folding.h"
#include "formula/workbook.h"

namespace formula {

namespace {

// The last cell of the sheet: no price formula reaches that far.
constexpr int kSpareColumn = 16383;
// Every sub-expression is written as the formula of this one cell on sheet 0, each replacing the
// one before.
constexpr int kSpareRow = 1048575;

bool portuguese(Language language) { return language == Language::Portuguese; }

// What IF makes of its condition: true, false, or nothing when it is an error.
std::optional<bool> conditionOf(const CellValue& value) {
  switch (value.kind) {
    case ValueKind::Logical: return value.logical;
    case ValueKind::Number: return value.number != 0.0;
    case ValueKind::Empty: return false;
    case ValueKind::Text: return logicalWord(value.text);
    case ValueKind::Error: return std::nullopt;
  }
  return std::nullopt;
}

class Explainer {
 public:
  // Holds references: every evaluation rewrites the workbook, the formula text must outlive the
  // explainer, and names are appended to the caller's inputs.
  Explainer(Workbook& workbook, std::string_view formula, std::vector<ExplainedInput>& inputs)
      : m_workbook(workbook), m_formula(formula), m_inputs(inputs) {}

  ExplainedExpression explain(const OutlineNode& node, bool evaluated) {
    ExplainedExpression expression;
    // start and end are byte offsets into the formula, so each node's text is its sub-expression
    // as written.
    expression.text = std::string(m_formula.substr(node.start, node.end - node.start));
    // An empty span, such as an omitted argument, is never evaluated.
    expression.evaluated = evaluated && !expression.text.empty();
    // Names are noted before the evaluated test, so inputs also list names that appear only in
    // branches not taken.
    if (node.kind == OutlineKind::Name) noteInput(expression.text);
    if (expression.evaluated) expression.value = valueOf(expression.text);
    std::vector<ExplainedExpression> parts;
    for (std::size_t index = 0; index < node.parts.size(); ++index) {
      // Each part is decided from the parts already built, so the condition of an IF is evaluated
      // before either branch is judged taken.
      parts.push_back(explain(node.parts[index], expression.evaluated && partTaken(node, parts, index)));
    }
    for (std::size_t index = 0; index < parts.size(); ++index) {
      // Literal parts are left out of the shown tree, since their value is their own text, except
      // the branches.
      if (node.parts[index].kind != OutlineKind::Literal || isBranch(node, index)) {
        expression.parts.push_back(std::move(parts[index]));
      }
    }
    return expression;
  }

 private:
  // A branch of IF or IFERROR is shown even when it is a constant: the
  // reader must see which value the taken one gave.
  static bool isBranch(const OutlineNode& node, std::size_t index) {
    // Part 0 is the tested expression; the parts after it are the branches.
    return index > 0 && (node.kind == OutlineKind::Condition || node.kind == OutlineKind::Fallback);
  }

  // Whether the evaluator reaches the part, given the parts before it.
  static bool partTaken(const OutlineNode& node, const std::vector<ExplainedExpression>& before, std::size_t index) {
    if (index == 0) return true;
    if (node.kind == OutlineKind::Condition) {
      // Part 1, the then branch, is taken on a true condition and part 2 on a false one: for
      // IF(x>0,a,b) with x=-1 only b is taken; an error condition takes neither.
      const std::optional<bool> condition = conditionOf(before[0].value);
      return condition.has_value() && *condition == (index == 1);
    }
    // IFERROR's fallback is taken only when its first part gave an error.
    if (node.kind == OutlineKind::Fallback) return before[0].value.kind == ValueKind::Error;
    return true;
  }

  CellValue valueOf(const std::string& text) {
    // The whole workbook is recalculated for each sub-expression, so the names it reads resolve as
    // they do for the formula itself.
    m_workbook.setCellFormula(0, kSpareColumn, kSpareRow, text);
    m_workbook.recalculate();
    return m_workbook.cellValue(0, kSpareColumn, kSpareRow);
  }

  void noteInput(const std::string& name) {
    // Spellings are compared ignoring case, so valor and VALOR make one input under the spelling
    // seen first; nameValue gives nothing for an unknown name.
    for (const ExplainedInput& input : m_inputs) {
      if (equalIgnoringCase(input.name, name)) return;
    }
    m_inputs.push_back(ExplainedInput{name, m_workbook.nameValue(name)});
  }

  Workbook& m_workbook;
  std::string_view m_formula;
  std::vector<ExplainedInput>& m_inputs;
};

// Picks the sentence of readingRuleText: a text counts as numeric when parseNumberText accepts it
// in the given format.
ReadingRule ruleFor(const CellValue& value, const NumberFormat& format) {
  switch (value.kind) {
    case ValueKind::Number: return ReadingRule::Number;
    case ValueKind::Text:
      return parseNumberText(value.text, format) ? ReadingRule::NumericText : ReadingRule::OtherText;
    case ValueKind::Logical: return ReadingRule::Logical;
    case ValueKind::Error: return ReadingRule::Error;
    case ValueKind::Empty: return ReadingRule::Empty;
  }
  return ReadingRule::Empty;
}

void appendTree(std::string& out, const ExplainedExpression& expression, int depth, const NumberFormat& format,
                Language language) {
  // Two spaces of indent per level, one line of text = value per node, with the parts after their
  // parent.
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += expression.text;
  out += " = ";
  out += expression.evaluated ? explainedValueText(expression.value, format, language)
                              : (portuguese(language) ? "(não avaliado)" : "(not evaluated)");
  out += '\n';
  for (const ExplainedExpression& part : expression.parts) appendTree(out, part, depth + 1, format, language);
}

}  // namespace

FormulaExplanation explainPriceFormula(std::string_view storedFormula,
                                       const std::vector<std::pair<std::string, double>>& inputs,
                                       const NumberFormat& format, Language language) {
  FormulaExplanation explanation;
  explanation.language = language;
  explanation.format = format;
  Workbook workbook(format, language);
  preparePriceSheet(workbook);
  double basePrice = 0.0;
  // Every price-sheet name except the result gets an input value: names match ignoring case, the
  // last matching pair wins, and a name with no pair is 0.
  for (const PriceSheetName& entry : kPriceSheetNames) {
    if (entry.name == kPriceResultName) continue;
    double value = 0.0;
    for (const auto& [name, given] : inputs) {
      if (equalIgnoringCase(name, entry.name)) value = given;
    }
    if (entry.name == "preco_base") basePrice = value;
    workbook.setNameValue(entry.name, value);
  }
  const std::optional<std::string> joined = priceFormulaText(storedFormula);
  // When priceFormulaText gives nothing the formula is blank, and the base price written as
  // general number text becomes the formula, so a preco_base of 12.5 makes the formula that
  // number.
  explanation.basePrice = !joined;
  explanation.formula = joined.value_or(generalNumberText(basePrice, format));
  try {
    workbook.setNameFormula(kPriceResultName, explanation.formula);
  } catch (const FormulaError& error) {
    explanation.parseMessage = error.what();
  }
  // The result is read only after kPriceRecalculations full passes, as in the product cycle.
  for (int pass = 0; pass < kPriceRecalculations; ++pass) workbook.recalculate();
  explanation.result = workbook.nameValue(kPriceResultName).value_or(CellValue{});
  explanation.rule = ruleFor(explanation.result, format);
  try {
    explanation.read = workbook.readNameAsNumber(kPriceResultName);
  } catch (const ReadError& error) {
    explanation.readMessage = error.what();
  }
  // Without a parsed formula there is no tree; explanationText prints the parse message in its
  // place.
  if (!explanation.parseMessage.empty()) return explanation;
  Explainer explainer(workbook, explanation.formula, explanation.inputs);
  try {
    explanation.tree = explainer.explain(outlineFormula(explanation.formula, format, language), true);
  } catch (const FormulaError& error) {
    // The parser accepted what the outline refuses: the price stands, unexplained.
    explanation.parseMessage = error.what();
  }
  return explanation;
}

std::string readingRuleText(ReadingRule rule, Language language) {
  const bool pt = portuguese(language);
  switch (rule) {
    case ReadingRule::Number:
      return pt ? "um número é lido como está" : "a number is read as it is";
    case ReadingRule::NumericText:
      return pt ? "um texto é lido como número no formato numérico regional"
                : "a text is read as a number in the regional number format";
    case ReadingRule::OtherText:
      return pt ? "um texto que não é número é lido como 0" : "a text that is not a number reads as 0";
    case ReadingRule::Error:
      return pt ? "um valor de erro faz a leitura falhar" : "an error value makes the read fail";
    case ReadingRule::Logical:
      return pt ? "um valor lógico faz a leitura falhar" : "a logical value makes the read fail";
    case ReadingRule::Empty:
      return pt ? "uma célula vazia faz a leitura falhar" : "an empty cell makes the read fail";
  }
  return {};
}

std::string explainedValueText(const CellValue& value, const NumberFormat& format, Language language) {
  switch (value.kind) {
    case ValueKind::Empty: return portuguese(language) ? "(vazio)" : "(empty)";
    case ValueKind::Number: return generalNumberText(value.number, format);
    // A text is shown between double quotes to tell it from a number; numbers use the general
    // format, and logicals and errors the language.
    case ValueKind::Text: return "\"" + value.text + "\"";
    case ValueKind::Logical: return std::string(logicalText(value.logical, language));
    case ValueKind::Error: return std::string(errorText(value.error, language));
  }
  return {};
}

std::string explanationText(const FormulaExplanation& explanation) {
  const Language language = explanation.language;
  const bool pt = portuguese(language);
  std::string out;
  // Layout: the blank-formula note, then the tree or the parse error, one inputs line, the valor
  // line with its reading rule, then the price or why the read failed.
  if (explanation.basePrice) {
    out += pt ? "fórmula em branco: o preço base é a fórmula de valor\n"
              : "blank formula: the base price is the formula of valor\n";
  }
  if (explanation.tree) {
    appendTree(out, *explanation.tree, 0, explanation.format, language);
  } else {
    out += (pt ? "erro de sintaxe: " : "parse error: ") + explanation.parseMessage + "\n";
  }
  out += pt ? "entradas:" : "inputs:";
  if (explanation.inputs.empty()) out += pt ? " nenhuma" : " none";
  for (const ExplainedInput& input : explanation.inputs) {
    out += " " + input.name + " = ";
    out += input.value ? explainedValueText(*input.value, explanation.format, language)
                       : (pt ? "(nome desconhecido)" : "(unknown name)");
    out += ";";
  }
  // Drops the ';' after the last input.
  if (!explanation.inputs.empty()) out.pop_back();
  out += "\nvalor = " + explainedValueText(explanation.result, explanation.format, language) + ": " +
         readingRuleText(explanation.rule, language) + "\n";
  if (explanation.read) {
    out += (pt ? "preço: " : "price: ") + generalNumberText(*explanation.read, explanation.format) + "\n";
  } else {
    out += (pt ? "a leitura falha: " : "read fails: ") + explanation.readMessage + "\n";
  }
  return out;
}

}  // namespace formula
