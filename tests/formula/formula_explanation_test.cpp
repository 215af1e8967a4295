// Explaining a price formula: the tree of sub-expressions with their values
// (branches IF and IFERROR skip marked as such, precedence as the engine
// applies it), the inputs used and the reading rule of `valor`; and the
// formula checker's --explain on top of it.
#include "formula/formula_explanation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"

namespace {

using Inputs = std::vector<std::pair<std::string, double>>;

// One explanation case: the label names the generated test, the formula is explained with the
// given inputs, and the expected text is the whole output compared character for character, so
// every line, the last one included, ends in a newline.
struct ExplainCase {
  const char* label;
  const char* formula;
  // Names and numbers handed to the explanation. A name the formula uses but the case leaves out
  // still shows in the expected inputs line: frete_kg with 0, custo as an unknown name.
  Inputs inputs;
  const char* expected;
};

// The first separator is the decimal mark and the second the group mark; parseNumberText reads
// "1,234.5" as 1234.5 with this same pair.
const formula::NumberFormat kEnglish{U'.', U','};

class FormulaExplanationTest : public testing::TestWithParam<ExplainCase> {};

TEST_P(FormulaExplanationTest, PrintsTreeInputsAndRule) {
  const ExplainCase& given = GetParam();
  // The number format and the language are separate arguments: the format gives the decimal point
  // in values such as 12.6, and the language gives the words of the fixed lines ("inputs:",
  // "price:").
  const formula::FormulaExplanation explanation =
      formula::explainPriceFormula(given.formula, given.inputs, kEnglish, formula::Language::English);
  EXPECT_EQ(formula::explanationText(explanation), given.expected);
}

// The lambda makes each label the test's name, so labels must be unique and made only of letters,
// digits and underscores. Worked through margin_over_base: PERCENTUAL_MARGEM/100 = 20/100 = 0.2,
// 1+0.2 = 1.2, 10.5*1.2 = 12.6, and ROUND(12.6,2) stays 12.6. The input was given as
// percentual_margem, yet the inputs line spells it as the formula does. Each tree level indents
// two more spaces, and a node whose children are all leaves still lists them.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaExplanationTest,
    testing::Values(
        ExplainCase{"margin_over_base", "ROUND(preco_base*(1+PERCENTUAL_MARGEM/100),2)",
                    {{"preco_base", 10.5}, {"percentual_margem", 20}},
                    "ROUND(preco_base*(1+PERCENTUAL_MARGEM/100),2) = 12.6\n"
                    "  preco_base*(1+PERCENTUAL_MARGEM/100) = 12.6\n"
                    "    preco_base = 10.5\n"
                    "    (1+PERCENTUAL_MARGEM/100) = 1.2\n"
                    "      PERCENTUAL_MARGEM/100 = 0.2\n"
                    "        PERCENTUAL_MARGEM = 20\n"
                    "inputs: preco_base = 10.5; PERCENTUAL_MARGEM = 20\n"
                    "valor = 12.6: a number is read as it is\n"
                    "price: 12.6\n"},
        // Unary minus binds tighter than ^: the operand of ^ is -preco_base.
        ExplainCase{"precedence", "-preco_base^2+1", {{"preco_base", 3}},
                    "-preco_base^2+1 = 10\n"
                    "  -preco_base^2 = 9\n"
                    "    -preco_base = -3\n"
                    "      preco_base = 3\n"
                    "inputs: preco_base = 3\n"
                    "valor = 10: a number is read as it is\n"
                    "price: 10\n"},
        ExplainCase{"branch_not_taken", "IF(frete_kg>0,1/frete_kg,IFERROR(1/frete_kg,preco_base))",
                    {{"preco_base", 4}},
                    "IF(frete_kg>0,1/frete_kg,IFERROR(1/frete_kg,preco_base)) = 4\n"
                    "  frete_kg>0 = FALSE\n"
                    "    frete_kg = 0\n"
                    "  1/frete_kg = (not evaluated)\n"
                    "    frete_kg = (not evaluated)\n"
                    "  IFERROR(1/frete_kg,preco_base) = 4\n"
                    "    1/frete_kg = #DIV/0!\n"
                    "      frete_kg = 0\n"
                    "    preco_base = 4\n"
                    "inputs: frete_kg = 0; preco_base = 4\n"
                    "valor = 4: a number is read as it is\n"
                    "price: 4\n"},
        // The taken branch is a constant: shown with its value, the other marked.
        ExplainCase{"constant_branches", "IF(preco_base>5,ROUND(preco_base*1.2,2),0)+IFERROR(1/preco_base,7)",
                    {{"preco_base", 0}},
                    "IF(preco_base>5,ROUND(preco_base*1.2,2),0)+IFERROR(1/preco_base,7) = 7\n"
                    "  IF(preco_base>5,ROUND(preco_base*1.2,2),0) = 0\n"
                    "    preco_base>5 = FALSE\n"
                    "      preco_base = 0\n"
                    "    ROUND(preco_base*1.2,2) = (not evaluated)\n"
                    "      preco_base*1.2 = (not evaluated)\n"
                    "        preco_base = (not evaluated)\n"
                    "    0 = 0\n"
                    "  IFERROR(1/preco_base,7) = 7\n"
                    "    1/preco_base = #DIV/0!\n"
                    "      preco_base = 0\n"
                    "    7 = 7\n"
                    "inputs: preco_base = 0\n"
                    "valor = 7: a number is read as it is\n"
                    "price: 7\n"},
        ExplainCase{"numeric_text", "\"1\"&preco_base", {{"preco_base", 2.5}},
                    "\"1\"&preco_base = \"12.5\"\n"
                    "  preco_base = 2.5\n"
                    "inputs: preco_base = 2.5\n"
                    "valor = \"12.5\": a text is read as a number in the regional number format\n"
                    "price: 12.5\n"},
        ExplainCase{"other_text", "\"R$ \"&preco_base", {{"preco_base", 2}},
                    "\"R$ \"&preco_base = \"R$ 2\"\n"
                    "  preco_base = 2\n"
                    "inputs: preco_base = 2\n"
                    "valor = \"R$ 2\": a text that is not a number reads as 0\n"
                    "price: 0\n"},
        ExplainCase{"logical", "preco_base>1", {{"preco_base", 2}},
                    "preco_base>1 = TRUE\n"
                    "  preco_base = 2\n"
                    "inputs: preco_base = 2\n"
                    "valor = TRUE: a logical value makes the read fail\n"
                    "read fails: the name 'valor' holds the logical value TRUE, not a number\n"},
        ExplainCase{"unknown_name", "custo*2", {},
                    "custo*2 = #NAME?\n"
                    "  custo = #NAME?\n"
                    "inputs: custo = (unknown name)\n"
                    "valor = #NAME?: an error value makes the read fail\n"
                    "read fails: the name 'valor' holds the error value #NAME?\n"},
        ExplainCase{"blank_formula_prices_at_base", " \n ", {{"preco_base", 7.25}},
                    "blank formula: the base price is the formula of valor\n"
                    "7.25 = 7.25\n"
                    "inputs: none\n"
                    "valor = 7.25: a number is read as it is\n"
                    "price: 7.25\n"},
        ExplainCase{"parse_error", "ROUND(1,", {},
                    "parse error: the formula ends where a value was expected (position 9)\n"
                    "inputs: none\n"
                    "valor = (empty): an empty cell makes the read fail\n"
                    "read fails: the cell of the name 'valor' is empty\n"}),
    [](const testing::TestParamInfo<ExplainCase>& info) { return std::string(info.param.label); });

// With a decimal comma the arguments are split by ';', so ARRED(preco_base/3;2) is 10/3 shown to
// 15 significant digits as 3,33333333333333, then rounded to 3,33.
TEST(FormulaExplanation, SpeaksPortugueseWithDecimalComma) {
  const formula::FormulaExplanation explanation = formula::explainPriceFormula(
      "ARRED(preco_base/3;2)", {{"preco_base", 10}}, {U',', U'.'}, formula::Language::Portuguese);
  EXPECT_EQ(formula::explanationText(explanation),
            "ARRED(preco_base/3;2) = 3,33\n"
            "  preco_base/3 = 3,33333333333333\n"
            "    preco_base = 10\n"
            "entradas: preco_base = 10\n"
            "valor = 3,33: um número é lido como está\n"
            "preço: 3,33\n");
}

// Outcome of one in-process run of the checker: its exit status and everything it wrote to
// standard output and standard error.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Standard input is an empty stream, so a run that reads input finds its end at once.
ToolRun runTool(const std::vector<std::string>& arguments) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  const int status = formula_check::runCommandLine(arguments, in, out, err);
  return {status, out.str(), err.str()};
}

// Three exit statuses: 0 when valor reads as a number, 1 when the read fails, and 2 when the
// arguments cannot go together.
TEST(FormulaCheckExplain, WritesTheTreeAsJsonAndExitsOnTheRead) {
  // With --json the explanation is one line of JSON. Each tree node has text, value, evaluated and
  // parts, and "message" is null when the read succeeds. The failing 1/0 is caught by IFERROR, so
  // 3*2 = 6 is both the value and the read.
  const ToolRun priced = runTool({"--locale", "en", "--explain", "--json", "--name", "preco_base=3",
                                  "IFERROR(1/0,preco_base*2)"});
  EXPECT_EQ(priced.status, 0) << priced.err;
  EXPECT_EQ(priced.out,
            "{\"formula\":\"IFERROR(1/0,preco_base*2)\",\"tree\":{\"text\":\"IFERROR(1/0,preco_base*2)\","
            "\"value\":6,\"evaluated\":true,\"parts\":[{\"text\":\"1/0\",\"value\":\"#DIV/0!\",\"evaluated\":true,"
            "\"parts\":[]},{\"text\":\"preco_base*2\",\"value\":6,\"evaluated\":true,\"parts\":[{\"text\":"
            "\"preco_base\",\"value\":3,\"evaluated\":true,\"parts\":[]}]}]},\"inputs\":{\"preco_base\":3},"
            "\"value\":6,\"rule\":\"number\",\"read\":6,\"message\":null}\n");

  // Without --json the text form is written. The read of #DIV/0! fails, yet the tree still goes to
  // standard output before the status is 1.
  const ToolRun failed = runTool({"--explain", "1/0"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("1/0 = #DIV/0!\n"), std::string::npos) << failed.out;

  // No --locale is given here, and the refusal comes in Portuguese on standard error.
  const ToolRun batch = runTool({"--explain", "--batch"});
  EXPECT_EQ(batch.status, 2);
  EXPECT_NE(batch.err.find("--explain explica uma fórmula, não um --batch"), std::string::npos) << batch.err;
}

}  // namespace
