// Adjusted prices brought back from a sheet: the header chosen by its text,
// the cells read as analysts type them, each kind of refused line, and the
// matched worksheet rows set and ticked through the post rule.
#include "pricing/adjusted_price_import.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "dataaccess/data_set.h"
#include "pricing/margin_rules.h"
#include "pricing/worksheet_fields.h"
#include "support/worksheet_rows.h"

namespace pricing {
namespace {

using spreadsheet::CellValue;
using spreadsheet::SheetTable;
using testing::column;
using testing::valueByKey;

// Wrapping the literal in std::string makes the cell hold its text alternative.
CellValue text(const char* value) { return std::string(value); }
// A value-initialized cell, used wherever a sheet cell is blank.
const CellValue kEmpty{};

struct NumberCase {
  CellValue cell;
  std::optional<double> expected;
};

TEST(PriceNumberTest, ReadsNumbersAsAnalystsTypeThem) {
  // The cases fix what priceNumber must return. A comma or a dot may be the decimal mark, and the
  // other mark groups thousands. Surrounding spaces are trimmed, and a lone "1.234" reads as a
  // decimal. Groups that do not fit one convention, letters, a currency prefix, a plus sign, an
  // exponent, an empty text, a blank cell and infinity all give no number.
  const std::vector<NumberCase> cases = {
      {12.5, 12.5},           {text("12.5"), 12.5},          {text("12,5"), 12.5},
      {text(" 1.234,56 "), 1234.56}, {text("1,234.56"), 1234.56}, {text("1.234.567,8"), 1234567.8},
      {text("1.234"), 1.234},  {text("-5"), -5.0},            {text("\xC2\xA0" "7,25"), 7.25},
      {text("12.34,5"), std::nullopt}, {text("12,5,0"), std::nullopt}, {text("1,23.4,5"), std::nullopt},
      {text("abc"), std::nullopt},     {text(""), std::nullopt},       {text("R$ 10"), std::nullopt},
      {text("+5"), std::nullopt},      {text("1e3"), std::nullopt},    {kEmpty, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
  };
  for (const NumberCase& number : cases) {
    // A failing text case is labelled with its text. A numeric cell is only labelled "a number".
    SCOPED_TRACE(std::holds_alternative<std::string>(number.cell) ? std::get<std::string>(number.cell) : "a number");
    EXPECT_EQ(priceNumber(number.cell), number.expected);
  }
}

// The export's own layout: a band row, the captions, a group row, data.
SheetTable exportLike() {
  return {{{1, {text("Produto"), kEmpty, text("Preço")}},
           {2, {text("Código"), text("Descrição"), text("Ajustado")}},
           {3, {text("Família : BEBIDAS (12)")}},
           {4, {1.0, text("Guaraná"), 12.5}},
           {5, {text("0002"), text("Água"), text("7,25")}}}};
}

TEST(ReadPriceSheetTest, FindsTheCaptionsUnderTheBandsAndPassesGroupRowsOver) {
  const PriceSheet sheet = readPriceSheet(exportLike());
  EXPECT_EQ(sheet.key, PriceSheetKey::Product);
  EXPECT_EQ(sheet.headerLine, 2);
  ASSERT_EQ(sheet.prices.size(), 2u);
  EXPECT_EQ(sheet.prices[0].line, 4);
  EXPECT_EQ(sheet.prices[0].key, 1);
  EXPECT_EQ(sheet.prices[0].price, 12.5);
  EXPECT_EQ(sheet.prices[1].key, 2) << "a code typed as text, leading zeros and all";
  EXPECT_EQ(sheet.prices[1].price, 7.25);
  EXPECT_TRUE(sheet.keyNotACode.empty()) << "the group row has no price";
}

TEST(ReadPriceSheetTest, SortsEveryRefusedLineIntoItsKind) {
  const SheetTable table{{{1, {text("SEQUENCIAL_ITEM_PRECO"), text("Código"), text("preço ajustado")}},
                          {2, {1001.0, 1.0, 10.0}},
                          {3, {1002.0, 2.0, text("dez")}},
                          {4, {1003.0, 3.0, 0.0}},
                          {5, {1004.0, 4.0, -1.0}},
                          {6, {text("ABC"), 5.0, 5.0}},
                          {7, {1006.0, 6.0}},
                          {8, {1007.0, 7.0, 8.0}},
                          {9, {1007.0, 7.0, 9.0}},
                          {10, {1.5, 8.0, 9.0}},
                          {11, {1008.0, 8.0, 4.0}}}};
  const PriceSheet sheet = readPriceSheet(table);
  EXPECT_EQ(sheet.key, PriceSheetKey::Item) << "the item key wins over the product code";
  std::vector<int> priced;
  for (const auto& line : sheet.prices) priced.push_back(line.line);
  EXPECT_EQ(priced, (std::vector<int>{2, 11})) << "both lines of a repeated item are left out";
  EXPECT_EQ(sheet.notANumber, (std::vector<int>{3, 7}));
  EXPECT_EQ(sheet.notAboveZero, (std::vector<int>{4, 5}));
  EXPECT_EQ(sheet.keyNotACode, (std::vector<int>{6, 10}));
  ASSERT_EQ(sheet.duplicates.size(), 1u);
  EXPECT_EQ(sheet.duplicates[0].key, 1007);
  EXPECT_EQ(sheet.duplicates[0].earlierLine, 8);
  EXPECT_EQ(sheet.duplicates[0].line, 9);
}

TEST(ReadPriceSheetTest, RefusesASheetWithoutKeyAndPriceHeaders) {
  // These are an empty table, captions with no key column, and captions with no price column.
  const std::vector<SheetTable> tables = {
      {},
      {{{1, {text("Descrição"), text("Ajustado")}}, {2, {text("x"), 1.0}}}},
      {{{1, {text("Código"), text("Descrição")}}, {2, {1.0, text("x")}}}},
  };
  for (const SheetTable& table : tables) EXPECT_THROW(readPriceSheet(table), PriceSheetError);
}

// A worksheet of three products whose before-post event runs the margin
// rules as the screen wires them.
class PriceImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Three products, each with a calculation basis of 10, so the adjusted margins below can be
    // worked out by hand.
    worksheet = testing::makeWorksheet({{{fields::CODIGO_PRODUTO, 1.0}, {fields::BASE_CALCULO, 10.0}},
                                        {{fields::CODIGO_PRODUTO, 2.0}, {fields::BASE_CALCULO, 10.0}},
                                        {{fields::CODIGO_PRODUTO, 3.0}, {fields::BASE_CALCULO, 10.0}}});
    // Every post of the worksheet goes through MemPlanilhaBeforePost, so an imported price reaches
    // the margins as a typed edit would.
    worksheet->setBeforePost([this](dataaccess::DataSet& table) { margins.MemPlanilhaBeforePost(table, 1); });
  }

  std::unique_ptr<dataaccess::MemTable> worksheet;
  WorksheetMargins margins;
};

TEST_F(PriceImportTest, SetsAndTicksMatchedRowsThroughThePostRule) {
  SheetTable table = exportLike();
  table.rows.push_back({6, {9.0, text("Não carregado"), 3.0}});
  const std::vector<double> marksBefore = column(*worksheet, fields::SELECIONA);
  // The cursor is parked on record 3 so the end of the test can check that the import puts it back
  // there.
  worksheet->setRecNo(3);
  const PriceImport import = matchPriceSheet(*worksheet, readPriceSheet(table));
  EXPECT_EQ(import.unmatchedLines, std::vector<int>{6});
  applyPriceImport(*worksheet, margins, import);

  EXPECT_EQ(column(*worksheet, fields::AJUSTADO)[0], 12.5);
  EXPECT_EQ(column(*worksheet, fields::AJUSTADO)[1], 7.25);
  // Product 3 is not in the sheet, so it keeps whatever mark it had.
  EXPECT_EQ(column(*worksheet, fields::SELECIONA), (std::vector<double>{1, 1, marksBefore[2]}));
  // The post rule ran: the adjusted margin follows the imported price.
  EXPECT_EQ(column(*worksheet, fields::MARGEM_AJUSTADA)[0], 25);
  EXPECT_EQ(column(*worksheet, fields::MARGEM_AJUSTADA)[1], -27.5);
  EXPECT_TRUE(margins.Alteracao());
  EXPECT_EQ(worksheet->recNo(), 3);
}

TEST_F(PriceImportTest, AFailedPostKeepsTheEarlierRowsAndLeavesNoEditOpen) {
  // The post fails only on product 2. Product 1, posted before it, keeps its price, and the edit
  // of product 2 is dropped.
  worksheet->setBeforePost([](dataaccess::DataSet& table) {
    if (table.fieldByName(fields::CODIGO_PRODUTO).asFloat() == 2) throw std::runtime_error("falha ao gravar");
  });
  const double untouched = column(*worksheet, fields::AJUSTADO)[1];
  const PriceImport import = matchPriceSheet(*worksheet, readPriceSheet(exportLike()));
  EXPECT_THROW(applyPriceImport(*worksheet, margins, import), std::runtime_error);
  EXPECT_EQ(column(*worksheet, fields::AJUSTADO)[0], 12.5);
  EXPECT_EQ(column(*worksheet, fields::AJUSTADO)[1], untouched);
  // Even after the throw the table is back in browse state with its controls enabled again.
  EXPECT_EQ(worksheet->state(), dataaccess::DataSetState::Browse);
  EXPECT_FALSE(worksheet->controlsDisabled());
}

TEST_F(PriceImportTest, TheReportNamesEveryKindOfLine) {
  const SheetTable table{{{1, {text("Código"), text("Ajustado")}},
                          {2, {1.0, 5.0}},
                          {3, {9.0, 5.0}},
                          {4, {2.0, text("x")}},
                          {5, {3.0, 0.0}},
                          {6, {3.0, 4.0}}}};
  const std::string report = priceImportReport(matchPriceSheet(*worksheet, readPriceSheet(table)));
  EXPECT_EQ(report,
            "1 produto ajustado e marcado.\n"
            "Linhas sem produto na planilha: 3.\n"
            "Linhas com preço que não é um número: 4.\n"
            "Linhas com preço que não é maior que zero: 5.\n"
            "Produtos repetidos (nenhum dos preços foi usado):\n"
            "  3: linhas 5 e 6\n"
            "Nada foi gravado: os preços ajustados vão para a tabela com \"Aplicar Preços\".");
}

}  // namespace
}  // namespace pricing
