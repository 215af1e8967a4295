// Loading one listed product into the formula workbook and evaluating it: the
// sheet is prepared (names defined the first time, cells cleared every time),
// the fifteen inputs are written, the table's formula (or the base price when
// the table has none) becomes the formula of `valor`, and the workbook is
// recalculated eleven times. The caller then reads `valor`.
//
//   pricing::evaluateListedProduct(workbook, row, session::userInterface());
//   double price = workbook.readNameAsNumber("valor");   // may throw ReadError
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace formula {
class Workbook;
}

namespace session {
class UserInterface;
}

namespace pricing {

struct ListedProduct;

// The price sheet's fifteen inputs, in the sheet's row order (`valor` left out).
inline constexpr std::array<std::string_view, 15> kPriceFormulaInputNames = {
    "percentual_comissao", "percentual_margem",    "percentual_investimento", "percentual_taxa_contratual",
    "percentual_prazo_pagto", "percentual_imposto", "preco_base",             "frete_kg",
    "frete_tonelada",      "quilometragem",        "permite_desconto",        "venda_liberada",
    "sob_consulta",        "permite_alterar_preco", "forma_apuracao"};

// The row's values of those inputs, in the same order.
using PriceFormulaInputs = std::array<double, kPriceFormulaInputNames.size()>;
PriceFormulaInputs priceFormulaInputs(const ListedProduct& row);

// A formula workbook in the process-wide number format, with messages and
// error values in Portuguese.
std::unique_ptr<formula::Workbook> makeFormulaWorkbook();

// "Falha no preço do produto de código <codigo> da tabela <tabela> -> <message>"
std::string productPriceFailureText(const std::string& codigoProduto, const std::string& numeroTabela,
                              const std::string& message);

// Writes the row's inputs and formula into the prepared sheet. A stored
// formula the engine cannot parse is reported in an error box and `valor`
// stays empty; the base price's text that cannot be set as a formula throws.
void CarregaVariaveis(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface);

// DefineNomesPlanilha, CarregaVariaveis and the eleven recalculations.
void evaluateListedProduct(formula::Workbook& XLS, const ListedProduct& row, session::UserInterface& userInterface);

}  // namespace pricing
