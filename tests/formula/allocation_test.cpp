// Once warmed up, the per-product cycle of the pricing screen allocates no
// memory: clearing the sheet, writing the inputs, parsing the formula into
// the cell's reused buffers, recalculating and reading. And what an
// evaluation does allocate grows with its result, not faster. Counted through
// the global allocation functions of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "formula/price_sheet.h"
#include "formula/workbook.h"

namespace {
std::atomic<long> allocationCount{0};
std::atomic<long> allocatedBytes{0};
}

// The replacements pair malloc with free; GCC cannot see that they are the
// replaced pair and warns where it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++allocationCount;
  allocatedBytes += static_cast<long>(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

void productCycle(formula::Workbook& workbook, const char* formulaText, double basePrice) {
  formula::preparePriceSheet(workbook);
  for (const formula::PriceSheetName& entry : formula::kPriceSheetNames) {
    if (entry.name != formula::kPriceResultName) workbook.setNameValue(entry.name, entry.row * 0.5);
  }
  workbook.setNameValue("preco_base", basePrice);
  workbook.setNameFormula("valor", formulaText);
  for (int pass = 0; pass < 11; ++pass) {
    workbook.setNameValue("frete_tonelada", 0.0);  // every recalculation evaluates
    workbook.recalculate();
  }
  workbook.readNameAsNumber("valor");
}

struct CycleCase {
  const char* name;
  const char* formula;
};

class AllocationTest : public testing::TestWithParam<CycleCase> {};

TEST_P(AllocationTest, WarmCycleAllocatesNothing) {
  const long atStart = allocationCount.load();
  formula::Workbook workbook({U',', U'.'}, formula::Language::Portuguese);
  ASSERT_GT(allocationCount.load(), atStart) << "allocations are not being counted";
  for (int product = 0; product < 3; ++product) productCycle(workbook, GetParam().formula, 10.0 + product);
  const long before = allocationCount.load();
  for (int product = 0; product < 100; ++product) productCycle(workbook, GetParam().formula, 20.0 + product);
  EXPECT_EQ(allocationCount.load() - before, 0) << GetParam().formula;
}

INSTANTIATE_TEST_SUITE_P(
    Formulas, AllocationTest,
    testing::Values(
        CycleCase{"arithmetic",
                  "ARRED(preco_base*(1+percentual_margem/100)/(1-(percentual_imposto+percentual_comissao)/100);2)"},
        CycleCase{"conditions", "SE(E(permite_desconto>0;venda_liberada=1);MÁXIMO(preco_base;1);SEERRO(1/0;0))"},
        CycleCase{"texts", "VALOR(CONCATENAR(ARRED(preco_base;0);\",\";NÚM.CARACT(\"abc\"))&\"5\")"},
        CycleCase{"ranges", "SOMA(B2:B11)+MÉDIA(B8:B9)+B1"}),
    [](const testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST(EvaluationMemory, ChainOfConcatenationsTakesMemoryInProportionToItsResult) {
  // 10,000 two-character texts joined one by one: a 20,000-character result.
  // Copying the running result at every step took the square of that.
  constexpr int parts = 10'000;
  std::string formulaText = "NÚM.CARACT(\"ab\"";
  for (int part = 1; part < parts; ++part) formulaText += "&\"ab\"";
  formulaText += ")";
  formula::Workbook workbook({U',', U'.'}, formula::Language::Portuguese);
  formula::preparePriceSheet(workbook);
  workbook.setNameFormula("valor", formulaText);
  const long before = allocatedBytes.load();
  workbook.recalculate();
  const long allocated = allocatedBytes.load() - before;
  EXPECT_EQ(workbook.readNameAsNumber("valor"), 2.0 * parts);
  EXPECT_LT(allocated, 40L * 2 * parts) << "bytes allocated to evaluate a " << 2 * parts << "-character result";
}

}  // namespace
