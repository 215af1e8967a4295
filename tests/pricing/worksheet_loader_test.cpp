// The worksheet load without widgets: the checks in their order, the copy by
// field name through the table's posting, and the rows the worksheet
// statement gives for the hand-made company of the development database,
// each figure worked out from the fixture rows (pricing_screen_database.h).
#include "pricing/worksheet_loader.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <vector>

#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "pricing/worksheet_fields.h"
#include "pricing_screen_database.h"
#include "session/scripted_user_interface.h"

namespace pricing {
namespace {

// Tests the worksheet load without a screen, in three parts: validateLoad's refusals checked
// against a scripted user interface, copyWorksheetRows copying a source table into the worksheet
// by field name, and openWorksheetStatement run against the fixture database for company 9. Each
// CheckCase gives LoadInputs as warehouse text, table text, month count and whether the worksheet
// has changes, plus the scripted yes/no answers, the verdict expected and the exact texts shown.
// The WorksheetStatement fixture opens the statement, copies its rows into a MemTable laid out by
// defineWorksheetFields, and flattens each record into a map keyed by product code. It also
// records the order in which codes were visited.
struct CheckCase {
  const char* label;
  LoadInputs inputs;
  std::deque<bool> answers;
  LoadCheck expected;
  std::vector<std::string> shown;
};

// Parameterized over CheckCase, so the one test below runs once per case with its own scripted
// interface.
class LoadChecks : public ::testing::TestWithParam<CheckCase> {};

// Both the verdict and the full list of texts shown must match, so a case fails if it shows an
// extra message or asks a question it should not.
TEST_P(LoadChecks, RefuseInOrderWithTheirMessages) {
  const CheckCase& testCase = GetParam();
  session::ScriptedUserInterface ui;
  // Only the two changed-worksheet cases supply an answer, one for the single question about
  // clearing adjustments; every other case expects no question at all.
  ui.yesNoAnswers = testCase.answers;
  EXPECT_EQ(validateLoad(testCase.inputs, ui), testCase.expected);
  EXPECT_EQ(ui.texts(), testCase.shown);
}

// The cases fix the order of the checks. With everything missing, only the warehouse message
// appears, so the warehouse is checked first, then the table, then the month count, and only after
// all three pass the question about a changed worksheet. Text that is not a number and a
// blank-padded zero both get the warehouse refusal. The last argument names each instance by its
// label.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadChecks,
    ::testing::Values(
        CheckCase{"AllMissingNamesTheWarehouseFirst", {"", "", 0, true}, {}, LoadCheck::AlmoxarifadoNaoInformado,
                  {kTextoAlmoxarifadoNaoInformado}},
        CheckCase{"WarehouseNotANumber", {"abc", "900", 3, false}, {}, LoadCheck::AlmoxarifadoNaoInformado,
                  {kTextoAlmoxarifadoNaoInformado}},
        CheckCase{"WarehouseZero", {" 0 ", "900", 3, false}, {}, LoadCheck::AlmoxarifadoNaoInformado,
                  {kTextoAlmoxarifadoNaoInformado}},
        CheckCase{"TableMissing", {"90", "", 0, true}, {}, LoadCheck::TabelaNaoInformada, {kTextoTabelaNaoInformada}},
        CheckCase{"TableZero", {"90", "0", 3, false}, {}, LoadCheck::TabelaNaoInformada, {kTextoTabelaNaoInformada}},
        CheckCase{"MonthsZero", {"90", "900", 0, true}, {}, LoadCheck::MediaNaoInformada, {kTextoMediaNaoInformada}},
        CheckCase{"UnchangedWorksheetAsksNothing", {"90", "900", 3, false}, {}, LoadCheck::Proceed, {}},
        CheckCase{"ChangedWorksheetYes", {"90", "900", 3, true}, {true}, LoadCheck::Proceed, {kTextoLimparAjustes}},
        CheckCase{"ChangedWorksheetNo", {"90", "900", 3, true}, {false}, LoadCheck::Declined, {kTextoLimparAjustes}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.label); });

// Trailing non-digits make the whole text fail with ConversionError instead of yielding the
// leading 90.
TEST(WarehouseParameter, PlainNumberOrConversionError) {
  EXPECT_EQ(warehouseParameter("90"), 90);
  EXPECT_THROW(warehouseParameter("9x"), dataaccess::ConversionError);
}

// A source table with the worksheet's names in another letter case, another
// order, and a column the worksheet does not have.
std::unique_ptr<dataaccess::MemTable> sourceRows(const std::vector<std::pair<double, std::string>>& rows) {
  auto source = std::make_unique<dataaccess::MemTable>();
  source->addTextField("forma_estoque_comercial", 1);
  source->addTextField("valor_referencia", 30);
  source->addFloatField("sequencial_item_preco");
  // The table is opened before rows are appended, and each row goes through append, the field
  // assignments and post.
  source->open();
  for (const auto& [key, price] : rows) {
    source->append();
    source->fieldByName("forma_estoque_comercial").setAsString("S");
    // The price stays text with whatever separator the caller writes, so the worksheet's decimal
    // field has to parse it under the current format settings.
    source->fieldByName("valor_referencia").setAsString(price);
    source->fieldByName("sequencial_item_preco").setAsFloat(key);
    source->post();
  }
  return source;
}

// The copy must post one worksheet record per source row, in source order. It must convert the
// text price to a decimal, leave worksheet-only fields null and not add the source's extra column.
TEST(CopyWorksheetRows, CopiesByNamePostingEachRow) {
  auto source = sourceRows({{1001, "7,5"}, {1002, "10"}});
  dataaccess::MemTable worksheet;
  defineWorksheetFields(worksheet);
  worksheet.open();
  std::vector<double> postedKeys;
  // The before-post hook records each key at the moment of posting, so the vector shows both how
  // many posts happened and in what order.
  worksheet.setBeforePost([&](dataaccess::DataSet& table) {
    postedKeys.push_back(table.fieldByName(fields::SEQUENCIAL_ITEM_PRECO).asFloat());
  });
  // With a comma as decimal separator, "7,5" has to become 7.5, which shows the text is parsed
  // under these settings and not with a fixed point separator.
  dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy", ':'});

  copyWorksheetRows(*source, worksheet);

  EXPECT_EQ(postedKeys, (std::vector<double>{1001, 1002}));
  ASSERT_EQ(worksheet.recordCount(), 2);
  worksheet.first();
  EXPECT_EQ(worksheet.fieldByName(fields::VALOR_REFERENCIA).asDecimal(), dataaccess::Decimal::parse("7.5"));
  EXPECT_TRUE(worksheet.fieldByName(fields::SELECIONA).isNull()) << "fields without a column stay null";
  // The source's column with no worksheet counterpart must not be created in the worksheet by the
  // copy.
  EXPECT_EQ(worksheet.findField("FORMA_ESTOQUE_COMERCIAL"), nullptr);
}

// The second row overflows after the first has been posted. The copy throws, the failing record is
// cancelled so the table is back in Browse, and the third row is never reached.
TEST(CopyWorksheetRows, FailingRowIsCancelledAndItsErrorPassedOn) {
  // 1e12 does not fit decimal(14,4).
  auto source = sourceRows({{1001, "7"}, {1002, "1000000000000"}, {1003, "8"}});
  dataaccess::MemTable worksheet;
  defineWorksheetFields(worksheet);
  worksheet.open();
  EXPECT_THROW(copyWorksheetRows(*source, worksheet), dataaccess::ConversionError);
  EXPECT_EQ(worksheet.state(), dataaccess::DataSetState::Browse);
  // Only the row before the failure remains, the one keyed 1001.
  EXPECT_EQ(worksheet.recordCount(), 1);
}

// --- the statement over the hand-made company ---------------------------------

using Row = std::map<std::string, dataaccess::Value>;

// Each test gets its own fixture with a ScreenSession over the fixture database. codes collects
// product codes in visiting order across every load in the test, so a test that loads twice must
// clear it between loads.
class WorksheetStatement : public ::testing::Test {
 protected:
  // Loads table 900 of company 9 in warehouse 90 and returns the rows by product code.
  std::map<double, Row> load(int base, double months) { return load(database, base, months); }
  // The other parameters are fixed: company 9, warehouse 90 and 930001, with only the basis and
  // months varying. Passing the session lets the same load run over a second connection.
  std::map<double, Row> load(testing::ScreenSession& session, int base, double months) {
    dataaccess::Query mainTable(session.connection());
    openWorksheetStatement(mainTable, WorksheetParameters{9, 90, base, months, 930001});
    dataaccess::MemTable worksheet;
    defineWorksheetFields(worksheet);
    worksheet.open();
    // The statement's rows reach the worksheet only through copyWorksheetRows, so these tests
    // cover the statement and the copy together.
    copyWorksheetRows(mainTable, worksheet);
    std::map<double, Row> rows;
    for (worksheet.first(); !worksheet.eof(); worksheet.next()) {
      Row row;
      // Every worksheet field is kept, nulls included, so the comparison between drivers sees each
      // value.
      for (int index = 0; index < worksheet.fieldCount(); ++index) {
        row[worksheet.field(index).name()] = worksheet.field(index).value();
      }
      // If a product code came back twice, the map would keep only its last row while codes would
      // list it twice. That is how the first test checks for one row per product.
      rows[worksheet.fieldByName(fields::CODIGO_PRODUTO).asFloat()] = row;
      codes.push_back(worksheet.fieldByName(fields::CODIGO_PRODUTO).asFloat());
    }
    return rows;
  }

  // Accepts any of the numeric variants so expectations can be written as plain numbers. A null or
  // text value reads as 0, so an expected 0 does not tell null apart from zero.
  static double number(const Row& row, const std::string& field) {
    const dataaccess::Value& value = row.at(field);
    if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) return decimal->toDouble();
    if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return 0;
  }
  // A non-text or null value gives an empty string. A field name missing from the row throws from
  // at.
  static std::string text(const Row& row, const std::string& field) {
    const auto* value = std::get_if<std::string>(&row.at(field));
    return value != nullptr ? *value : "";
  }

  // The tolerance of 1e-6 is tight enough to catch a margin rounded differently at the fourth
  // decimal. The context and field name label each failure.
  void expectNumbers(const Row& row, const std::map<std::string, double>& expected, const std::string& context) {
    for (const auto& [field, value] : expected) {
      EXPECT_NEAR(number(row, field), value, 1e-6) << context << " " << field;
    }
  }

  testing::ScreenSession database;
  std::vector<double> codes;
};

// Basis 1 over three months.
TEST_F(WorksheetStatement, OneRowPerProductWithItsFigures) {
  const std::map<double, Row> rows = load(1, 3);
  // The order of codes also checks that the rows come sorted by product.
  EXPECT_EQ(codes, (std::vector<double>{990001, 990002, 990003}))
      << "type S, group without maintenance right and non-principal products absent; ordered by product";

  const Row& cheese = rows.at(990001);
  // Worked figures: TOTAL 52.5 = ESTOQUE 50 + TRANSITO 2.5; MEDIA_QTDE 9 = 27 sold / 3 months.
  // With basis 1 the basis is ULTIMA_ENTRADA 6, so MARGEM_ATUAL = (7.5 − 6) / 6 × 100 = 25 and
  // CALCULADO = 6 + 6 × 25 / 100 = 7.5.
  expectNumbers(cheese,
                {{"SELECIONA", 0},      {"CODIGO_EMPRESA", 9},        {"CODIGO_FAMILIA", 900},
                 {"SEQUENCIAL_PRODUTO", 920001}, {"CODIGO_MATERIAL", 9101}, {"ESTOQUE", 50},
                 // Transit and request once, though the cheese sells on five days.
                 {"VOLUME", 5},         {"TRANSITO", 2.5},            {"TOTAL", 52.5},
                 {"CUSTO_MEDIO_PONDERADO", 5.75}, {"ULTIMA_ENTRADA", 6}, {"QUANTIDADE_SOLICITACAO", 5},
                 {"QUANTIDADE_PENDENTE", 6}, {"ULTIMA_COMPRA", 7},    {"COMPRAS", 6},
                 // 10 + 5 (two notes of yesterday) - 1 (return) + 4 + 3 + 6; the cancelled
                 // note, the other company's note and the transfer left out.
                 {"QTDE_VENDIDA", 27},  {"MEDIA_QTDE", 9},            {"MEDIA_VALOR", 90},
                 {"SEMANA_1", 14},      {"SEMANA_2", 4},              {"SEMANA_3", 3},
                 {"VALOR_REFERENCIA", 7.5}, {"BASE_CALCULO", 6},      {"MARGEM_ATUAL", 25},
                 {"MARGEM", 25},        {"CALCULADO", 7.5},           {"AJUSTADO", 7.5},
                 {"SEQUENCIAL_ITEM_PRECO", 940001}, {"PRECO_ANTERIOR", 7.5}, {"MARGEM_AJUSTADA", 25}},
                "queijo");
  EXPECT_EQ(text(cheese, "DESCRICAO_FAMILIA"), "FIXTURE ( 900 )");
  EXPECT_EQ(text(cheese, "GRUPO_PRODUTO"), "GRUPO A ( 1 )");
  EXPECT_EQ(text(cheese, "CODIGO_LINHA"), "FX");
  EXPECT_EQ(text(cheese, "DESCRICAO_LINHA"), "Linha Fixture");
  EXPECT_EQ(text(cheese, "DESCRICAO_PRODUTO"), "QUEIJO FIXTURE KG");
  EXPECT_EQ(text(cheese, "CODIGO_UNIDADE_MEDIDA"), "KG");
  EXPECT_EQ(text(cheese, "SITUACAO"), "Desbloqueado");

  // No sales, no receipts: basis 0, so every margin and price from it is 0.
  // Two reservations due still give one row.
  const Row& wine = rows.at(990002);
  // TOTAL 26 = ESTOQUE 24 + TRANSITO 2. VALOR_REFERENCIA keeps its 10 even though every price
  // derived from the zero basis is 0.
  expectNumbers(wine,
                {{"ESTOQUE", 24}, {"VOLUME", 12}, {"TRANSITO", 2}, {"TOTAL", 26}, {"QTDE_VENDIDA", 0},
                 {"MEDIA_QTDE", 0}, {"MEDIA_VALOR", 0}, {"SEMANA_1", 0}, {"SEMANA_2", 0}, {"SEMANA_3", 0},
                 {"VALOR_REFERENCIA", 10}, {"BASE_CALCULO", 0}, {"MARGEM_ATUAL", 0}, {"MARGEM", 0},
                 {"CALCULADO", 0}, {"AJUSTADO", 0}, {"MARGEM_AJUSTADA", 0}, {"ULTIMA_COMPRA", 0}},
                "vinho");
  EXPECT_EQ(text(wine, "SITUACAO"), "Bloqueado");

  // Units, not weight; the weeks end 8, 15 and 22 days back; the window
  // starts 90 days back.
  const Row& juice = rows.at(990003);
  // MEDIA_QTDE 14 = 42 / 3. The three weeks hold 3 + 3 + 12 = 18 of the 42; the rest fall between
  // 22 and 90 days back.
  expectNumbers(juice,
                {{"QTDE_VENDIDA", 42}, {"MEDIA_QTDE", 14}, {"MEDIA_VALOR", 140}, {"SEMANA_1", 3},
                 {"SEMANA_2", 3}, {"SEMANA_3", 12}, {"ESTOQUE", 60}, {"VOLUME", 30}},
                "suco");
}

// The second session is built so that it has no embedded connection, so the same statement runs
// through the other driver. Each field of each row must compare equal as a variant, so the same
// number held as a different numeric alternative also fails.
TEST_F(WorksheetStatement, OracleDriverGivesTheSameRowsAsTheEmbeddedDriver) {
  const std::map<double, Row> embedded = load(1, 3);
  // Empties the codes from the first load so the second load's appends start fresh.
  codes.clear();
  testing::ScreenSession oracle("9", true);
  ASSERT_EQ(oracle.connection().embeddedConnection(), nullptr);
  const std::map<double, Row> throughOracle = load(oracle, 1, 3);
  // The size is checked first so that a missing product fails here instead of throwing from at
  // inside the loop.
  ASSERT_EQ(throughOracle.size(), 3u);
  for (const auto& [code, row] : embedded) {
    for (const auto& [field, value] : row) {
      EXPECT_EQ(throughOracle.at(code).at(field), value) << code << " " << field;
    }
  }
}

// One month is a 30-day window, so the averages divide by 1. Juice keeps 29 of the 42 it sold over
// 90 days, and cheese keeps 21 of its 27.
TEST_F(WorksheetStatement, OneMonthIsThirtyDaysAndAveragesEqualTotals) {
  const std::map<double, Row> rows = load(1, 1);
  expectNumbers(rows.at(990003), {{"QTDE_VENDIDA", 29}, {"MEDIA_QTDE", 29}, {"MEDIA_VALOR", 290}}, "suco");
  expectNumbers(rows.at(990001), {{"QTDE_VENDIDA", 21}, {"MEDIA_QTDE", 21}, {"MEDIA_VALOR", 210}}, "queijo");
}

// Worked cases: basis 2 gives (7.5 − 5.75) / 5.75 × 100 = 30.434782…, rounded to 30.4348, and a
// calculated price of 7.500001 instead of exactly 7.5. Basis 3 gives (7.5 − 7) / 7 × 100 =
// 7.142857…, rounded to 7.1429. With basis 0 the basis is the reference itself, so the margin is
// 0.
TEST_F(WorksheetStatement, EachBasisGivesItsMargins) {
  struct BasisCase {
    int base;
    double basis;
    double margin;
    double calculated;
  };
  // Reference 7.50 over last entry 6, CMP 5.75 and last purchase 7; the margin
  // rounded to 4 decimals, the calculated price from the rounded margin.
  const std::vector<BasisCase> cases = {
      {0, 7.5, 0, 7.5},
      {1, 6, 25, 7.5},
      {2, 5.75, 30.4348, 5.75 + 5.75 * 30.4348 / 100},
      {3, 7, 7.1429, 7 + 7 * 7.1429 / 100},
  };
  for (const BasisCase& testCase : cases) {
    // Each case reloads from the database, so every basis gets a freshly run statement.
    const Row cheese = load(testCase.base, 3).at(990001);
    expectNumbers(cheese,
                  {{"BASE_CALCULO", testCase.basis}, {"MARGEM_ATUAL", testCase.margin}, {"MARGEM", testCase.margin},
                   {"CALCULADO", testCase.calculated}, {"AJUSTADO", testCase.calculated},
                   {"MARGEM_AJUSTADA", testCase.margin}},
                  "basis " + std::to_string(testCase.base));
  }
}

TEST_F(WorksheetStatement, StockFollowsTheCompanysStockForm) {
  struct FormCase {
    const char* form;
    double stock;
    double volume;
  };
  // 'S': the balance; 'F'/'C': open lots of the warehouse (12.5 + 7.5; the
  // cancelled, shipped and other-warehouse lots left out); others: nothing.
  const std::vector<FormCase> cases = {{"S", 50, 5}, {"F", 20, 2}, {"C", 20, 2}, {"N", 0, 0}};
  for (const FormCase& testCase : cases) {
    // Changes the company's stock form in the fixture database before each load, so the statement
    // reads the new setting.
    database.raw(std::string("UPDATE zepra_ven__parametros SET forma_estoque_comercial = '") + testCase.form +
                 "' WHERE codigo_empresa = 9");
    const std::map<double, Row> rows = load(1, 3);
    // TOTAL adds the same 2.5 in transit to whatever stock the form gives, for example 20 + 2.5 =
    // 22.5 for 'F'.
    expectNumbers(rows.at(990001), {{"ESTOQUE", testCase.stock}, {"VOLUME", testCase.volume},
                                    {"TOTAL", testCase.stock + 2.5}},
                  std::string("form ") + testCase.form);
  }
  // Puts back 'S', the form the other tests' figures are worked out for.
  database.raw("UPDATE zepra_ven__parametros SET forma_estoque_comercial = 'S' WHERE codigo_empresa = 9");
}

// With company 1 and everything else unchanged the result is empty, which shows the statement
// filters on the company argument.
TEST_F(WorksheetStatement, AnotherCompanysKeyGivesNoRows) {
  dataaccess::Query mainTable(database.connection());
  openWorksheetStatement(mainTable, WorksheetParameters{1, 90, 1, 3, 930001});
  EXPECT_TRUE(mainTable.isEmpty());
}

}  // namespace
}  // namespace pricing
