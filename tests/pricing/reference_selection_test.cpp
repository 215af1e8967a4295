// The warehouse and reference-table rules without widgets, against the
// development database: what leaving each field does (labels, company, key,
// formula mark, messages, focus), the two searches and their statements.
#include "pricing/reference_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "dataaccess/query.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

using testing::ScreenSession;

// Records what the selection writes and which field it focuses, so tests can read the fields back.
// Both labels start as kTextoNenhum, which lets a case tell whether the selection touched them.
class FakeControls : public ReferenceSelectionControls {
 public:
  std::string almoxarifado;
  std::string numeroTabela;
  std::string descAlmoxarifado = kTextoNenhum;
  std::string tabelaPreco = kTextoNenhum;
  // Empty until a focus call. After that it holds the last field focused, as "almoxarifado" or
  // "tabela".
  std::string focused;

  std::string almoxarifadoText() const override { return almoxarifado; }
  // Drops any fraction through long long, so 90.0 becomes "90".
  void setAlmoxarifadoValue(double value) override { almoxarifado = std::to_string(static_cast<long long>(value)); }
  void setAlmoxarifadoText(const std::string& text) override { almoxarifado = text; }
  std::string numeroTabelaText() const override { return numeroTabela; }
  void setNumeroTabelaText(const std::string& text) override { numeroTabela = text; }
  void setDescAlmoxarifado(const std::string& caption) override { descAlmoxarifado = caption; }
  std::string tabelaPrecoCaption() const override { return tabelaPreco; }
  void setTabelaPreco(const std::string& caption) override { tabelaPreco = caption; }
  void focusAlmoxarifado() override { focused = "almoxarifado"; }
  void focusNumeroTabela() override { focused = "tabela"; }
};

// Each test gets a fresh database session, a scripted user interface, fake controls and a
// ReferenceSelection built over them.
class ReferenceSelectionTest : public ::testing::Test {
 protected:
  // Members are built in declaration order. selection is declared last, so the controls,
  // connection and vectors it takes are already alive when it is built.
  ReferenceSelectionTest()
      : selection(controls, database.connection(), [this](const std::string& statement) {
          // Every search statement the selection asks for is logged, so a test can check which
          // search ran and with what statement.
          searches.push_back(statement);
          // searchAnswer is read at the moment of the search, so a test sets it just before the
          // click. An empty optional plays a cancelled dialog.
          std::optional<double> answer = searchAnswer;
          return answer;
        }) {}

  // The warehouse field left with a code, as the user would.
  void leaveWarehouse(const std::string& text) {
    // Typing the text and then calling the exit handler is the order the user's focus change
    // produces.
    controls.almoxarifado = text;
    selection.edtAlmoxarifadoExit();
  }
  void leaveTable(const std::string& text) {
    controls.numeroTabela = text;
    selection.edtNumeroTabelaExit();
  }

  ScreenSession database;
  session::ScopedScriptedUserInterface ui;
  FakeControls controls;
  std::vector<std::string> searches;
  std::optional<double> searchAnswer;
  // Must stay the last member, because it holds references to the members above it.
  ReferenceSelection selection;
};

// One warehouse exit: the text typed, then the label, company, messages and focus expected
// afterwards.
struct WarehouseCase {
  const char* label;
  std::string text;
  std::string description;
  double company;
  std::vector<std::string> messages;
  std::string focused;
};

class WarehouseExit : public ReferenceSelectionTest, public ::testing::WithParamInterface<WarehouseCase> {};

// The case starts from warehouse 90 of company 9, so it can show which entries keep that company.
// Empty and "0" keep 9, while the unknown 77 drops it to 0.
TEST_P(WarehouseExit, SetsLabelCompanyAndFocus) {
  const WarehouseCase& expected = GetParam();
  leaveWarehouse("90");
  ASSERT_EQ(selection.vEmpresaAlmoxarifado(), 9);
  leaveWarehouse(expected.text);
  EXPECT_EQ(controls.descAlmoxarifado, expected.description);
  EXPECT_EQ(selection.vEmpresaAlmoxarifado(), expected.company);
  EXPECT_EQ(ui.texts(), expected.messages);
  EXPECT_EQ(controls.focused, expected.focused);
}

// The label names each instance, so a failure reads as WarehouseExit/Cases/Unknown and not as an
// index.
INSTANTIATE_TEST_SUITE_P(
    Cases, WarehouseExit,
    ::testing::Values(
        WarehouseCase{"OwnCompany", "90", "Depósito Fixture", 9, {}, ""},
        WarehouseCase{"OtherCompanysWarehouseIsAccepted", "3", "Câmara Fria", 2, {}, ""},
        WarehouseCase{"InactiveTypedByHandIsAccepted", "91", "Fixture Inativo", 9, {}, ""},
        WarehouseCase{"Unknown", "77", "", 0, {kTextoAlmoxarifadoNaoEncontrado}, "almoxarifado"},
        WarehouseCase{"EmptyKeepsTheCompany", "", kTextoNenhum, 9, {}, ""},
        WarehouseCase{"ZeroKeepsTheCompany", "0", kTextoNenhum, 9, {}, ""}),
    [](const ::testing::TestParamInfo<WarehouseCase>& info) { return std::string(info.param.label); });

// One table exit. The selection can rewrite the field, which is why shownText is separate from
// text.
struct TableCase {
  const char* label;
  std::string text;
  std::string shownText;  // the field afterwards
  std::string description;
  double key;
  bool valid;
  std::vector<std::string> messages;
  std::string focused;
};

class TableExit : public ReferenceSelectionTest, public ::testing::WithParamInterface<TableCase> {};

// Table 900 (key 930001) is accepted first and the focus cleared. A case that resets the key or
// moves the focus can only have done so itself.
TEST_P(TableExit, AcceptsOrRefusesTheTable) {
  const TableCase& expected = GetParam();
  leaveWarehouse("90");
  leaveTable("900");
  ASSERT_EQ(selection.vSequencialTabelaPreco(), 930001);
  controls.focused.clear();
  leaveTable(expected.text);
  EXPECT_EQ(controls.numeroTabela, expected.shownText);
  EXPECT_EQ(controls.tabelaPreco, expected.description);
  EXPECT_EQ(selection.vSequencialTabelaPreco(), expected.key);
  EXPECT_EQ(selection.vFormulaValida(), expected.valid);
  EXPECT_EQ(ui.texts(), expected.messages);
  EXPECT_EQ(controls.focused, expected.focused);
}

// An empty field is rewritten to "0". A refused table resets the key to 0 and clears the label.
// The formula error message quotes the table's number and description.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableExit,
    ::testing::Values(
        TableCase{"Valid", "900", "900", "TABELA FIXTURE", 930001, true, {}, ""},
        TableCase{"NullMarkCountsAsValid", "902", "902", "TABELA SEM MARCA", 930003, true, {}, ""},
        TableCase{"CancelledIsFoundToo", "904", "904", "TABELA CANCELADA", 930005, true, {}, ""},
        TableCase{"InvalidFormulas",
                  "901",
                  "901",
                  "",
                  0,
                  false,
                  {"A tabela selecionada contém erros nas fórmulas.\nVerifique as fórmulas da Tabela \"901 - TABELA "
                   "COM ERRO\"."},
                  "tabela"},
        TableCase{"OnlyInAnotherCompany", "905", "905", "", 0, false, {kTextoTabelaNaoLocalizada}, "tabela"},
        TableCase{"Unknown", "12345", "12345", "", 0, false, {kTextoTabelaNaoLocalizada}, "tabela"},
        TableCase{"Zero", "0", "0", kTextoNenhum, 0, false, {}, ""},
        TableCase{"Empty", "", "0", kTextoNenhum, 0, false, {}, ""}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.label); });

// The two not-found messages differ. The warehouse one is Information with the screen's title,
// while the table one is a Warning titled " Atenção ".
TEST_F(ReferenceSelectionTest, NotFoundMessagesCarryTheirOwnTitles) {
  leaveWarehouse("77");
  leaveWarehouse("90");
  leaveTable("12345");
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].title, "Precificação Produtos");
  EXPECT_EQ(ui.shown[0].icon, session::MessageIcon::Information);
  EXPECT_EQ(ui.shown[1].title, " Atenção ");
  EXPECT_EQ(ui.shown[1].icon, session::MessageIcon::Warning);
}

// Accepting a table opens Q_TabelaPreco. It is empty for 900, which follows no table. For 903 it
// holds one row whose base-table description is formatted as "number - description".
TEST_F(ReferenceSelectionTest, AcceptedTableOpensItsBaseTableRow) {
  leaveWarehouse("90");
  leaveTable("900");
  ASSERT_TRUE(selection.Q_TabelaPreco().active());
  EXPECT_TRUE(selection.Q_TabelaPreco().isEmpty()) << "table 900 follows no other table";

  leaveTable("903");
  dataaccess::Query& tabelaPreco = selection.Q_TabelaPreco();
  ASSERT_EQ(tabelaPreco.recordCount(), 1);
  EXPECT_EQ(tabelaPreco.fieldByName("SEQUENCIAL_TABELA_PRECO").asFloat(), 930004);
  EXPECT_EQ(tabelaPreco.fieldByName("DESC_TABELA_PRECO").asString(), "TABELA FILHA");
  EXPECT_EQ(tabelaPreco.fieldByName("DESC_TABELA_BASE").asString(), "900 - TABELA FIXTURE");
  EXPECT_EQ(tabelaPreco.fieldByName("TIPO_PRECO").asString(), "VE");
}

// With the warehouse emptied, the table exit stops at the warehouse check. It clears the table
// field and focuses the warehouse, and it leaves the earlier key 930001 in place.
TEST_F(ReferenceSelectionTest, TableWithoutWarehouseIsRefusedBeforeAnyCheck) {
  leaveWarehouse("90");
  leaveTable("900");
  controls.almoxarifado = "";
  leaveTable("901");
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoInformarAlmoxarifado});
  EXPECT_EQ(controls.numeroTabela, "");
  EXPECT_EQ(controls.focused, "almoxarifado");
  EXPECT_EQ(selection.vSequencialTabelaPreco(), 930001) << "the refusal ends before the key is reset";
}

// A table accepted for one company is forgotten when the warehouse's company
// changes, so that a load cannot run on another company's table.
TEST_F(ReferenceSelectionTest, AWarehouseOfAnotherCompanyForgetsTheAcceptedTable) {
  leaveWarehouse("90");
  leaveTable("900");
  // Warehouse 91 belongs to company 9 as well, so the accepted table survives.
  leaveWarehouse("91");
  EXPECT_EQ(selection.vSequencialTabelaPreco(), 930001) << "same company: kept";
  EXPECT_TRUE(selection.Q_TabelaPreco().active());

  // Warehouse 1 is in company 1. The key, the formula mark, the query and both table fields are
  // reset without any message.
  leaveWarehouse("1");
  EXPECT_EQ(selection.vEmpresaAlmoxarifado(), 1);
  EXPECT_EQ(selection.vSequencialTabelaPreco(), 0);
  EXPECT_FALSE(selection.vFormulaValida());
  EXPECT_FALSE(selection.Q_TabelaPreco().active());
  EXPECT_EQ(controls.numeroTabela, "0");
  EXPECT_EQ(controls.tabelaPreco, kTextoNenhum);
  EXPECT_TRUE(ui.texts().empty());
}

// An answered search writes the code into the field and runs the same check as leaving it. A
// cancelled one leaves both the field ("1") and the company (9) alone.
TEST_F(ReferenceSelectionTest, WarehouseSearchFillsTheFieldAndChecksIt) {
  searchAnswer = 90;
  selection.btnAlmoxarifadoClick();
  ASSERT_EQ(searches, std::vector<std::string>{ReferenceSelection::warehouseSearchStatement()});
  EXPECT_EQ(controls.almoxarifado, "90");
  EXPECT_EQ(controls.descAlmoxarifado, "Depósito Fixture");
  EXPECT_EQ(selection.vEmpresaAlmoxarifado(), 9);

  searchAnswer.reset();
  controls.almoxarifado = "1";
  selection.btnAlmoxarifadoClick();
  EXPECT_EQ(controls.almoxarifado, "1") << "a cancelled search changes nothing";
  EXPECT_EQ(selection.vEmpresaAlmoxarifado(), 9);
}

// Without a warehouse no search statement is asked for at all, and the table field is cleared.
TEST_F(ReferenceSelectionTest, TableSearchNeedsAWarehouseAndSearchesItsCompany) {
  controls.numeroTabela = "900";
  selection.btnPesquisaNumeroTabelaClick();
  EXPECT_TRUE(searches.empty());
  EXPECT_EQ(ui.texts(), std::vector<std::string>{kTextoInformarAlmoxarifado});
  EXPECT_EQ(controls.numeroTabela, "");
  EXPECT_EQ(controls.focused, "almoxarifado");

  leaveWarehouse("90");
  searchAnswer = 903;
  selection.btnPesquisaNumeroTabelaClick();
  ASSERT_EQ(searches.size(), 1u);
  // The statement is built for the warehouse's company, 9 here, so only that company's tables are
  // offered.
  EXPECT_EQ(searches[0], ReferenceSelection::priceTableSearchStatement(9));
  EXPECT_EQ(controls.focused, "tabela");
  EXPECT_EQ(controls.numeroTabela, "903");
  EXPECT_EQ(selection.vSequencialTabelaPreco(), 930004);
  EXPECT_EQ(controls.tabelaPreco, "TABELA FILHA");
}

// Column headings and values of a search statement as the dialog would run it.
std::vector<std::string> firstColumn(dataaccess::Connection& connection, const std::string& statement,
                                     std::vector<std::string>& headings) {
  // Runs a statement on the given connection and collects the headings and the first column of
  // every row, as strings.
  dataaccess::Query query(connection);
  query.sql().setText(statement);
  query.open();
  // The caller's vector is cleared first, so one vector can serve several calls.
  headings.clear();
  for (int index = 0; index < query.fieldCount(); ++index) headings.push_back(query.field(index).name());
  std::vector<std::string> values;
  for (query.first(); !query.eof(); query.next()) values.push_back(query.field(0).asString());
  return values;
}

TEST_F(ReferenceSelectionTest, SearchStatementsListActiveWarehousesAndTheCompanysOpenTables) {
  std::vector<std::string> headings;
  const std::vector<std::string> warehouses =
      firstColumn(database.connection(), ReferenceSelection::warehouseSearchStatement(), headings);
  EXPECT_EQ(headings, (std::vector<std::string>{"Código", "Descrição", "Empresa"}));
  // Inactive warehouses are missing from the list, every company's active ones are kept, and the
  // rows come ordered by code.
  EXPECT_EQ(warehouses, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "90"}))
      << "inactive 9 and 91 left out, every company listed, by code";

  const std::vector<std::string> tables =
      firstColumn(database.connection(), ReferenceSelection::priceTableSearchStatement(9), headings);
  EXPECT_EQ(headings, (std::vector<std::string>{"Número Tabela", "Descrição"}));
  // Table 904 is cancelled, so it is left out of the search even though the table exit accepts it.
  EXPECT_EQ(tables, (std::vector<std::string>{"900", "901", "902", "903"})) << "cancelled 904 left out";
}

// Empty or non-numeric text reads as 0 and surrounding spaces are ignored. isNonZeroInteger
// refuses 0, empty text and trailing characters.
TEST(FieldValues, NumbersAsTheFieldsReadThem) {
  EXPECT_EQ(numericFieldValue(""), 0);
  EXPECT_EQ(numericFieldValue(" 90 "), 90);
  EXPECT_EQ(numericFieldValue("abc"), 0);
  EXPECT_TRUE(isNonZeroInteger("90"));
  EXPECT_FALSE(isNonZeroInteger("0"));
  EXPECT_FALSE(isNonZeroInteger(""));
  EXPECT_FALSE(isNonZeroInteger("9x"));
}

}  // namespace
}  // namespace pricing
