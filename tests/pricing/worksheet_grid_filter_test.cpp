// Column filters of the worksheet grid, without widgets: what each kind of
// filter keeps, numeric against textual comparison, and the text the filter
// bar shows.
#include "pricing/worksheet_grid_filter.h"

#include <gtest/gtest.h>

#include "dataaccess/format_settings.h"

namespace pricing {
namespace {

// Here ',' is the decimal separator and '.' the thousands separator, as the cases show: "1.000,5"
// reads as 1000.5, so 999 is less.
TEST(ColumnFilter, KeepsWhatItShould) {
  dataaccess::ScopedFormatSettings brazilian({',', '.', "dd/mm/yyyy"});
  struct Case {
    const char* name;
    ColumnFilter filter;
    std::string text;
    std::optional<double> number;
    bool kept;
  };
  // Where a number is given the comparison is numeric. As text, "10,000" would sort before "9". A
  // value list matches case-sensitively ("arroz" is not "ARROZ"), while an Equal condition ignores
  // case. An empty cell with no number is not greater than 0 but does differ from it.
  const std::vector<Case> cases{
      {"listed value", ColumnFilter::values({"ARROZ", "FEIJAO"}), "FEIJAO", std::nullopt, true},
      {"value not listed", ColumnFilter::values({"ARROZ"}), "arroz", std::nullopt, false},
      {"numbers compare as numbers", ColumnFilter::condition(FilterOperator::Greater, "9"), "10,000", 10.0, true},
      {"operand with separators", ColumnFilter::condition(FilterOperator::Less, "1.000,5"), "999,000", 999.0, true},
      {"equal number", ColumnFilter::condition(FilterOperator::Equal, "12,5"), "12,5000", 12.5, true},
      {"texts compare without case", ColumnFilter::condition(FilterOperator::Equal, "unid"), "UNID", std::nullopt, true},
      {"contains", ColumnFilter::condition(FilterOperator::Contains, "jão"), "FEIJÃO PRETO", std::nullopt, true},
      {"empty cell is not greater", ColumnFilter::condition(FilterOperator::Greater, "0"), "", std::nullopt, false},
      {"empty cell differs", ColumnFilter::condition(FilterOperator::NotEqual, "0"), "", std::nullopt, true},
      {"blank", ColumnFilter::condition(FilterOperator::IsBlank), "", std::nullopt, true},
      {"not blank", ColumnFilter::condition(FilterOperator::IsNotBlank), "", std::nullopt, false},
  };
  for (const Case& example : cases) {
    EXPECT_EQ(example.filter.accepts(example.text, example.number), example.kept) << example.name;
  }
}

// Listed values are sorted ("B", "A" reads 'A'; 'B'), a single value is shown as "=", a numeric
// operand is left unquoted and a text operand is quoted.
TEST(ColumnFilter, DescribesItselfForTheFilterBar) {
  EXPECT_EQ(ColumnFilter::values({"B", "A"}).describe("Família"), "[Família] em ('A'; 'B')");
  EXPECT_EQ(ColumnFilter::values({"A"}).describe("Família"), "[Família] = 'A'");
  EXPECT_EQ(ColumnFilter::condition(FilterOperator::GreaterOrEqual, "10").describe("Atual"), "[Atual] >= 10");
  EXPECT_EQ(ColumnFilter::condition(FilterOperator::Contains, "kg").describe("Unid."), "[Unid.] contém 'kg'");
  EXPECT_EQ(ColumnFilter::condition(FilterOperator::IsBlank).describe("Linha"), "[Linha] é vazio");
}

}  // namespace
}  // namespace pricing
