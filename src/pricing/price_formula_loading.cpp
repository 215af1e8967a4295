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

std::unique_ptr<formula::Workbook> makeFormulaWorkbook() {
  const dataaccess::FormatSettings& settings = dataaccess::formatSettings();
  return std::make_unique<formula::Workbook>(
      formula::NumberFormat{static_cast<char32_t>(settings.decimalSeparator),
                            static_cast<char32_t>(settings.thousandsSeparator)},
      formula::Language::Portuguese);
}

std::string falhaPrecoProduto(const std::string& codigoProduto, const std::string& numeroTabela,
                              const std::string& message) {
  return "Falha no preço do produto de código " + codigoProduto + " da tabela " + numeroTabela + " -> " + message;
}

void CarregaVariaveis(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface) {
  // In the sheet's row order, `valor` (row 12) left out.
  const std::array<std::pair<std::string_view, double>, 15> inputs = {{
      {"percentual_comissao", row.percentualComissao},
      {"percentual_margem", row.percentualMargem},
      {"percentual_investimento", row.percentualInvestimentos},
      {"percentual_taxa_contratual", row.percentualTaxaContratual},
      {"percentual_prazo_pagto", row.percentualPrazoPagamento},
      {"percentual_imposto", row.percentualImpostos},
      {"preco_base", row.precoBase},
      {"frete_kg", row.freteKg},
      {"frete_tonelada", row.freteTonelada},
      {"quilometragem", row.quantidadeKm},
      {"permite_desconto", row.permiteDesconto},
      {"venda_liberada", row.vendaLiberada},
      {"sob_consulta", row.sobConsulta},
      {"permite_alterar_preco", row.permiteAlterarPreco},
      {"forma_apuracao", row.formaApuracao},
  }};
  for (const auto& [name, value] : inputs) XLS.setNameValue(name, value);

  if (const auto formulaText = formula::priceFormulaText(row.formula)) {
    try {
      XLS.setNameFormula(formula::kPriceResultName, *formulaText);
    } catch (const formula::FormulaError& error) {
      userInterface.showMessage(falhaPrecoProduto(row.codigoProdutoText, row.numeroTabelaText, error.what()),
                                session::MessageIcon::Error);
    }
    return;
  }
  XLS.setNameFormula(formula::kPriceResultName, dataaccess::formatFloat(row.precoBase));
}

void evaluateListedProduct(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface) {
  formula::preparePriceSheet(XLS);
  CarregaVariaveis(XLS, row, userInterface);
  for (int pass = 0; pass < formula::kPriceRecalculations; ++pass) XLS.recalculate();
}

}  // namespace pricing
