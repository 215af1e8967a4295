// The explanation of one previewed product's price.
#include "pricing/cascade_preview_explanation.h"

#include <utility>
#include <vector>

#include "dataaccess/format_settings.h"
#include "formula/formula_explanation.h"
#include "pricing/cascade_preview_rows.h"

namespace pricing {

// Pairs each input name with the value the formula was given, relying on kPriceFormulaInputNames
// and formulaInputs sharing one index order. It explains the table's formula in Portuguese with
// the user's decimal and thousands separators, then appends the pass's result.
std::string explainPreviewProduct(const DependentTablePreview& table, const PreviewProduct& product) {
  std::vector<std::pair<std::string, double>> inputs;
  inputs.reserve(kPriceFormulaInputNames.size());
  for (std::size_t index = 0; index < kPriceFormulaInputNames.size(); ++index) {
    inputs.emplace_back(std::string(kPriceFormulaInputNames[index]), product.formulaInputs[index]);
  }
  const dataaccess::FormatSettings& settings = dataaccess::formatSettings();
  const formula::FormulaExplanation explanation = formula::explainPriceFormula(
      table.formula, inputs,
      {static_cast<char32_t>(settings.decimalSeparator), static_cast<char32_t>(settings.thousandsSeparator)},
      formula::Language::Portuguese);

  std::string text = "Tabela " + table.numeroTabela + ", produto " + product.codigoProduto + "\n";
  // A blank formula, where the base price is the price, reads as "(em branco)".
  text += "fórmula: " + (explanation.formula.empty() ? std::string("(em branco)") : explanation.formula) + "\n\n";
  text += formula::explanationText(explanation);
  const std::string action = actionText(product.action);
  text += "\nresultado na tabela: ";
  text += action.empty() ? std::string("nenhuma alteração") : action;
  // A deleted product, or one the table lacks and does not receive, has no new price to show.
  if (product.holdsItem()) text += ", novo preço " + dataaccess::formatFixed(product.precoNovo, 4, true);
  text += "\n";
  return text;
}

}  // namespace pricing
