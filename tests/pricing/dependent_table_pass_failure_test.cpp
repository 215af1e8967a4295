// What the dependent-table pass leaves committed when one statement of one
// product fails: the table's earlier products complete, the failing product's
// statements before the failing one, nothing of its later products, and the
// next dependent table written in full. The expected state is built from a
// run without failure on a database of its own and the list of statements
// each product runs, product by product in the order the pass took them, so
// that any reading ahead or regrouping of round trips has to keep it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataaccess/format_settings.h"
#include "formula/workbook.h"
#include "oracompat/connection.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/price_formula_loading.h"
#include "session/scripted_user_interface.h"
#include "support/write_database.h"

namespace {

using pricing::testing::kChildOne;
using pricing::testing::kChildTwo;
using pricing::testing::kReferenceTable;
using pricing::testing::WriteDatabase;

// The statements a product of the first child runs, after its adjustment line.
enum class Write { None, Update, Insert, Deletion };

struct Product {
  double key;
  const char* code;
  Write write;
};

// The first child (preco_base*2) with both switches on: three updates, a
// product whose base price is 0 (its line only), two deletions and three
// insertions. The second child (preco_base+1) has no items: it inserts them.
const std::vector<Product> kProducts = {
    {820001, "880001", Write::Update}, {820002, "880002", Write::Update},   {820003, "880003", Write::Update},
    {820004, "880004", Write::None},   {820005, "880005", Write::Deletion}, {820006, "880006", Write::Deletion},
    {820007, "880007", Write::Insert}, {820008, "880008", Write::Insert},   {820009, "880009", Write::Insert},
};

void fill(const WriteDatabase& database) {
  database.raw("UPDATE zepra_ven__parametros SET insere_produto_base = 1, exclui_produto_base = 1, "
               "permite_desconto = 1, venda_liberada = 1 WHERE codigo_empresa = 8");
  database.item(830001, 820001, kReferenceTable, "10");
  database.item(830002, 820002, kReferenceTable, "4");
  database.item(830003, 820003, kReferenceTable, "2.5");
  database.item(830004, 820004, kReferenceTable, "0");
  database.item(830007, 820007, kReferenceTable, "3");
  database.item(830008, 820008, kReferenceTable, "6");
  database.item(830009, 820009, kReferenceTable, "1.5");
  database.raw("UPDATE zepra_ven__item_preco SET permite_desconto = 1, venda_liberada = 1, sob_consulta = 1 "
               "WHERE sequencial_tabela_preco = 810001");
  database.item(840001, 820001, kChildOne, "5");
  database.item(840002, 820002, kChildOne, "1");
  database.item(840003, 820003, kChildOne, "3");
  database.item(840004, 820004, kChildOne, "7");
  database.item(840005, 820005, kChildOne, "9");
  database.item(840006, 820006, kChildOne, "4");
}

std::string key(double value) { return std::to_string(static_cast<long long>(value)); }

// One product's item of a table (without its key, which a sequence gives) and
// its adjustment line (without the ids); empty when there is none.
struct ProductState {
  std::string item;
  std::string line;
  bool operator==(const ProductState&) const = default;
};

ProductState productState(const WriteDatabase& database, double table, double product) {
  return ProductState{
      database.text("SELECT preco, permite_desconto, venda_liberada, permite_alterar_preco, sob_consulta, "
                    "forma_apuracao, fator_apuracao FROM zepra_ven__item_preco WHERE sequencial_tabela_preco = " +
                    key(table) + " AND sequencial_produto = " + key(product)),
      database.text("SELECT l.situacao, l.preco_anterior, l.preco_base, l.preco_calculado "
                    "FROM zepra_ven__ajuste_preco_item l JOIN zepra_ven__ajuste_preco a "
                    "ON a.id_ajuste_preco = l.id_ajuste_preco WHERE a.id_tabela_preco = " +
                    key(table) + " AND l.sequencial_produto = " + key(product))};
}

std::string tableState(const WriteDatabase& database, double table) {
  return database.text("SELECT sequencial_produto, preco, permite_desconto, venda_liberada FROM zepra_ven__item_preco "
                       "WHERE sequencial_tabela_preco = " + key(table) + " ORDER BY 1") +
         " | " +
         database.text("SELECT l.sequencial_produto, l.situacao, l.preco_anterior, l.preco_base, l.preco_calculado "
                       "FROM zepra_ven__ajuste_preco_item l JOIN zepra_ven__ajuste_preco a "
                       "ON a.id_ajuste_preco = l.id_ajuste_preco WHERE a.id_tabela_preco = " +
                       key(table) + " ORDER BY 1") +
         " | records " + database.text("SELECT count(*) FROM zepra_ven__ajuste_preco WHERE id_tabela_preco = " + key(table));
}

// A pass on a fresh database, with an optional fault: the occurrence-th
// execution of a statement containing faultText fails.
struct PassRun {
  dataaccess::ScopedFormatSettings format{{'.', ',', "dd/mm/yyyy"}};
  WriteDatabase database;
  session::ScriptedUserInterface userInterface;
  std::unique_ptr<formula::Workbook> workbook = pricing::makeFormulaWorkbook();

  PassRun(const std::string& faultText, int occurrence,
          pricing::testing::WriteDriver driver = pricing::testing::WriteDriver::Embedded)
      : database(driver) {
    fill(database);
    if (!faultText.empty()) {
      database.embedded().injectFault(faultText, occurrence, oracompat::Error(20999, "ORA-20999: falha injetada"));
    }
    pricing::DependentTablePass pass(database.connection(), *workbook, userInterface,
                                     {[] { return 8.0; }, [] { return std::string(); }});
    pass.AtualizaTabelasFilhas(kReferenceTable);
  }
};

// What a run without failure left, and the order in which the pass took the first child's products.
struct CleanRun {
  std::map<double, ProductState> before;
  std::map<double, ProductState> after;
  std::vector<double> order;
  std::string childTwo;

  CleanRun() {
    {
      dataaccess::ScopedFormatSettings format{{'.', ',', "dd/mm/yyyy"}};
      WriteDatabase database;
      fill(database);
      for (const Product& product : kProducts) before[product.key] = productState(database, kChildOne, product.key);
    }
    PassRun run("", 0);
    EXPECT_TRUE(run.userInterface.shown.empty()) << run.userInterface.texts().front();
    for (const Product& product : kProducts) after[product.key] = productState(run.database, kChildOne, product.key);
    const std::string listed = run.database.text(
        "SELECT l.sequencial_produto FROM zepra_ven__ajuste_preco_item l JOIN zepra_ven__ajuste_preco a "
        "ON a.id_ajuste_preco = l.id_ajuste_preco WHERE a.id_tabela_preco = 810002 ORDER BY l.id_ajuste_preco_item");
    for (std::size_t start = 0; start < listed.size();) {
      const std::size_t end = std::min(listed.find("; ", start), listed.size());
      order.push_back(std::stod(listed.substr(start, end - start)));
      start = end + 2;
    }
    childTwo = tableState(run.database, kChildTwo);
  }
};

const CleanRun& cleanRun() {
  static const CleanRun run;
  return run;
}

const Product& productOf(double productKey) {
  return *std::find_if(kProducts.begin(), kProducts.end(), [&](const Product& product) { return product.key == productKey; });
}

struct FaultCase {
  const char* name;
  Write failing;  // None: the adjustment line fails
  int occurrence;  // of that kind of statement, counted over the first child in the pass's order
};

const char* faultText(Write failing) {
  switch (failing) {
    case Write::None:
      return "INTO ZEPRA_VEN.AJUSTE_PRECO_ITEM";
    case Write::Update:
      return "UPDATE /*PRG#7679*/ zepra_ven.item_preco";
    case Write::Insert:
      return "INSERT INTO /*PRG#7679*/  ZEPRA_VEN.ITEM_PRECO";
    case Write::Deletion:
      return "DELETE FROM ZEPRA_VEN.ITEM_PRECO";
  }
  return "";
}

class PassFailureState : public testing::TestWithParam<FaultCase> {};

TEST_P(PassFailureState, EarlierProductsAndTheFailingProductsCompletedStatementsStay) {
  const FaultCase& fault = GetParam();
  const CleanRun& clean = cleanRun();
  ASSERT_EQ(clean.order.size(), kProducts.size());

  // The product whose statement fails: the occurrence-th that runs one of that kind.
  std::size_t failingIndex = clean.order.size();
  int seen = 0;
  for (std::size_t index = 0; index < clean.order.size(); ++index) {
    const Write write = productOf(clean.order[index]).write;
    if ((fault.failing == Write::None || write == fault.failing) && ++seen == fault.occurrence) {
      failingIndex = index;
      break;
    }
  }
  ASSERT_LT(failingIndex, clean.order.size()) << "the fixture has too few products of that kind";

  PassRun run(faultText(fault.failing), fault.occurrence);

  const Product& failing = productOf(clean.order[failingIndex]);
  EXPECT_EQ(run.userInterface.texts(),
            std::vector<std::string>{std::string("Falha no preço do produto de código ") + failing.code +
                                     " da tabela 801 -> ORA-20999: falha injetada"});
  for (std::size_t index = 0; index < clean.order.size(); ++index) {
    const double product = clean.order[index];
    ProductState expected = clean.before.at(product);
    if (index < failingIndex) expected = clean.after.at(product);
    if (index == failingIndex && fault.failing != Write::None) expected.line = clean.after.at(product).line;
    EXPECT_EQ(productState(run.database, kChildOne, product), expected)
        << "product " << product << ", taken " << index + 1 << "th, failing " << failingIndex + 1 << "th";
  }
  EXPECT_EQ(tableState(run.database, kChildTwo), clean.childTwo);
  EXPECT_EQ(run.database.text("SELECT count(*) FROM zepra_ven__ajuste_preco WHERE id_tabela_preco = 810002"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    FailingStatement, PassFailureState,
    testing::Values(FaultCase{"FirstLine", Write::None, 1}, FaultCase{"FifthLine", Write::None, 5},
                    FaultCase{"LastLine", Write::None, 9}, FaultCase{"FirstUpdate", Write::Update, 1},
                    FaultCase{"ThirdUpdate", Write::Update, 3}, FaultCase{"FirstInsert", Write::Insert, 1},
                    FaultCase{"SecondInsert", Write::Insert, 2}, FaultCase{"FirstDeletion", Write::Deletion, 1},
                    FaultCase{"SecondDeletion", Write::Deletion, 2}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Through the Oracle driver, where every statement is a round trip, the pass
// leaves what it leaves on the embedded database.
TEST(PassOnTheOracleDriver, LeavesWhatThePassLeavesOnTheEmbeddedDatabase) {
  const CleanRun& clean = cleanRun();
  PassRun run("", 0, pricing::testing::WriteDriver::Oracle);
  EXPECT_TRUE(run.userInterface.shown.empty()) << run.userInterface.texts().front();
  for (const Product& product : kProducts) {
    EXPECT_EQ(productState(run.database, kChildOne, product.key), clean.after.at(product.key))
        << "product " << product.key;
  }
  EXPECT_EQ(tableState(run.database, kChildTwo), clean.childTwo);
}

}  // namespace
