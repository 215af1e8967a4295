// The formula evaluation of one listed product.
#include "pricing/price_formula_loading.h"

#include <array>
#include <string_view>
#include <utility>

#include "dataaccess/format_settings.h"
#include "formula/errors.h"
#include "formula/price_sheet.h"
#include "formula/workbook.h"
#include "pricing/listed_product.h"
#include "session/user_interface.h"

namespace pricing {

// The workbook's NumberFormat takes code points, so each separator from the process-wide format
// settings is cast to char32_t before the workbook is built.
std::unique_ptr<formula::Workbook> makeFormulaWorkbook() {
  const dataaccess::FormatSettings& settings = dataaccess::formatSettings();
  return std::make_unique<formula::Workbook>(
      formula::NumberFormat{static_cast<char32_t>(settings.decimalSeparator),
                            static_cast<char32_t>(settings.thousandsSeparator)},
      formula::Language::Portuguese);
}

std::string productPriceFailureText(const std::string& codigoProduto, const std::string& numeroTabela,
                              const std::string& message) {
  return "Falha no preço do produto de código " + codigoProduto + " da tabela " + numeroTabela + " -> " + message;
}

// The array is filled by position, so this order must match kPriceFormulaInputNames entry for
// entry. Swapping two fields still compiles but feeds one input's value under another's name.
PriceFormulaInputs priceFormulaInputs(const ListedProduct& row) {
  return {row.percentualComissao, row.percentualMargem,        row.percentualInvestimentos,
          row.percentualTaxaContratual, row.percentualPrazoPagamento, row.percentualImpostos,
          row.precoBase,          row.freteKg,                 row.freteTonelada,
          row.quantidadeKm,       row.permiteDesconto,         row.vendaLiberada,
          row.sobConsulta,        row.permiteAlterarPreco,     row.formaApuracao};
}

void CarregaVariaveis(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface) {
  const PriceFormulaInputs values = priceFormulaInputs(row);
  // The value at index i is set under the name at index i. Both arrays have the size of
  // kPriceFormulaInputNames.
  for (std::size_t index = 0; index < values.size(); ++index) {
    XLS.setNameValue(kPriceFormulaInputNames[index], values[index]);
  }
  // The table's formula is used only when priceFormulaText yields text. Otherwise control falls
  // through to the base-price formula below.
  if (const auto formulaText = formula::priceFormulaText(row.formula)) {
    try {
      XLS.setNameFormula(formula::kPriceResultName, *formulaText);
    } catch (const formula::FormulaError& error) {
      userInterface.showMessage(productPriceFailureText(row.codigoProdutoText, row.numeroTabelaText, error.what()),
                                session::MessageIcon::Error);
    }
    return;
  }
  // With no stored formula, valor's formula is just the base price turned into text by
  // formatFloat. A FormulaError here is not caught and reaches the caller.
  XLS.setNameFormula(formula::kPriceResultName, dataaccess::formatFloat(row.precoBase));
}

void evaluateListedProduct(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface) {
  // Preparing must come before loading, so the fifteen inputs and valor are written into the
  // freshly prepared sheet rather than onto the previous product's cells.
  formula::preparePriceSheet(XLS);
  CarregaVariaveis(XLS, row, userInterface);
  for (int pass = 0; pass < formula::kPriceRecalculations; ++pass) XLS.recalculate();
}

}  // namespace pricing
