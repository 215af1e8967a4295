// The price-write rules of one listed product, without a database: which
// adjustment line, which item write and which deletion each kind of list row
// gets, and the values they carry.
#include "pricing/price_write_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pricing::AdjustmentLine;
using pricing::CompanySwitches;
using pricing::CurrentItemFields;
using pricing::ItemDeletion;
using pricing::ListedProduct;
using pricing::PriceInsert;
using pricing::PriceUpdate;
using pricing::PriceWriteInputs;
using pricing::PriceWriteStep;

// WithoutBase sets naoTemBase, New sets novoProduto, and InBoth sets neither.
enum class Select { InBoth, WithoutBase, New };

// The keys are fixed (table 20, item 300, product 7), so inserts and updates can be checked
// against them.
ListedProduct listed(Select select, double precoBase, double preco) {
  ListedProduct row;
  row.sequencialTabelaPreco = 20;
  row.sequencialItemPreco = 300;
  row.sequencialProduto = 7;
  row.precoBase = precoBase;
  row.preco = preco;
  row.naoTemBase = select == Select::WithoutBase ? 1 : 0;
  row.novoProduto = select == Select::New ? 1 : 0;
  return row;
}

// One letter per step: L line, I insert, U update, D deletion, F failure;
// the line's situation and calculated price follow it.
std::string describe(const std::vector<PriceWriteStep>& steps) {
  std::string text;
  for (const PriceWriteStep& step : steps) {
    if (!text.empty()) text += " ";
    if (const auto* line = std::get_if<AdjustmentLine>(&step)) {
      char buffer[64];
      // %g prints 20 as "20" and 0 as "0", which keeps the expected strings short.
      std::snprintf(buffer, sizeof buffer, "L%g(%g<-%g)", line->situacao, line->precoCalculado, line->precoAnterior);
      text += buffer;
    } else if (std::holds_alternative<PriceInsert>(step)) {
      text += "I";
    } else if (std::holds_alternative<PriceUpdate>(step)) {
      text += "U";
    } else if (std::holds_alternative<ItemDeletion>(step)) {
      text += "D";
    } else {
      // Any other step, including a Failure, prints as F.
      text += "F";
    }
  }
  return text;
}

struct RuleCase {
  const char* name;
  Select select;
  double precoBase;
  double preco;
  double valor;
  bool insere;
  bool exclui;
  const char* steps;
};

class PriceWriteRules : public testing::TestWithParam<RuleCase> {};

TEST_P(PriceWriteRules, StepsFollowTheListSelectAndTheSwitches) {
  const RuleCase& rule = GetParam();
  PriceWriteInputs inputs;
  inputs.row = listed(rule.select, rule.precoBase, rule.preco);
  inputs.valor = rule.valor;
  // insere and exclui fill CompanySwitches in that order.
  inputs.switches = CompanySwitches{rule.insere, rule.exclui};
  inputs.campos = CurrentItemFields{};
  // The 5 lets the adjustment line be written; with 0 no line is written (see the test with 0
  // below).
  EXPECT_EQ(describe(pricing::decidePriceWrites(inputs, 5)), rule.steps);
}

// A row in both writes situation 0 with the calculated price, and updates only when base and
// formula value are both non-zero; the switches change nothing. Without a base, situation 1 with
// price 0, deleted only when the delete switch is on. A new row gets situation 2 and an insert
// only with the insert switch on and a non-zero value; otherwise situation 0 and no insert.
INSTANTIATE_TEST_SUITE_P(
    Rows, PriceWriteRules,
    testing::Values(
        RuleCase{"InBothUpdates", Select::InBoth, 10, 8, 20, false, false, "L0(20<-8) U"},
        RuleCase{"InBothSwitchesChangeNothing", Select::InBoth, 10, 8, 20, true, true, "L0(20<-8) U"},
        RuleCase{"InBothZeroBaseKeepsPrice", Select::InBoth, 0, 8, 1, false, false, "L0(1<-8)"},
        RuleCase{"InBothZeroPriceKeepsPrice", Select::InBoth, 10, 8, 0, false, false, "L0(0<-8)"},
        RuleCase{"WithoutBaseKept", Select::WithoutBase, 0, 8, 20, true, false, "L1(0<-8)"},
        RuleCase{"WithoutBaseDeleted", Select::WithoutBase, 0, 8, 20, false, true, "L1(0<-8) D"},
        RuleCase{"WithoutBaseDeletedWhateverThePrice", Select::WithoutBase, 0, 8, 0, false, true, "L1(0<-8) D"},
        RuleCase{"NewInserted", Select::New, 3, 0, 6, true, false, "L2(6<-0) I"},
        RuleCase{"NewNotInsertedWithoutSwitch", Select::New, 3, 0, 6, false, true, "L0(6<-0)"},
        RuleCase{"NewWithZeroPriceNotInserted", Select::New, 3, 0, 0, true, false, "L0(0<-0)"}),
    [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

// A string valor stands for a formula read that failed. A row in both needs the price for its
// line, so the failure is its only step.
TEST(PriceWriteDecision, AFailedReadStopsTheProductWhereItsPriceIsFirstNeeded) {
  PriceWriteInputs inputs;
  inputs.valor = std::string("#DIV/0!");
  inputs.switches = CompanySwitches{true, true};

  inputs.row = listed(Select::InBoth, 10, 8);
  EXPECT_EQ(describe(pricing::decidePriceWrites(inputs, 5)), "F");
  // The line of a product without a base price needs no price: it is written first.
  inputs.row = listed(Select::WithoutBase, 0, 8);
  EXPECT_EQ(describe(pricing::decidePriceWrites(inputs, 5)), "L1(0<-8) F");
  // The failure carries the formula's error text as its message.
  EXPECT_EQ(std::get<pricing::Failure>(pricing::decidePriceWrites(inputs, 5).back()).message, "#DIV/0!");
}

// With 0 as the second argument no line is written. A new row then gets nothing, while a row
// without a base still gets its deletion.
TEST(PriceWriteDecision, WithoutAnAdjustmentRecordOnlyTheDeletionIsLeft) {
  PriceWriteInputs inputs;
  inputs.valor = 20.0;
  inputs.switches = CompanySwitches{true, true};
  inputs.row = listed(Select::New, 3, 0);
  EXPECT_EQ(describe(pricing::decidePriceWrites(inputs, 0)), "");
  inputs.row = listed(Select::WithoutBase, 0, 8);
  EXPECT_EQ(describe(pricing::decidePriceWrites(inputs, 0)), "D");
}

struct DiscountCase {
  const char* tableType;
  const char* referenceType;
  double expected;
};

class NewItemDiscount : public testing::TestWithParam<DiscountCase> {};

// steps[1] is the insert after the line. The discount is kept only when the table type equals the
// reference type and is CO or UN; VE against VE, or an empty reference, gives 0.
TEST_P(NewItemDiscount, OnlyConsignmentAndUnitTablesOfTheReferenceTypeKeepIt) {
  PriceWriteInputs inputs;
  inputs.row = listed(Select::New, 3, 0);
  inputs.row.tipoPreco = GetParam().tableType;
  inputs.row.desconto = 2.5;
  inputs.tipoPrecoReferencia = GetParam().referenceType;
  inputs.valor = 6.0;
  inputs.switches.insereProdutoBase = true;
  const auto steps = pricing::decidePriceWrites(inputs, 5);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(std::get<PriceInsert>(steps[1]).desconto, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Types, NewItemDiscount,
                         testing::Values(DiscountCase{"CO", "CO", 2.5}, DiscountCase{"UN", "UN", 2.5},
                                         DiscountCase{"CO", "UN", 0}, DiscountCase{"CO", "", 0},
                                         DiscountCase{"VE", "VE", 0}));

// The insert takes the formula value unrounded, leaves the missing payment condition missing, and
// copies the listed row's other values and table key.
TEST(PriceWriteDecision, NewItemCarriesTheBaseItemsValuesAndItsNulls) {
  PriceWriteInputs inputs;
  inputs.row = listed(Select::New, 3, 0);
  inputs.row.sequencialCondicaoPagamento.reset();
  inputs.row.vencimentoCusto = 45000.5;
  inputs.row.percentualMargem = 12;
  inputs.row.fatorApuracao = 1.5;
  inputs.valor = 6.123456789;
  inputs.switches.insereProdutoBase = true;
  const auto insert = std::get<PriceInsert>(pricing::decidePriceWrites(inputs, 5)[1]);
  EXPECT_EQ(insert.preco, 6.123456789);
  EXPECT_FALSE(insert.sequencialCondicaoPagamento.has_value());
  EXPECT_EQ(insert.vencimentoCusto, 45000.5);
  EXPECT_EQ(insert.percentualMargem, 12);
  EXPECT_EQ(insert.fatorApuracao, 1.5);
  EXPECT_EQ(insert.sequencialTabelaPreco, 20);
}

struct FlagCase {
  const char* name;
  pricing::CompanyParameters company;
  double listedFormaApuracao;
  PriceUpdate expected;
};

class UpdatedItemFlags : public testing::TestWithParam<FlagCase> {};

// Listed flags are all 1 (fator 9), current ones all 0 (fator 4).
TEST_P(UpdatedItemFlags, CompanyParametersChooseListedOrCurrentValues) {
  // The update case: a row in both with a base and a non-zero value.
  PriceWriteInputs inputs;
  inputs.row = listed(Select::InBoth, 10, 8);
  inputs.row.permiteDesconto = inputs.row.vendaLiberada = inputs.row.permiteAlterarPreco = inputs.row.sobConsulta = 1;
  inputs.row.formaApuracao = GetParam().listedFormaApuracao;
  inputs.row.fatorApuracao = 9;
  inputs.parametros = GetParam().company;
  inputs.campos = CurrentItemFields{0, 0, 0, 0, 0, 4};
  inputs.valor = 20.0;
  // Current fields are needed here, because this row gets an update.
  ASSERT_TRUE(pricing::needsCurrentFields(inputs));
  const auto update = std::get<PriceUpdate>(pricing::decidePriceWrites(inputs, 5)[1]);
  // Only the named fields are compared; the item key and the price are checked on their own.
  const PriceUpdate& expected = GetParam().expected;
  EXPECT_EQ(update.sequencialItemPreco, 300);
  EXPECT_EQ(update.preco, 20);
  EXPECT_EQ(update.permiteDesconto, expected.permiteDesconto);
  EXPECT_EQ(update.vendaLiberada, expected.vendaLiberada);
  EXPECT_EQ(update.permiteAlterarPreco, expected.permiteAlterarPreco);
  EXPECT_EQ(update.sobConsulta, expected.sobConsulta);
  EXPECT_EQ(update.formaApuracao, expected.formaApuracao);
  EXPECT_EQ(update.fatorApuracao, expected.fatorApuracao);
  EXPECT_EQ(update.formaApuracaoVolumeVendido, expected.formaApuracaoVolumeVendido);
}

// A parameter of 2 counts as off: "OnlyExactlyOneCounts" expects the current values, as "AllOff"
// does. With all parameters on, the listed values come through, including formaApuracao 2 and
// fator 9.
INSTANTIATE_TEST_SUITE_P(
    Parameters, UpdatedItemFlags,
    testing::Values(FlagCase{"AllOff", {0, 0, 0, 0, 0}, 1, {0, 0, 0, 0, 0, 0, 0, 4, 0}},
                    FlagCase{"AllOn", {1, 1, 1, 1, 1}, 2, {0, 0, 1, 1, 1, 1, 2, 9, 1}},
                    FlagCase{"ApuracaoOutOfRange", {0, 0, 0, 0, 1}, 3, {0, 0, 0, 0, 0, 0, 0, 4, 1}},
                    FlagCase{"OnlyExactlyOneCounts", {2, 2, 2, 2, 2}, 1, {0, 0, 0, 0, 0, 0, 0, 4, 2}}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

// False in each case that gets no update: a zero value, a failed read, a new row, and a zero base.
TEST(PriceWriteDecision, CurrentFieldsAreNeededOnlyForAnUpdate) {
  PriceWriteInputs inputs;
  inputs.row = listed(Select::InBoth, 10, 8);
  inputs.valor = 0.0;
  EXPECT_FALSE(pricing::needsCurrentFields(inputs));
  inputs.valor = std::string("#VALOR!");
  EXPECT_FALSE(pricing::needsCurrentFields(inputs));
  inputs.valor = 3.0;
  inputs.row = listed(Select::New, 3, 0);
  EXPECT_FALSE(pricing::needsCurrentFields(inputs));
  inputs.row = listed(Select::InBoth, 0, 8);
  EXPECT_FALSE(pricing::needsCurrentFields(inputs));
}

}  // namespace
