// Formulas generated from the grammar, valid and invalid, over every
// function and kind of operand: parsing either succeeds or fails with a
// FormulaError, and no evaluation lets an infinity, a NaN or -0 reach a
// cell or the read of valor.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "formula/price_sheet.h"
#include "formula/workbook.h"

namespace {

// Writes random formula text in the Portuguese form, with ';' between arguments, decimal commas
// and Portuguese names of functions and logicals. It mixes well-formed pieces with some the parser
// must refuse.
class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed) : m_random(seed) {}

  std::string expression(int depth = 0) {
    // Past depth 4 only an atom is chosen, which bounds the nesting and ends the recursion. Below
    // that, each of the five shapes is equally likely.
    switch (depth > 4 ? 0 : m_random() % 5) {
      case 0:
        return pick(kAtoms);
      case 1:
        return expression(depth + 1) + pick(kOperators) + expression(depth + 1);
      case 2:
        return "(" + expression(depth + 1) + ")";
      case 3:
        return "-" + expression(depth + 1);
      default: {
        std::string call = pick(kFunctions) + "(";
        // One to three arguments; about one argument in ten is left empty, giving text such as
        // "SE(;1)".
        const unsigned count = 1 + m_random() % 3;
        for (unsigned index = 0; index < count; ++index) {
          if (index > 0) call += ";";
          if (m_random() % 10 != 0) call += expression(depth + 1);
        }
        return call + ")";
      }
    }
  }

  // Remainder 0..1999 divided by 7, minus 100: inputs from -100 to about 185.57, most with long
  // fractional parts.
  double inputValue() { return static_cast<double>(m_random() % 2000) / 7.0 - 100.0; }

 private:
  template <std::size_t size>
  std::string pick(const char* const (&choices)[size]) {
    return choices[m_random() % size];
  }

  static constexpr const char* kAtoms[] = {
      "1", "0", "2,5", "-3", "preco_base", "frete_kg", "valor", "B8", "$B$9", "B1", "\"a\"", "\"1,5\"", "\"\"",
      "VERDADEIRO", "FALSO", "#N/D", "#DIV/0!", "1E308", "1E-308", "0,1", "'Planilha1'!B8", "C12", "A1:A20",
      "B2:B11"};
  static constexpr const char* kOperators[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">=", "%*"};
  static constexpr const char* kFunctions[] = {
      "SE", "SOMA", "ARRED", "E", "OU", "SEERRO", "ESCOLHER", "MÁXIMO", "MÍNIMO", "TETO", "ARREDMULTB", "MARRED",
      "MOD", "POTÊNCIA", "CONCATENAR", "NÚM.CARACT", "VALOR", "INT", "RAIZ", "MÉDIA", "MULT", "TRUNCAR", "ABS",
      "SINAL", "NÃO", "ÉERROS", "ÉNÚM", "ARREDONDAR.PARA.CIMA", "ARREDONDAR.PARA.BAIXO"};

  std::mt19937 m_random;
};

// A number may be shown only when it is finite and not negative zero.
bool isShownNumber(double value) { return std::isfinite(value) && !(value == 0.0 && std::signbit(value)); }

// A formula the parser refuses is skipped. An accepted one must give valor a value after
// recalculation, and any number in it must pass isShownNumber. The read must either throw
// ReadError or return such a number. The fixed seed makes every run test the same formulas.
TEST(Robustness, GeneratedFormulasNeverLeakNonFiniteNumbers) {
  FormulaGenerator generator(20241215);
  formula::Workbook workbook({U',', U'.'}, formula::Language::Portuguese);
  for (int product = 0; product < 20000; ++product) {
    const std::string text = generator.expression();
    // Preparing again clears the previous product's formula and values while keeping the names.
    formula::preparePriceSheet(workbook);
    workbook.setNameValue("preco_base", generator.inputValue());
    workbook.setNameValue("frete_kg", generator.inputValue());
    try {
      workbook.setNameFormula("valor", text);
    } catch (const formula::FormulaError&) {
      continue;
    }
    workbook.recalculate();
    const auto value = workbook.nameValue("valor");
    ASSERT_TRUE(value);
    if (value->kind == formula::ValueKind::Number) {
      ASSERT_TRUE(isShownNumber(value->number)) << text;
    }
    try {
      ASSERT_TRUE(isShownNumber(workbook.readNameAsNumber("valor"))) << text;
    } catch (const formula::ReadError&) {
    }
  }
}

}  // namespace
