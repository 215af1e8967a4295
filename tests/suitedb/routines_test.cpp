// The stored routines of the development database, called through the Oracle
// dialect as the module's statements call them, on the hand-made tiny
// database of support/suitedb_fixture.cpp (its comments give the arithmetic).
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "oracompat/error.h"
#include "suitedb/suite_database.h"
#include "support/suitedb_fixture.h"

namespace {

using oracompat::Value;
using suitedbtest::Binds;
using suitedbtest::fixtureDay;
using suitedbtest::queryRows;

// Integers and reals become a double; anything else, such as NULL or text, gives nullopt, so a
// NULL result compares equal to an expected std::nullopt.
std::optional<double> number(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  return std::nullopt;
}

// Same tiny database per suite as the logon tests, but SetUp gives each test a fresh connection
// logged on as "teste" in lower case, so per-connection state such as the session company starts
// unset in every test.
class RoutinesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new suitedbtest::TemporaryFolder;
    path = folder->file("tiny.db");
    suitedbtest::writeTinyDatabase(path);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    connection = oracompat::Connection::open(path);
    suitedb::prepareConnection(*connection, "teste", suitedbtest::fixturePassword);
  }

  // The single value of a one-row, one-column query.
  std::optional<double> scalar(const std::string& sql, const Binds& binds) {
    // On any row count other than one this records a failure and returns nullopt, so the remaining
    // cases in a loop still run. Only the first column is read.
    const auto rows = queryRows(*connection, sql, binds);
    EXPECT_EQ(rows.size(), 1u) << sql;
    if (rows.size() != 1) return std::nullopt;
    return number(rows[0][0]);
  }
  std::vector<std::vector<double>> numberRows(const std::string& sql, const Binds& binds) {
    std::vector<std::vector<double>> result;
    for (const auto& row : queryRows(*connection, sql, binds)) {
      std::vector<double> numbers;
      // A cell that is no number becomes -999, so a NULL or text value shows up as a mismatch
      // against the expected rows instead of throwing.
      for (const Value& value : row) numbers.push_back(number(value).value_or(-999));
      result.push_back(numbers);
    }
    return result;
  }

  static inline suitedbtest::TemporaryFolder* folder = nullptr;
  static inline std::string path;
  // Replaced in each SetUp, which destroys the previous test's connection.
  std::unique_ptr<oracompat::Connection> connection;
};

struct ScalarCase {
  const char* what;
  const char* sql;
  // Bound in order to :a, :b, :c and so on; day arguments are offsets added to fixtureDay().
  std::vector<double> arguments;  // bound as :a, :b, ... ; days relative to D
  // May be shorter than arguments, or empty, and missing entries count as false.
  std::vector<bool> isDay;
  std::optional<double> expected;
};

TEST_F(RoutinesTest, ScalarFunctionsGiveTheDocumentedValues) {
  const char* cost = "SELECT ZEPRA_MAT.CUSTO_MEDIO(:a, :b, :c) V FROM DUAL";
  const char* last = "SELECT zepra_mat.valor_ultima_compra(:a, :b) V FROM DUAL";
  const char* requested =
      "SELECT zepra_mat.pkg_solicitacao_compra.quantidade_solicitacao(:a, :b, :c, :d, :e, :f) V FROM DUAL";
  const char* pending = "SELECT zepra_mat.pkg_ordem_compra.quantidade_pendente(:a, :b) V FROM DUAL";
  // For example, day3 marks only the second of three arguments as a day.
  const std::vector<bool> day2{false, true}, day3{false, true, false}, day6{false, false, false, true, false, false};
  // {100, -5, 1} with day3 binds :a = 100, :b = fixtureDay() - 5 and :c = 1. Fractional offsets
  // such as 0.9 or -5 + 0.25 place the moment inside a day.
  const std::vector<ScalarCase> cases = {
      {"average of the company's receipts up to the day", cost, {100, 0, 1}, day3, 6.5},
      {"a receipt late on the day counts for the whole day", cost, {100, -5, 1}, day3, 6.5},
      {"earlier day: only the first receipt", cost, {100, -6, 1}, day3, 5},
      {"receipt booked for a later day counts from that day", cost, {100, 2, 1}, day3, 7},
      {"no receipt yet gives 0", cost, {100, -11, 1}, day3, 0},
      {"another company's receipts", cost, {100, 0, 2}, day3, 50},
      {"an average half-way at the 4th decimal rounds up as NUMBER does", cost, {300, 0, 1}, day3, 45.8092},
      {"latest receipt of any company", last, {100, 0.9}, day2, 50},
      {"latest receipt at or before the moment", last, {100, -4}, day2, 7},
      {"a receipt later on the same day is not yet there", last, {100, -5 + 0.25}, day2, 5},
      {"cancelled receipts never count", last, {100, -2.5}, day2, 7},
      {"no receipt gives 0", last, {100, -10}, day2, 0},
      {"open remainder of open requests", requested, {100, 10, 1, 0, 0, 0}, day6, 30},
      {"a request left out", requested, {100, 10, 1, 0, 1, 0}, day6, 0},
      {"whole quantities when asked", requested, {100, 10, 1, 0, 0, 1}, day6, 60},
      {"requests of a later day", requested, {100, 10, 1, 1, 0, 0}, day6, 33},
      {"another warehouse", requested, {100, 11, 1, 0, 0, 0}, day6, 7},
      {"another company", requested, {100, 10, 2, 0, 0, 0}, day6, 0},
      {"pending on open orders, cancelled items and over-receipts left out", pending, {100, 1}, {}, 60},
      {"another company's orders", pending, {100, 2}, {}, 70},
      {"nothing ordered", pending, {200, 1}, {}, 0},
  };
  for (const ScalarCase& testCase : cases) {
    Binds binds;
    for (std::size_t index = 0; index < testCase.arguments.size(); ++index) {
      // The size check makes entries past the end of isDay, including all of an empty one, read as
      // plain numbers.
      const bool day = index < testCase.isDay.size() && testCase.isDay[index];
      // The bind name is one letter counted from 'a', so index 3 gives "d".
      binds.emplace_back(std::string(1, static_cast<char>('a' + index)),
                         Value(testCase.arguments[index] + (day ? fixtureDay() : 0)));
    }
    EXPECT_EQ(scalar(testCase.sql, binds), testCase.expected) << testCase.what;
  }
}

// A NULL material with a real day must give NULL, not the 0 given for a material without receipts.
TEST_F(RoutinesTest, NullArgumentsGiveNull) {
  const Binds binds{{"m", Value(oracompat::Null{})}, {"d", Value(fixtureDay())}};
  EXPECT_EQ(scalar("SELECT ZEPRA_MAT.CUSTO_MEDIO(:m, :d, 1) V FROM DUAL", binds), std::nullopt);
  EXPECT_EQ(scalar("SELECT ZEPRA_MAT.VALOR_ULTIMA_COMPRA(:m, :d) V FROM DUAL", binds), std::nullopt);
}

// ' 100' with a leading space and '1' must convert and give the same 6.5 as the first scalar case,
// while 'cem' must fail with code 1722.
TEST_F(RoutinesTest, NumericTextArgumentsConvertAsTheServerDoes) {
  const Binds day{{"d", Value(fixtureDay())}};
  EXPECT_EQ(scalar("SELECT ZEPRA_MAT.CUSTO_MEDIO(' 100', :d, '1') V FROM DUAL", day), 6.5);
  try {
    scalar("SELECT ZEPRA_MAT.CUSTO_MEDIO('cem', :d, 1) V FROM DUAL", day);
    ADD_FAILURE() << "a text that is no number was accepted";
  } catch (const oracompat::Error& error) {
    EXPECT_EQ(error.code(), 1722) << error.what();
  }
}

TEST_F(RoutinesTest, CurrentStockIsTheBalanceOfTheCompanysWarehouse) {
  const char* sql =
      "SELECT peso, quantidade FROM TABLE(zepra_mat.pkg_saldo_estoque.ppl_saldo_estoque_atual(:e, :a, :m, :d))";
  // Only the day is fixed; company, warehouse and material change per call.
  auto binds = [](double company, double warehouse, double material) {
    return Binds{{"e", Value(company)}, {"a", Value(warehouse)}, {"m", Value(material)}, {"d", Value(fixtureDay())}};
  };
  EXPECT_EQ(numberRows(sql, binds(1, 10, 100)), (std::vector<std::vector<double>>{{500, 50}}));
  EXPECT_EQ(numberRows(sql, binds(2, 20, 100)), (std::vector<std::vector<double>>{{80, 8}}));
  // A warehouse not of the company, like a material without balance, gives no row at all rather
  // than a row of zeros.
  EXPECT_TRUE(numberRows(sql, binds(2, 10, 100)).empty()) << "warehouse of another company";
  EXPECT_TRUE(numberRows(sql, binds(1, 10, 300)).empty()) << "no balance";
}

TEST_F(RoutinesTest, AvailableStockHasOneRowPerProductOfTheMaterial) {
  const char* sql =
      "SELECT sequencial_produto, codigo_empresa, peso_disponivel, quantidade_disponivel, peso_transito,"
      " quantidade_transito"
      " FROM TABLE(zepra_mat.pkg_saldo_estoque.ppl_saldo_comercial_disponivel(:a, :m, :d, :d))";
  auto binds = [](double warehouse, double material) {
    return Binds{{"a", Value(warehouse)}, {"m", Value(material)}, {"d", Value(fixtureDay())}};
  };
  EXPECT_EQ(numberRows(sql, binds(10, 100)),
            (std::vector<std::vector<double>>{{1001, 1, 480, 48, 30, 3}, {1002, 1, 480, 48, 30, 3}}));
  EXPECT_EQ(numberRows(sql, binds(10, 200)), (std::vector<std::vector<double>>{{2001, 1, 12, 24, 0, 0}}));
  EXPECT_TRUE(numberRows(sql, binds(20, 200)).empty()) << "no balance in that warehouse";
}

TEST_F(RoutinesTest, StockAccountOfTheDayByKind) {
  const char* sql =
      "SELECT codigo_material, quantidade_entrada, peso_entrada, quantidade_saida, peso_saida"
      " FROM TABLE(zepra_mat.ppl_conta_corrente_estoque .fnc_conta_corrente_estoque(:d, :d, :k, user, :m, 10))";
  auto binds = [](double kind, double material) {
    return Binds{{"d", Value(fixtureDay())}, {"k", Value(kind)}, {"m", Value(material)}};
  };
  using Rows = std::vector<std::vector<double>>;
  // Kind 1 fills entries and exits, kind 2 zeroes exits, and kind 3 zeroes entries. Material 0
  // lists every material, while 200 lists only that one.
  EXPECT_EQ(numberRows(sql, binds(1, 0)), (Rows{{100, 1, 1.5, 1, 4}, {200, 6, 3, 2, 1}}));
  EXPECT_EQ(numberRows(sql, binds(2, 0)), (Rows{{100, 1, 1.5, 0, 0}, {200, 6, 3, 0, 0}}));
  EXPECT_EQ(numberRows(sql, binds(3, 0)), (Rows{{100, 0, 0, 1, 4}, {200, 0, 0, 2, 1}}));
  EXPECT_EQ(numberRows(sql, binds(1, 200)), (Rows{{200, 6, 3, 2, 1}}));
  try {
    // Any kind outside the three accepted ones must raise an error whose message carries
    // ORA-20001.
    numberRows(sql, binds(9, 0));
    ADD_FAILURE() << "kind 9 was accepted";
  } catch (const oracompat::Error& error) {
    EXPECT_NE(std::string(error.what()).find("ORA-20001"), std::string::npos) << error.what();
  }
}

TEST_F(RoutinesTest, BillingViewCountsReturnsAgainstSales) {
  const auto total = scalar(
      "SELECT sum(quantidade_peso) Q FROM zepra_ven.v_Relacao_Faturamento"
      " WHERE sequencial_produto = 1001 AND data_faturamento = :d",
      {{"d", Value(fixtureDay())}});
  EXPECT_EQ(total, 2.5);
}

TEST_F(RoutinesTest, CompanyOfTheSessionIsKeptPerConnection) {
  // Get_Empresa is NULL until SET_EMPRESA runs on this connection.
  EXPECT_EQ(scalar("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", {}), std::nullopt) << "never set";
  queryRows(*connection, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", Value(7.0)}});
  EXPECT_EQ(scalar("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", {}), 7);

  // A second connection to the same file still reads NULL after this one set 7, so the company
  // lives in connection state and not in the file.
  auto other = oracompat::Connection::open(path);
  suitedb::prepareConnection(*other, suitedbtest::fixtureUser, suitedbtest::fixturePassword);
  const auto rows = queryRows(*other, "select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(oracompat::isNull(rows[0][0])) << "another connection has its own company";
}

TEST_F(RoutinesTest, CompanyMustBeAWholeNumberTheCompanyTablesHold) {
  // Refused are a fraction, a negative, 1e8 (100000000, one past the accepted 99999999), larger
  // values and both infinities.
  for (const double company : {1.5, -1.0, 1e8, 1e19, 1e300, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
    try {
      queryRows(*connection, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", Value(company)}});
      ADD_FAILURE() << company << " was accepted";
    } catch (const oracompat::Error& error) {
      EXPECT_NE(std::string(error.what()).find("ORA-20001"), std::string::npos) << error.what();
    }
  }
  // The bounds 99999999 and 0 are accepted and read back unchanged.
  queryRows(*connection, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", Value(99999999.0)}});
  EXPECT_EQ(scalar("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", {}), 99999999);
  queryRows(*connection, "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;", {{"empresa", Value(0.0)}});
  EXPECT_EQ(scalar("select ZEPRA.PKG_ZEPRA.Get_Empresa EMPRESA from dual", {}), 0);
}

TEST_F(RoutinesTest, CompaniesOfTheConnectedUser) {
  // User "teste" is allowed company 1 only, so permissao_empresa gives 1 for company 1 and 0 for
  // company 2.
  EXPECT_EQ(numberRows("select codigo_empresa from zepra.empresas_permitidas", {}),
            (std::vector<std::vector<double>>{{1}}));
  EXPECT_EQ(scalar("select zepra.permissao_empresa(1) P from dual", {}), 1);
  EXPECT_EQ(scalar("select zepra.permissao_empresa(2) P from dual", {}), 0);
}

TEST_F(RoutinesTest, LanguageSettingsProcedureRuns) {
  queryRows(*connection, "BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
  // The procedure's effect is read from the connection's state variables rather than through a
  // query.
  EXPECT_EQ(std::get<std::string>(connection->state().variables.at("NLS_NUMERIC_CHARACTERS")), ",.");
}

}  // namespace
