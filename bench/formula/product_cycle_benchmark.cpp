// The per-product cycle of the dependent-table pass: clear the sheet (and
// find the sixteen names), write fifteen inputs, set the formula of `valor`,
// recalculate eleven times, read `valor`. Goal: 500,000 products per second
// on one core. Also the parts of the cycle on their own.
#include <benchmark/benchmark.h>

#include "formula/price_sheet.h"
#include "formula/workbook.h"

namespace {

constexpr formula::NumberFormat kBrazilian{U',', U'.'};

// A typical stored price formula: margin and taxes over the base price,
// freight, rounding to cents.
constexpr const char* kTypicalFormula =
    "ARRED(preco_base*(1+percentual_margem/100)/(1-(percentual_imposto+percentual_comissao)/100)"
    "+frete_kg*0,35;2)";

// One with a condition on a flag and a minimum price, as some tables use.
constexpr const char* kConditionalFormula =
    "SE(permite_desconto=1;MÁXIMO(ARRED(preco_base*(1+percentual_margem/100);2);preco_base);"
    "ARREDONDAR.PARA.CIMA(preco_base*1,1;1))";

// With `forceEvaluation`, an input is written again before each recalculation
// so that every one of the eleven evaluates the formula: the cost of the
// cycle if the workbook could not tell that nothing changed.
void runCycle(formula::Workbook& workbook, const char* formulaText, double basePrice, bool forceEvaluation = false) {
  formula::preparePriceSheet(workbook);
  workbook.setNameValue("percentual_comissao", 3.0);
  workbook.setNameValue("percentual_margem", 35.0);
  workbook.setNameValue("percentual_investimento", 0.0);
  workbook.setNameValue("percentual_taxa_contratual", 0.0);
  workbook.setNameValue("percentual_prazo_pagto", 1.5);
  workbook.setNameValue("percentual_imposto", 18.0);
  workbook.setNameValue("preco_base", basePrice);
  workbook.setNameValue("frete_kg", 0.8);
  workbook.setNameValue("frete_tonelada", 0.0);
  workbook.setNameValue("quilometragem", 0.0);
  workbook.setNameValue("permite_desconto", 1.0);
  workbook.setNameValue("venda_liberada", 1.0);
  workbook.setNameValue("sob_consulta", 0.0);
  workbook.setNameValue("permite_alterar_preco", 1.0);
  workbook.setNameValue("forma_apuracao", 0.0);
  workbook.setNameFormula("valor", formulaText);
  for (int pass = 0; pass < 11; ++pass) {
    if (forceEvaluation) workbook.setNameValue("frete_tonelada", 0.0);
    workbook.recalculate();
  }
  benchmark::DoNotOptimize(workbook.readNameAsNumber("valor"));
}

void productCycle(benchmark::State& state, const char* formulaText, bool forceEvaluation) {
  formula::Workbook workbook(kBrazilian, formula::Language::Portuguese);
  double basePrice = 10.0;
  for (auto _ : state) {
    runCycle(workbook, formulaText, basePrice, forceEvaluation);
    basePrice += 0.01;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(productCycle, typical, kTypicalFormula, false);
BENCHMARK_CAPTURE(productCycle, conditional, kConditionalFormula, false);
BENCHMARK_CAPTURE(productCycle, typicalElevenEvaluations, kTypicalFormula, true);
BENCHMARK_CAPTURE(productCycle, conditionalElevenEvaluations, kConditionalFormula, true);

void parseOnly(benchmark::State& state) {
  formula::Workbook workbook(kBrazilian, formula::Language::Portuguese);
  formula::preparePriceSheet(workbook);
  for (auto _ : state) workbook.setNameFormula("valor", kTypicalFormula);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(parseOnly);

void evaluateOnly(benchmark::State& state) {
  formula::Workbook workbook(kBrazilian, formula::Language::Portuguese);
  runCycle(workbook, kTypicalFormula, 10.0);
  for (auto _ : state) {
    workbook.setNameValue("frete_tonelada", 0.0);
    workbook.recalculate();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(evaluateOnly);

}  // namespace
