// The cascade preview against the pass it predicts: on a generated database
// the preview is taken, nothing may have been written, then the same rows
// are applied and what the pass committed (read through a second
// connection) must be, table by table and product by product, what the
// preview said. Smaller cases cover the guardrail, the order of the
// products and a formula the engine cannot take.
#include "pricing/cascade_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "formula/workbook.h"
#include "oracompat/number_text.h"
#include "pricing/cascade_preview_explanation.h"
#include "pricing/cascade_preview_rows.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_application.h"
#include "pricing/price_formula_loading.h"
#include "pricing/worksheet_fields.h"
#include "session/scripted_user_interface.h"
#include "support/worksheet_rows.h"
#include "support/write_database.h"

namespace {

using namespace pricing::fields;
using pricing::PreviewAction;
using pricing::testing::kChildOne;
using pricing::testing::kChildTwo;
using pricing::testing::kReferenceTable;
using pricing::testing::RowValues;
using pricing::testing::WriteDatabase;

constexpr double kChildThree = 810005;
constexpr int kProducts = 40;

// Truncates toward zero and prints an id as integer text for SQL and failure messages, e.g.
// 810005.0 becomes "810005".
std::string key(double value) { return std::to_string(static_cast<long long>(value)); }

// Gives every record index 0..recordCount-1, ticked or not, so the callee decides which rows
// count. The generated worksheet leaves rows unticked on purpose.
std::vector<int> allRecords(const dataaccess::DataSet& table) {
  std::vector<int> records(static_cast<std::size_t>(table.recordCount()));
  std::iota(records.begin(), records.end(), 0);
  return records;
}

// product -> price of a table, read through the second connection.
std::map<double, double> itemPrices(const WriteDatabase& database, double table) {
  // Duplicate products overwrite, so each product keeps the last price read.
  std::map<double, double> prices;
  std::istringstream rows(database.text("SELECT sequencial_produto || ' ' || preco FROM zepra_ven__item_preco "
                                        "WHERE sequencial_tabela_preco = " + key(table)));
  std::string entry;
  double product = 0;
  double price = 0;
  // The text arrives as "product price; product price". Reading the price stops at the ';', and
  // the extra read takes the separator token. The loop ends at the first pair that does not parse.
  while (rows >> product >> price) {
    prices[product] = price;
    rows >> entry;  // the "; " between rows
  }
  return prices;
}

// The second connection reads numbers as 15-digit text.
bool near(double left, double right) { return std::fabs(left - right) <= 1e-9 * std::max(1.0, std::fabs(right)); }

// Reports the first missing or differing product in ascending product order. Once every expected
// key is found in written, equal sizes can only mean written holds no extra products, so the size
// check comes last.
testing::AssertionResult samePrices(const std::map<double, double>& written, const std::map<double, double>& expected) {
  for (const auto& [product, price] : expected) {
    const auto found = written.find(product);
    if (found == written.end()) return testing::AssertionFailure() << "missing product " << key(product);
    if (!near(found->second, price)) {
      return testing::AssertionFailure() << "product " << key(product) << ": " << found->second << " written, "
                                         << price << " previewed";
    }
  }
  if (written.size() != expected.size()) return testing::AssertionFailure() << "products the preview did not expect";
  return testing::AssertionSuccess();
}

// Same shape as samePrices, for (situation, calculated) pairs. The situation must match exactly;
// the calculated price only within near().
testing::AssertionResult sameLines(const std::map<double, std::pair<int, double>>& written,
                                   const std::map<double, std::pair<int, double>>& expected) {
  for (const auto& [product, line] : expected) {
    const auto found = written.find(product);
    if (found == written.end()) return testing::AssertionFailure() << "no line for product " << key(product);
    if (found->second.first != line.first || !near(found->second.second, line.second)) {
      return testing::AssertionFailure() << "product " << key(product) << ": situation " << found->second.first
                                         << " calculated " << found->second.second << " written, situation "
                                         << line.first << " calculated " << line.second << " previewed";
    }
  }
  if (written.size() != expected.size()) return testing::AssertionFailure() << "lines the preview did not expect";
  return testing::AssertionSuccess();
}

// Holds a pass and a previewer over the same connection, each built with the same two settings
// closures, so both compute under the same conditions. The preview runs first and the pass then
// writes.
class CascadePreviewTest : public testing::Test {
 protected:
  // Members initialise in declaration order, not in the order of this list. m_pass reads
  // m_database, m_workbook and m_userInterface, so those members must stay declared above it.
  CascadePreviewTest()
      : m_format({'.', ',', "dd/mm/yyyy"}),
        m_workbook(pricing::makeFormulaWorkbook()),
        m_pass(m_database.connection(), *m_workbook, m_userInterface, {[] { return 8.0; }, [] { return ""; }}),
        m_previewer(m_database.connection(), {[] { return 8.0; }, [] { return ""; }}) {}

  // Writes the two insert/delete switches (0 or 1) into the parameters row of company 8. Both the
  // previewer and the pass see the new values.
  void switches(int insere, int exclui) {
    m_database.raw("UPDATE zepra_ven__parametros SET insere_produto_base = " + std::to_string(insere) +
                   ", exclui_produto_base = " + std::to_string(exclui) + " WHERE codigo_empresa = 8");
  }
  // Replaces the stored formula text of one table, addressed by its sequencial_tabela_preco.
  void formula(double table, const std::string& text) {
    m_database.raw("UPDATE zepra_ven__tabela_preco SET formula = '" + text + "' WHERE sequencial_tabela_preco = " +
                   key(table));
  }
  // Sends every worksheet row through selectedNewPrices. largest caps how many entries each
  // table's largestChanges keeps, as the magnitude test shows with 2.
  pricing::CascadePreview preview(dataaccess::MemTable& worksheet, std::size_t largest = 10) {
    return m_previewer.preview(kReferenceTable, pricing::selectedNewPrices(worksheet, allRecords(worksheet)),
                               largest);
  }
  // Marks the formula valid, names the reference table and base "CMP", then applies every row
  // through m_pass. Message boxes are collected in m_userInterface.
  void apply(dataaccess::MemTable& worksheet) {
    pricing::ApplyScreenValues screen;
    screen.vFormulaValida = true;
    screen.vSequencialTabelaPreco = kReferenceTable;
    screen.baseCalculoText = "CMP";
    pricing::applySelectedRows(m_database.connection(), worksheet, allRecords(worksheet), screen, m_pass,
                               m_userInterface);
  }
  // A text snapshot of every item price plus the row counts of adjustment lines and history. Two
  // equal snapshots around a preview show that it wrote none of them.
  std::string everything() const {
    return m_database.text("SELECT sequencial_item_preco, sequencial_tabela_preco, preco FROM zepra_ven__item_preco "
                           "ORDER BY 1") +
           m_database.text("SELECT count(*) FROM zepra_ven__ajuste_preco_item") +
           m_database.text("SELECT count(*) FROM zepra_ven__historico_precificacao");
  }

  // Declared first so the '.' decimal format is in force before any other member is built.
  dataaccess::ScopedFormatSettings m_format;
  WriteDatabase m_database;
  session::ScriptedUserInterface m_userInterface;
  std::unique_ptr<formula::Workbook> m_workbook;
  pricing::DependentTablePass m_pass;
  pricing::CascadePreviewer m_previewer;
};

// Products 821001.. with random items in the reference table (some priced
// 0, some missing) and in three dependent tables, a third one whose formula
// fails for base prices above 150; a worksheet that re-prices most
// reference items, brings unpriced ones in, and leaves one row unticked.
std::unique_ptr<dataaccess::MemTable> generate(const WriteDatabase& database, unsigned seed) {
  // Every draw comes from this one seeded stream, so the data is fixed for a given seed. The
  // tests' expectations rest on seeds 17 and 23: that inserts, deletions and the failure occur.
  // Adding, removing or reordering a draw changes all data after it.
  std::mt19937 random(seed);
  // Draws an integer in ten-thousandths, so prices carry four decimals. price(1, 200) gives
  // 10000..2000000 / 10000, i.e. 1.0000..200.0000.
  const auto price = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low * 10000, high * 10000)(random) / 10000.0;
  };
  // True with the given percent chance, e.g. chance(85) holds for draws 1..85 of 1..100.
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
  // Table 804 divides by zero whenever its base price exceeds 150, so the pass fails on it.
  // Worksheet prices reach 200, so some products do exceed 150.
  database.raw("INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, "
               "codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, sequencial_tabela_base, formula) "
               "VALUES (810005, 804, 'FILHA TRES', 8, 1, 'VE', 0, 810001, "
               "'IF(preco_base>150, 1/0, ROUND(preco_base*1.1, 2))')");
  // Rounds to three decimals, fewer than the four the generated prices carry.
  database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'ROUND(preco_base*1.37, 3)' "
               "WHERE sequencial_tabela_preco = 810002");
  std::vector<RowValues> rows;
  // Products 821001..821040 with product codes 881001..881040.
  for (int index = 1; index <= kProducts; ++index) {
    const double product = 821000 + index;
    database.raw("INSERT INTO zepra_ven__produto VALUES (" + key(product) + ", " + key(881000 + index) +
                 ", 1, 'GERADO', 'UN', 1, 1, 1)");
    // About 15% of products get no reference item. Of the rest, about 10% are stored at price 0.
    if (chance(85)) {
      const double item = 831000 + index;
      // chance(10) is always drawn first; price() is drawn only when it fails, which also shifts
      // later draws.
      const double stored = chance(10) ? 0 : price(1, 200);
      database.item(item, product, kReferenceTable, std::to_string(stored));
      // About 80% of reference items get a worksheet row, and 95% of those rows are ticked.
      // AJUSTADO gains 0.00003 beyond four decimals, e.g. 12.3456 becomes 12.34563. This makes
      // rounding to the stored precision matter (see the four-decimal rounding in the levels
      // test).
      if (chance(80)) {
        rows.push_back({{SEQUENCIAL_ITEM_PRECO, item},
                        {SELECIONA, chance(95) ? 1.0 : 0.0},
                        {CODIGO_PRODUTO, key(881000 + index)},
                        {BASE_CALCULO, price(1, 150)},
                        {AJUSTADO, price(1, 200) + 0.00003}});
      }
    }
    // Child item ids are the table id times 1000 plus the index, e.g. 810002 * 1000 + 7 =
    // 810002007. Each child holds a product with about 60% chance.
    for (double child : {kChildOne, kChildTwo, kChildThree}) {
      if (chance(60)) database.item(child * 1000 + index, product, child, std::to_string(price(1, 300)));
    }
  }
  return pricing::testing::makeWorksheet(rows);
}

// name becomes the test-name suffix. insere and exclui are passed to switches().
struct Switches {
  const char* name;
  int insere;
  int exclui;
};

class PreviewEqualsApply : public CascadePreviewTest, public testing::WithParamInterface<Switches> {};

// What the preview said of every table, against what the pass committed
// (read through the second connection); before: each table's prices as the
// pass found them. Returns the writes the preview counted.
struct WriteCounts {
  // Summed over all tables of a preview.
  int updates = 0;
  int inserts = 0;
  int deletions = 0;
};

// Rebuilds each table's expected prices by applying the preview's actions to the before state,
// then compares prices, adjustment lines and message boxes with what the pass stored. before is
// taken by non-const reference because operator[] inserts an empty map for a table never captured.
WriteCounts expectWrittenAsPreviewed(const WriteDatabase& database, const pricing::CascadePreview& result,
                                     std::map<double, std::map<double, double>>& before,
                                     const session::ScriptedUserInterface& boxes) {
  std::vector<std::string> expectedBoxes;
  WriteCounts counts;
  for (const pricing::DependentTablePreview& table : result.tables) {
    SCOPED_TRACE(table.numeroTabela);
    std::map<double, double> expected = before[table.sequencialTabelaPreco];
    std::map<double, std::pair<int, double>> expectedLines;
    std::map<double, double> expectedPrevious;  // the lines' PRECO_ANTERIOR
    std::array<int, 3> bySituation{};
    for (const pricing::PreviewProduct& product : table.products) {
      // Update and Insert set precoNovo, Delete removes the product, and any other action leaves
      // the before price.
      if (product.action == PreviewAction::Update || product.action == PreviewAction::Insert) {
        expected[product.sequencialProduto] = product.precoNovo;
      } else if (product.action == PreviewAction::Delete) {
        expected.erase(product.sequencialProduto);
      }
      // Only products with a situacao expect an adjustment line. situacao also indexes the
      // three-slot count, so it is taken as 0..2.
      if (product.situacao) {
        // Situation 1 lines are expected to store calculated price 0, and situation 2 lines
        // previous price 0.
        const double calculated = *product.situacao == 1 ? 0 : *product.precoCalculado;
        expectedLines[product.sequencialProduto] = {*product.situacao, calculated};
        expectedPrevious[product.sequencialProduto] = *product.situacao == 2 ? 0 : product.precoAnterior;
        ++bySituation[static_cast<std::size_t>(*product.situacao)];
      }
    }
    EXPECT_TRUE(samePrices(itemPrices(database, table.sequencialTabelaPreco), expected));
    std::map<double, double> writtenPrevious;
    std::istringstream previous(database.text(
        "SELECT l.sequencial_produto || ' ' || l.preco_anterior FROM zepra_ven__ajuste_preco_item l "
        "JOIN zepra_ven__ajuste_preco a ON a.id_ajuste_preco = l.id_ajuste_preco WHERE a.id_tabela_preco = " +
        key(table.sequencialTabelaPreco)));
    // Parsed like itemPrices: "product price" pairs split by a "; " token.
    for (double product = 0, price = 0; previous >> product >> price;) {
      writtenPrevious[product] = price;
      std::string separator;
      previous >> separator;
    }
    EXPECT_TRUE(samePrices(writtenPrevious, expectedPrevious)) << "previous prices of the adjustment lines";
    EXPECT_EQ(bySituation, table.linesBySituation);

    std::map<double, std::pair<int, double>> written;
    std::istringstream lines(database.text(
        "SELECT l.sequencial_produto || ' ' || l.situacao || ' ' || l.preco_calculado FROM zepra_ven__ajuste_preco_item l "
        "JOIN zepra_ven__ajuste_preco a ON a.id_ajuste_preco = l.id_ajuste_preco WHERE a.id_tabela_preco = " +
        key(table.sequencialTabelaPreco)));
    double product = 0;
    int situation = 0;
    double calculated = 0;
    std::string separator;
    while (lines >> product >> situation >> calculated) {
      written[product] = {situation, calculated};
      lines >> separator;
    }
    // The stored calculated price keeps four decimals, so the expectation is rounded the same way,
    // e.g. 1.23456 becomes 1.2346.
    for (auto& [item, line] : expectedLines) line.second = oracompat::roundDecimal(line.second, 4);
    EXPECT_TRUE(sameLines(written, expectedLines));

    if (table.failure) {
      expectedBoxes.push_back(
          pricing::productPriceFailureText(table.failure->codigoProduto, table.numeroTabela, table.failure->message));
    }
    if (table.cycle) expectedBoxes.push_back(pricing::textoTabelaEmCiclo(table.numeroTabela));
    counts.updates += table.updates;
    counts.inserts += table.inserts;
    counts.deletions += table.deletions;
  }
  EXPECT_EQ(boxes.texts(), expectedBoxes);
  return counts;
}

// Captures each child's prices and a full snapshot before anything runs. It then previews, checks
// that nothing changed, applies the same worksheet and compares the two.
TEST_P(PreviewEqualsApply, TableByTableAndProductByProduct) {
  switches(GetParam().insere, GetParam().exclui);
  auto worksheet = generate(m_database, 17);
  std::map<double, std::map<double, double>> before;
  for (double table : {kChildOne, kChildTwo, kChildThree}) before[table] = itemPrices(m_database, table);
  const std::string stored = everything();

  const pricing::CascadePreview result = preview(*worksheet);
  EXPECT_EQ(everything(), stored) << "the preview wrote";
  apply(*worksheet);

  // The default scope stops at the first level: 801, 802 and 804.
  ASSERT_EQ(result.tables.size(), 3u);
  const WriteCounts counts = expectWrittenAsPreviewed(m_database, result, before, m_userInterface);

  // The generated data reaches every kind of write the switches allow, and the failure.
  EXPECT_GT(counts.updates, 0);
  // Inserts appear exactly when insere is on, and deletions exactly when exclui is on. Seed 17 is
  // what makes the "on" side non-empty.
  EXPECT_EQ(counts.inserts > 0, GetParam().insere == 1);
  EXPECT_EQ(counts.deletions > 0, GetParam().exclui == 1);
  // Table 804's division by zero must stop it, and the products after the failing one count as
  // skipped.
  ASSERT_TRUE(result.tables[2].failure);
  EXPECT_GT(result.tables[2].skipped, 0);
}

// Runs each test with both switches off and both on, named "Off" and "On".
INSTANTIATE_TEST_SUITE_P(Switches, PreviewEqualsApply,
                         testing::Values(Switches{"Off", 0, 0}, Switches{"On", 1, 1}),
                         [](const testing::TestParamInfo<Switches>& info) { return std::string(info.param.name); });

// The generated database of the first proof with two levels more and a
// cycle: 803 (based on 801) and 806 (based on 802) on the second level, 807
// (based on 803) on the third, and the reference table itself based on 806,
// so that the pass reaches it again on the third level. 802 and 806 give
// prices with more decimals than the column keeps. Every new table has
// random items of its own.
constexpr double kGrandchildTwo = 810006;
// Table 807, on the third level.
constexpr double kGreatGrandchild = 810007;

// Calls generate first with the same seed, so the first-level data equals the first proof's. The
// extra levels use a separate stream (seed + 1) and leave that data unchanged.
std::unique_ptr<dataaccess::MemTable> generateLevels(const WriteDatabase& database, unsigned seed) {
  auto worksheet = generate(database, seed);
  database.raw("INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, "
               "codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, sequencial_tabela_base, formula) VALUES "
               "(810006, 806, 'NETA DOIS', 8, 1, 'VE', 0, 810003, 'preco_base*1.05'), "
               "(810007, 807, 'BISNETA', 8, 1, 'VE', 0, 810004, 'ROUND(preco_base+2.5, 2)')");
  // 803 gets a two-decimal rounding; 810003 (802) is then given an unrounded division by 3.
  database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'ROUND(preco_base*0.9, 2)' "
               "WHERE sequencial_tabela_preco = 810004");
  // More decimals than the price column keeps: the next level reads the stored price.
  database.raw("UPDATE zepra_ven__tabela_preco SET formula = 'preco_base/3' WHERE sequencial_tabela_preco = 810003");
  // Makes the reference table depend on 806, which closes the cycle: reference → 802 → 806 →
  // reference. It is reached again on the third level.
  database.raw("UPDATE zepra_ven__tabela_preco SET sequencial_tabela_base = 810006, "
               "formula = 'ROUND(preco_base/1.05, 4)' WHERE sequencial_tabela_preco = 810001");
  std::mt19937 random(seed + 1);
  const auto chance = [&](int percent) { return std::uniform_int_distribution<int>(1, 100)(random) <= percent; };
  for (int index = 1; index <= kProducts; ++index) {
    // About 60% of products get an item in each new table, at 1.0000..300.0000, with item ids
    // built as in generate.
    for (double table : {pricing::testing::kGrandchild, kGrandchildTwo, kGreatGrandchild}) {
      if (chance(60)) {
        const double price = std::uniform_int_distribution<int>(10000, 3000000)(random) / 10000.0;
        database.item(table * 1000 + index, 821000 + index, table, std::to_string(price));
      }
    }
  }
  return worksheet;
}

// Both the previewer and the pass are switched to all levels. If only one were, the order and
// table list compared below would differ.
TEST_P(PreviewEqualsApply, OnEveryLevelWithACycleBackToTheReferenceTable) {
  switches(GetParam().insere, GetParam().exclui);
  auto worksheet = generateLevels(m_database, 23);
  m_previewer.setCascadeScope(pricing::CascadeScope::AllLevels);
  m_pass.setCascadeScope(pricing::CascadeScope::AllLevels);
  // The reference table is listed because the pass reaches it again through the cycle.
  const std::vector<double> tables = {kChildOne,      kChildTwo,       kChildThree,     pricing::testing::kGrandchild,
                                      kGrandchildTwo, kReferenceTable, kGreatGrandchild};
  std::map<double, std::map<double, double>> before;
  for (double table : tables) before[table] = itemPrices(m_database, table);
  // The reference table is reached again after the apply stored the new prices.
  for (int record = 0; record < worksheet->recordCount(); ++record) {
    // Records are 1-based. Only ticked rows change the reference table.
    worksheet->setRecNo(record + 1);
    if (worksheet->fieldByName(SELECIONA).asFloat() != 1) continue;
    // Generated item ids are 831000 + index and products 821000 + index, so item 831007 minus
    // 10000 gives product 821007.
    const double product = worksheet->fieldByName(SEQUENCIAL_ITEM_PRECO).asFloat() - 10000;
    // The reference table is expected to hold the new price rounded to four decimals, e.g.
    // 12.34563 becomes 12.3456.
    before[kReferenceTable][product] = oracompat::roundDecimal(worksheet->fieldByName(AJUSTADO).asFloat(), 4);
  }
  const std::string stored = everything();

  const pricing::CascadePreview result = preview(*worksheet);
  EXPECT_EQ(everything(), stored) << "the preview wrote";
  apply(*worksheet);

  std::vector<std::string> order;
  for (const pricing::DependentTablePreview& table : result.tables) {
    order.push_back(table.numeroTabela + "/" + std::to_string(table.level) + (table.cycle ? "!" : ""));
  }
  // Entries read "number/level", with "!" marking a table reached again through the cycle. The
  // reference table (800) appears at level 3.
  EXPECT_EQ(order, (std::vector<std::string>{"801/1", "802/1", "804/1", "803/2", "806/2", "800/3!", "807/3"}));
  const WriteCounts counts = expectWrittenAsPreviewed(m_database, result, before, m_userInterface);
  // The adjustment headers, in id order, must name the tables in the preview's order.
  EXPECT_EQ(m_database.text("SELECT group_concat(id_tabela_preco, ' ') FROM "
                            "(SELECT id_tabela_preco FROM zepra_ven__ajuste_preco ORDER BY id_ajuste_preco)"),
            "810002 810003 810005 810004 810006 810001 810007")
      << "the pass priced in the preview's order";

  // Below the first level the bases changed by every kind of write the switches allow.
  int deepUpdates = 0;
  int deepInserts = 0;
  // Counts inserts into a table whose base did not list the product before the pass. The product
  // must therefore have come into the base through an insert one level up.
  int insertedTwice = 0;  // inserted below a table the pass inserted the product into
  for (const pricing::DependentTablePreview& table : result.tables) {
    if (table.level == 1) continue;
    deepUpdates += table.updates;
    deepInserts += table.inserts;
    for (const pricing::PreviewProduct& product : table.products) {
      // Looks up the base's state before the pass. For the reference table as base, this is the
      // state that already holds the newly applied prices.
      const bool baseLacksIt = !before[table.sequencialTabelaBase].contains(product.sequencialProduto);
      if (product.action == PreviewAction::Insert && baseLacksIt) {
        ++insertedTwice;
      }
    }
  }
  // Below the first level, updates must occur; inserts, deletions and double inserts occur exactly
  // when their switch is on.
  EXPECT_GT(deepUpdates, 0);
  EXPECT_EQ(deepInserts > 0, GetParam().insere == 1);
  EXPECT_EQ(insertedTwice > 0, GetParam().insere == 1);
  EXPECT_EQ(counts.deletions > 0, GetParam().exclui == 1);
}

// A product only the pass brings into the child reaches the grandchild,
// which lists no row before the pass: the preview builds its row from the
// grandchild's own columns (margin, freight, formula).
TEST_F(CascadePreviewTest, AProductInsertedOneLevelUpReachesATableThatListsNothingYet) {
  // Inserts on and deletions off, so the child gains the product and nothing is removed.
  switches(1, 0);
  // The grandchild's formula reads its own margin (10) and freight (0.5) columns.
  m_database.raw("UPDATE zepra_ven__tabela_preco SET percentual_margem = 10, frete_kg = 0.5, "
                 "formula = 'preco_base*(1+percentual_margem/100)+frete_kg' WHERE sequencial_tabela_preco = 810004");
  // The only item in the database: product 820001 at 10 in the reference table. No child table
  // holds the product, so the pass must insert it.
  m_database.item(830001, 820001, kReferenceTable, "10");
  auto worksheet = pricing::testing::makeWorksheet(
      {{{SEQUENCIAL_ITEM_PRECO, 830001.0}, {SELECIONA, 1.0}, {CODIGO_PRODUTO, std::string("880001")},
        {BASE_CALCULO, 5.0}, {AJUSTADO, 12.5}}});
  m_previewer.setCascadeScope(pricing::CascadeScope::AllLevels);
  m_pass.setCascadeScope(pricing::CascadeScope::AllLevels);

  const pricing::CascadePreview result = preview(*worksheet);
  apply(*worksheet);

  // At all levels with this data: the two first-level children and then 803 on level 2.
  ASSERT_EQ(result.tables.size(), 3u);
  const pricing::DependentTablePreview& grandchild = result.tables[2];
  EXPECT_EQ(grandchild.numeroTabela, "803");
  EXPECT_EQ(pricing::tableTitle(grandchild, result.scope), "Nível 2: Tabela 803");
  ASSERT_EQ(grandchild.products.size(), 1u);
  EXPECT_EQ(grandchild.products[0].action, PreviewAction::Insert);
  EXPECT_EQ(grandchild.products[0].codigoProduto, "880001");
  // Worked through: 12.5 * 2 = 25 in the child, then 25 * 1.1 + 0.5 = 28 in the grandchild.
  EXPECT_DOUBLE_EQ(grandchild.products[0].precoNovo, 28);  // (12.5 * 2) * 1.1 + 0.5
  EXPECT_EQ(itemPrices(m_database, pricing::testing::kGrandchild), (std::map<double, double>{{820001, 28}}));
  // The front text is streamed only when the check fails, that is when a box exists.
  EXPECT_TRUE(m_userInterface.shown.empty()) << m_userInterface.texts().front();
}

// A price is below its basis when it is under the base, or when it is zero or negative: 0 over 0
// and -1 over 0 both count. A price equal to the base, or 0.01 over 0, does not.
TEST(PriceBelowBasis, MarksNegativeMarginsAndZeroPrices) {
  struct Case {
    double ajustado;
    double base;
    bool below;
  };
  for (const Case& c : {Case{10, 8, false}, Case{8, 8, false}, Case{7.99, 8, true}, Case{0, 0, true},
                        Case{-1, 0, true}, Case{0.01, 0, false}}) {
    EXPECT_EQ(pricing::priceBelowBasis(c.ajustado, c.base), c.below) << c.ajustado << " over " << c.base;
  }
}

// The first tab with a minimum margin: each flagged price once, those below
// their basis first, each saying which marks it carries.
TEST(BelowMinimumMargin, ListsEachFlaggedPriceOnceBesideThoseBelowTheBasis) {
  // The fifth value is compared against the minimum of 15: -20 and 5 fall below it, while 15
  // itself does not.
  const std::vector<pricing::NewReferencePrice> prices{
      {1, 12, 10, "A", 20},   // fine
      {2, 8, 10, "B", -20},   // below its basis and below the minimum
      {3, 10.5, 10, "C", 5},  // below the minimum only
      {4, 11.5, 10, "D", 15}, // on the minimum
  };
  pricing::CascadePreview preview;
  for (const auto& price : prices) {
    // Only B (8 under 10) is below its basis.
    if (pricing::priceBelowBasis(price.ajustado, price.baseCalculo)) preview.belowBasis.push_back(price);
  }
  // With 15 as the minimum this flags B and C, giving the "(1)" and "(2)" in the title.
  pricing::markBelowMinimumMargin(preview, prices, 15);
  ASSERT_EQ(preview.belowMinimumMargin.size(), 2u);
  EXPECT_EQ(pricing::belowBasisOrMinimumTitle(preview), "Abaixo da Base (1) / da Margem Mínima (2)");
  // One row per flagged price. Column 5 marks below-basis and column 6 below-minimum, B first
  // because it is also below its basis.
  const session::GridExportModel rows = pricing::belowBasisOrMinimumRows(preview);
  ASSERT_EQ(rows.rows.size(), 2u);
  // Returns empty text for a cell that holds no string.
  const auto text = [&](std::size_t row, std::size_t column) {
    const auto* value = std::get_if<std::string>(&rows.rows[row].values[column]);
    return value == nullptr ? std::string() : *value;
  };
  EXPECT_EQ(text(0, 0), "B");
  EXPECT_EQ(text(0, 5), "Sim");
  EXPECT_EQ(text(0, 6), "Sim");
  EXPECT_EQ(text(1, 0), "C");
  EXPECT_EQ(text(1, 5), "");
  EXPECT_EQ(text(1, 6), "Sim");
}

// Reference 830001..830004 priced 10; the first child holds them at 20.
TEST_F(CascadePreviewTest, FlaggedPricesComeFirstAndLargestChangesAreByMagnitude) {
  // Four reference items at 10, each held at 20 by the first child. Only three of them are
  // re-priced.
  for (int index = 1; index <= 4; ++index) {
    m_database.item(830000 + index, 820000 + index, kReferenceTable, "10");
    m_database.item(840000 + index, 820000 + index, kChildOne, "20");
  }
  auto worksheet = pricing::testing::makeWorksheet({
      {{SEQUENCIAL_ITEM_PRECO, 830001.0}, {SELECIONA, 1.0}, {AJUSTADO, 11.0}, {BASE_CALCULO, 10.0}},
      {{SEQUENCIAL_ITEM_PRECO, 830002.0}, {SELECIONA, 1.0}, {AJUSTADO, 4.0}, {BASE_CALCULO, 10.0}},
      {{SEQUENCIAL_ITEM_PRECO, 830003.0}, {SELECIONA, 1.0}, {AJUSTADO, 13.0}, {BASE_CALCULO, 10.0}},
  });
  // largest = 2 keeps only the two largest changes.
  const pricing::CascadePreview result = preview(*worksheet, 2);

  ASSERT_EQ(result.belowBasis.size(), 1u);
  EXPECT_EQ(result.belowBasis[0].sequencialItemPreco, 830002);
  const pricing::DependentTablePreview& child = result.tables.at(0);
  std::vector<double> order;
  for (const pricing::PreviewProduct& product : child.products) order.push_back(product.sequencialProduto);
  // 820002, below its basis, comes first. The others follow, including 820004, which no row
  // touched.
  EXPECT_EQ(order, (std::vector<double>{820002, 820001, 820003, 820004}));
  // preco_base*2 from 20: 8 (-60 %), 22 (+10 %), 26 (+30 %), 20 (unchanged).
  ASSERT_EQ(child.largestChanges.size(), 2u);
  EXPECT_EQ(child.products[child.largestChanges[0]].sequencialProduto, 820002);
  EXPECT_EQ(child.products[child.largestChanges[1]].sequencialProduto, 820003);
  // (8 - 20) / 20 = -0.6.
  EXPECT_DOUBLE_EQ(*child.products[child.largestChanges[0]].relativeChange(), -0.6);
  EXPECT_EQ(child.updates, 4);
  // All four products, unchanged 820004 included, are updates with situation 0.
  EXPECT_EQ(child.linesBySituation, (std::array<int, 3>{4, 0, 0}));

  // The explanation evaluates the inputs the decision used: the new reference price as the base.
  const std::string explained = pricing::explainPreviewProduct(child, child.products[0]);
  // products[0] is 820002, so the explanation shows base 4 giving 4 * 2 = 8.
  for (const char* part : {"preco_base = 4", "preço: 8\n", "Atualização, novo preço 8"}) {
    EXPECT_NE(explained.find(part), std::string::npos) << part << " not in:\n" << explained;
  }
}

// The pass re-prices a cancelled table, one of another company and one not
// marked to follow its base all the same; the preview says which they are
// and totals what changes across the tables.
TEST_F(CascadePreviewTest, FlagsTheTablesThePassRepricesAllTheSame) {
  // 802 is cancelled; 802's sibling 810003 (802 in titles) moves to company 9 with a NULL follow
  // flag.
  m_database.raw("UPDATE zepra_ven__tabela_preco SET cancelado = 1 WHERE sequencial_tabela_preco = 810002;"
                 "UPDATE zepra_ven__tabela_preco SET codigo_empresa = 9, atualiza_conforme_tabela_base = NULL "
                 "WHERE sequencial_tabela_preco = 810003;");
  // Table 804 explicitly does not follow its base (0) and copies the base price as is.
  m_database.raw("INSERT INTO zepra_ven__tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, "
                 "codigo_empresa, id_tipo_tabela, tipo_preco, cancelado, sequencial_tabela_base, "
                 "atualiza_conforme_tabela_base, formula) VALUES (810005, 804, 'FILHA TRES', 8, 1, 'VE', 0, 810001, 0, "
                 "'preco_base')");
  // Two reference items at 10; the first child holds both at 20.
  for (int index = 1; index <= 2; ++index) {
    m_database.item(830000 + index, 820000 + index, kReferenceTable, "10");
    m_database.item(840000 + index, 820000 + index, kChildOne, "20");
  }
  // The second child holds only product 820001, at 11.
  m_database.item(850001, 820001, kChildTwo, "11");
  auto worksheet = pricing::testing::makeWorksheet({
      {{SEQUENCIAL_ITEM_PRECO, 830001.0}, {SELECIONA, 1.0}, {AJUSTADO, 12.0}, {BASE_CALCULO, 10.0}},
      {{SEQUENCIAL_ITEM_PRECO, 830002.0}, {SELECIONA, 1.0}, {AJUSTADO, 10.0}, {BASE_CALCULO, 10.0}},
  });
  const pricing::CascadePreview result = preview(*worksheet);

  struct Expected {
    double table;
    std::vector<std::string> flags;
    const char* title;
  };
  // Each flag and title is expected in this order. When several flags apply, they are joined by ",
  // ".
  const Expected expected[] = {
      {kChildOne, {"cancelada"}, "Tabela 801 (cancelada)"},
      {kChildTwo, {"outra empresa", "não acompanha a base"}, "Tabela 802 (outra empresa, não acompanha a base)"},
      {kChildThree, {"não acompanha a base"}, "Tabela 804 (não acompanha a base)"},
  };
  ASSERT_EQ(result.tables.size(), std::size(expected));
  for (std::size_t index = 0; index < std::size(expected); ++index) {
    const pricing::DependentTablePreview& table = result.tables[index];
    EXPECT_EQ(table.sequencialTabelaPreco, expected[index].table);
    EXPECT_EQ(pricing::tableFlags(table), expected[index].flags);
    EXPECT_EQ(pricing::tableTitle(table), expected[index].title);
    // rfind from position 0 returning 0 means the summary starts with "Tabela " and the first
    // flag.
    EXPECT_EQ(pricing::tableSummary(table).rfind("Tabela " + expected[index].flags.front(), 0), 0u)
        << pricing::tableSummary(table);
  }
  // 801 doubles both new prices (24 and 20, one unchanged), 802 adds one to
  // the first (13 from 11), 804 holds neither product: two prices change.
  EXPECT_EQ(pricing::previewTotals(result),
            "Em 3 tabelas filhas: 2 preços mudam, 0 itens incluídos, 0 itens excluídos. 3 delas estão canceladas, "
            "são de outra empresa ou não acompanham a base, e serão reprecificadas assim mesmo.");

  // The pass must store what the preview totalled, even for flagged tables.
  apply(*worksheet);
  // Items 840001, 840002 and 850001 in id order: 12 * 2 = 24, 10 * 2 = 20, and 12 + 1 = 13.
  EXPECT_EQ(m_database.text("SELECT preco FROM zepra_ven__item_preco WHERE sequencial_tabela_preco IN (810002, 810003) "
                            "ORDER BY sequencial_item_preco"),
            "24; 20; 13");
}

TEST_F(CascadePreviewTest, AFormulaTheEngineCannotTakeStopsItsTableAtTheFirstProduct) {
  // An unbalanced parenthesis: the formula engine rejects it for every product.
  formula(kChildOne, "preco_base*(");
  for (int index = 1; index <= 3; ++index) {
    m_database.item(830000 + index, 820000 + index, kReferenceTable, "10");
    m_database.item(840000 + index, 820000 + index, kChildOne, "20");
  }
  auto worksheet = pricing::testing::makeWorksheet(
      {{{SEQUENCIAL_ITEM_PRECO, 830001.0}, {SELECIONA, 1.0}, {AJUSTADO, 12.0}, {BASE_CALCULO, 10.0}}});
  const pricing::CascadePreview result = preview(*worksheet);

  const pricing::DependentTablePreview& child = result.tables.at(0);
  // The failure names the first product's code. The remaining two products are skipped, with no
  // updates and no lines.
  ASSERT_TRUE(child.failure);
  EXPECT_EQ(child.failure->codigoProduto, "880001");
  EXPECT_EQ(child.skipped, 2);
  EXPECT_EQ(child.updates, 0);
  EXPECT_EQ(child.linesBySituation, (std::array<int, 3>{0, 0, 0}));
  // The message is the engine's own, as the pass's first box shows it.
  apply(*worksheet);
  // The pass must show at least one box, and the first must be the preview's failure text.
  ASSERT_FALSE(m_userInterface.texts().empty());
  EXPECT_EQ(m_userInterface.texts().front(),
            pricing::productPriceFailureText("880001", child.numeroTabela, child.failure->message));
  // The other child is untouched by the failure.
  EXPECT_EQ(result.tables.at(1).failure, std::nullopt);
}

}  // namespace
