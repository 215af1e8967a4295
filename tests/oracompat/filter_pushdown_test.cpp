// Conditions written above an inline view move into it when that cannot
// change the rows. The case files check the rows either way; here each case
// also checks whether the condition went into the view, in the SQL SQLite is
// given.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class FilterPushdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    executeRaw(*m_database.open(),
               "CREATE TABLE teste__pessoa (id NUMBER(4), nome VARCHAR2(20), cidade_id NUMBER(4));"
               "INSERT INTO teste__pessoa VALUES (1, 'Ana', 10), (2, 'Bia', 20), (3, 'Caio', NULL), (4, 'Davi', 10);"
               "CREATE TABLE teste__cidade (id NUMBER(4), nome VARCHAR2(20));"
               "INSERT INTO teste__cidade VALUES (10, 'Natal'), (20, 'Recife');");
  }

  // A connection of its own for each case, so that its statements are the
  // case's alone.
  void connect() {
    m_connection = m_database.open();
    m_connection->addFunction("TESTE.PKG.DOBRO", {1, 1, true, [](RoutineContext&, std::span<const Value> arguments) {
                                const auto* number = std::get_if<std::int64_t>(&arguments[0]);
                                return number == nullptr ? Value(Null{}) : Value(*number * 2);
                              }});
  }

  // Whether the first inline view of the statement that reads teste__pessoa
  // has a WHERE clause, in the SQL SQLite was given.
  bool viewFilters() const {
    for (sqlite3_stmt* statement = nullptr; (statement = sqlite3_next_stmt(m_connection->handle(), statement));) {
      const std::string sql = sqlite3_sql(statement);
      if (sql.find("teste__pessoa") == std::string::npos) continue;
      const std::size_t start = sql.find("(SELECT ");
      if (start == std::string::npos) break;
      int depth = 0;
      std::size_t end = start;
      for (; end < sql.size(); ++end) {
        if (sql[end] == '(') ++depth;
        if (sql[end] == ')' && --depth == 0) break;
      }
      return sql.substr(start, end - start).find(" WHERE ") != std::string::npos;
    }
    ADD_FAILURE() << "no statement with an inline view";
    return false;
  }

  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection;
};

struct PushdownCase {
  const char* what;
  const char* text;
  bool moves;
  const char* rows;
};

const PushdownCase kCases[] = {
    {"a column the view passes through",
     "select v.nome from (select p.id, p.nome, p.cidade_id from teste.pessoa p) v where v.cidade_id = 10 order by 1",
     true, "'Ana'; 'Davi'"},
    {"a built-in function of such a column",
     "select v.id from (select p.id, p.nome from teste.pessoa p) v where upper(v.nome) = 'BIA'", true, "2"},
    {"a column the view groups by",
     "select q.cidade_id, q.n from (select p.cidade_id, count(*) n from teste.pessoa p group by p.cidade_id) q"
     " where q.cidade_id = 10",
     true, "10, 2"},
    {"an aggregate of the view",
     "select q.cidade_id, q.n from (select p.cidade_id, count(*) n from teste.pessoa p group by p.cidade_id) q"
     " where q.n = 2",
     false, "10, 2"},
    {"a stored routine, called as often as written",
     "select v.id from (select p.id from teste.pessoa p) v where teste.pkg.dobro(v.id) = 4", false, "2"},
    {"the optional side of an outer join",
     "select p.nome from teste.pessoa p, (select c.id, c.nome from teste.cidade c) q"
     " where q.id(+) = p.cidade_id and q.nome is null",
     false, "'Caio'"},
};

TEST_F(FilterPushdownTest, ConditionMovesOnlyWhereTheRowsStayTheSame) {
  for (const PushdownCase& test : kCases) {
    SCOPED_TRACE(test.what);
    connect();
    EXPECT_EQ(show(run(*m_connection, test.text)), test.rows);
    EXPECT_EQ(viewFilters(), test.moves);
  }
}

}  // namespace
}  // namespace oracompat::testing
