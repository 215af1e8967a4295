// Loading a listed product into the formula workbook: an input of 0 reaches
// its cell as the number 0, not as an empty cell, also right after a product
// whose inputs were not 0 (a formula can tell the two apart).
#include "pricing/price_formula_loading.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataaccess/format_settings.h"
#include "formula/value.h"
#include "formula/workbook.h"
#include "pricing/listed_product.h"
#include "session/scripted_user_interface.h"

namespace {

TEST(PriceFormulaLoading, InputsOfZeroAreWrittenAsTheNumberZero) {
  const dataaccess::ScopedFormatSettings format({',', '.', "dd/mm/yyyy"});
  session::ScriptedUserInterface userInterface;
  const std::unique_ptr<formula::Workbook> workbook = pricing::makeFormulaWorkbook();
  pricing::ListedProduct first;
  first.formula = "preco_base";
  first.percentualComissao = first.percentualMargem = first.percentualInvestimentos = 5;
  first.percentualTaxaContratual = first.percentualPrazoPagamento = first.percentualImpostos = 5;
  first.precoBase = first.freteKg = first.freteTonelada = first.quantidadeKm = 5;
  first.permiteDesconto = first.vendaLiberada = first.sobConsulta = first.permiteAlterarPreco = 5;
  first.formaApuracao = 5;
  pricing::evaluateListedProduct(*workbook, first, userInterface);

  pricing::ListedProduct zero;  // every input 0
  zero.formula = "SE(E(ÉNÚM(percentual_comissao);ÉNÚM(forma_apuracao));7;9)";
  pricing::evaluateListedProduct(*workbook, zero, userInterface);

  EXPECT_TRUE(userInterface.shown.empty()) << userInterface.texts().front();
  EXPECT_EQ(workbook->readNameAsNumber("valor"), 7);
  for (const std::string_view name : pricing::kPriceFormulaInputNames) {
    const std::optional<formula::CellValue> cell = workbook->nameValue(name);
    ASSERT_TRUE(cell.has_value()) << name;
    EXPECT_EQ(cell->kind, formula::ValueKind::Number) << name;
    EXPECT_EQ(cell->number, 0.0) << name;
  }
}

}  // namespace
