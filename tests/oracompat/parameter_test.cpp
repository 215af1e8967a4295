// Parameters by name: letter case ignored, one value for a name used several
// times, ':1' as a name, nothing inside literals, quoted identifiers or
// comments taken for a parameter, and the errors for unknown or unbound names.
#include <gtest/gtest.h>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// Each test gets a fresh temporary database holding one three-row table. The column "A:B" and the
// row whose nome is ':x' put a colon inside a quoted identifier and inside stored text, so the
// tests can check that neither is read as a parameter.
class DialectParameterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_connection = m_database.open();
    // The table is created as teste__item, and the statements below reach it as teste.item.
    executeRaw(*m_connection,
               "CREATE TABLE teste__item (id NUMBER(4), nome VARCHAR2(20), \"A:B\" NUMBER(4));"
               "INSERT INTO teste__item VALUES (1, 'um', 10), (2, 'dois', 20), (3, ':x', 30);");
  }

  // Members are destroyed in reverse order, so the connection is closed before the temporary
  // database it points into goes away.
  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection;
};

TEST_F(DialectParameterTest, NamesInFirstAppearanceOrderEachOnce) {
  auto statement = m_connection->prepare(
      "select :Alfa, :1 from teste.item where id = :ALFA or id = :beta or nome = ':gama' or \"A:B\" = :alfa -- :delta\n"
      "/* :epsilon */");
  EXPECT_EQ(statement->parameterNames(), (std::vector<std::string>{"ALFA", "1", "BETA"}));
}

TEST_F(DialectParameterTest, RepeatedNameTakesOneValue) {
  // With k = 1, every spelling of the name takes that one value, so the conditions become id = 1,
  // 2 and 3.
  EXPECT_EQ(show(run(*m_connection, "select id from teste.item where id = :K or id = :k + 1 or id = :K + 2 order by 1",
                     {{"k", 1.0}})),
            "1; 2; 3");
}

TEST_F(DialectParameterTest, NumberedNameAndTextInLiteral) {
  // :1 is bound under the name "1". ':x' in the query is a literal that matches row 3. ':x' sorts
  // before 'dois' because ':' comes before letters in byte order.
  EXPECT_EQ(show(run(*m_connection, "SELECT nome FROM teste.item WHERE id = :1 OR nome = ':x' ORDER BY 1",
                     {{"1", std::int64_t{2}}})),
            "':x'; 'dois'");
}

TEST_F(DialectParameterTest, ReexecutionTakesNewValues) {
  auto statement = m_connection->prepare("select nome from teste.item where id = :id");
  // Id 9 matches no row, and show() of no rows is the empty string.
  for (const auto& [id, name] : std::vector<std::pair<double, std::string>>{{1, "'um'"}, {3, "':x'"}, {9, ""}}) {
    statement->bind("ID", id);
    statement->execute();
    std::vector<Row> rows;
    for (; statement->hasRow(); statement->next()) rows.push_back({statement->column(0)});
    EXPECT_EQ(show(rows), name);
  }
}

TEST_F(DialectParameterTest, EmptyTextBindsAsNull) {
  // The bind gets an empty std::string, and `:t is null` holds, so exactly one row of dual is
  // counted.
  EXPECT_EQ(show(run(*m_connection, "select count(*) from dual where :t is null", {{"t", std::string()}})), "1");
}

TEST_F(DialectParameterTest, UnknownAndUnboundNamesAreErrors) {
  auto statement = m_connection->prepare("select id from teste.item where id = :id and nome = :nome");
  try {
    statement->bind("codigo", 1.0);
    FAIL() << "an unknown name was accepted";
  } catch (const Error& error) {
    // The name is checked at bind time, before any execution.
    EXPECT_EQ(error.code(), 1036);
  }
  statement->bind("id", 1.0);
  try {
    statement->execute();
    FAIL() << "ran with an unbound parameter";
  } catch (const Error& error) {
    // Binding only :id leaves :nome unbound. The error is raised at execute, and its message names
    // the missing parameter upper-cased.
    EXPECT_EQ(error.code(), 1008);
    EXPECT_NE(std::string(error.what()).find("NOME"), std::string::npos);
  }
}

TEST_F(DialectParameterTest, TwoOpenStatementsOfTheSameTextAreIndependent) {
  const std::string text = "select nome from teste.item where id = :id";
  auto first = m_connection->prepare(text);
  auto second = m_connection->prepare(text);
  first->bind("id", 1.0);
  second->bind("id", 2.0);
  first->execute();
  second->execute();
  // Each prepared statement keeps its own binds and its own current row, even when the text is
  // identical. column(0) is read straight after execute, with no hasRow check.
  EXPECT_EQ(show(first->column(0)), "'um'");
  EXPECT_EQ(show(second->column(0)), "'dois'");
}

}  // namespace
}  // namespace oracompat::testing
