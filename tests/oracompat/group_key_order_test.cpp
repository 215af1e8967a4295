// GROUP BY keys go to SQLite with the columns that tell rows apart first: a
// column alone unique in its stored table (or a plain reference to one through
// inline views, in every branch), that of the larger table first, then other
// numbers, then texts. Only a whole-table unique key counts: not one column of
// a composite key, not a partial unique index, not an expression over a
// unique column. A key read from the same row as an earlier key that
// identifies that row (unique and declared NOT NULL), or from a row joined to
// that row by an inner equality of numbers on the joined row's identifying
// column, is left out: it has one value per group already. The groups
// themselves never change.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace oracompat::testing {
namespace {

class GroupKeyOrderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_database = new TemporaryDatabase;
    auto connection = s_database->open();
    executeRaw(*connection,
               "CREATE TABLE teste__item (nome VARCHAR2(20), grupo NUMBER(4), id NUMBER(4) PRIMARY KEY);"
               "INSERT INTO teste__item VALUES ('a', 1, 1), ('b', 1, 2), ('a', 2, 3), ('x', 3, NULL), ('y', 3, NULL);"
               "CREATE TABLE teste__produto (id NUMBER(4) NOT NULL PRIMARY KEY, codigo NUMBER(4) NOT NULL UNIQUE,"
               "                             nome VARCHAR2(20), grupo NUMBER(4));"
               "INSERT INTO teste__produto VALUES (1, 11, 'um', 1), (2, 12, 'dois', 1), (3, 13, 'tres', 2);"
               "CREATE TABLE teste__marca (id NUMBER(4) NOT NULL PRIMARY KEY, nome VARCHAR2(20));"
               "INSERT INTO teste__marca VALUES (1, 'm1'), (2, 'm2');"
               "CREATE TABLE teste__venda (id NUMBER(4) NOT NULL PRIMARY KEY, produto NUMBER(4), outro NUMBER(4),"
               "                           sigla VARCHAR2(5) COLLATE NOCASE);"
               "INSERT INTO teste__venda VALUES (1, 1, 2, 'a'), (2, 1, 1, 'b'), (3, 3, 3, 'a');"
               "CREATE TABLE teste__sigla (sigla VARCHAR2(5) NOT NULL PRIMARY KEY, nome VARCHAR2(20));"
               "INSERT INTO teste__sigla VALUES ('a', 'minusculo'), ('A', 'maiusculo'), ('b', 'be');"
               "CREATE TABLE teste__familia (id NUMBER(4) PRIMARY KEY, nome VARCHAR2(20));"
               "INSERT INTO teste__familia VALUES (1, 'um');"
               "CREATE TABLE teste__par (x NUMBER(4), y NUMBER(4), PRIMARY KEY (x, y));"
               "CREATE TABLE teste__parcial (n NUMBER(4), u NUMBER(4));"
               "CREATE UNIQUE INDEX teste__parcial_u ON teste__parcial (u) WHERE u > 0;"
               "CREATE TABLE teste__rotulo (r VARCHAR2(5) COLLATE NOCASE);"
               "INSERT INTO teste__rotulo VALUES ('a'), ('A');"
               "CREATE TABLE teste__codigo (m NUMBER(4), k NUMBER(4));"
               "CREATE UNIQUE INDEX teste__codigo_k ON teste__codigo (k);");
  }
  static void TearDownTestSuite() {
    delete s_database;
    s_database = nullptr;
  }

  // The GROUP BY list SQLite was given for the text (the outer block's, the
  // last one written).
  static std::string groupKeys(const std::string& text) {
    auto connection = s_database->open();
    run(*connection, text);
    for (sqlite3_stmt* statement = nullptr; (statement = sqlite3_next_stmt(connection->handle(), statement));) {
      const std::string sql = sqlite3_sql(statement);
      const std::size_t at = sql.rfind(" GROUP BY ");
      if (at != std::string::npos) return sql.substr(at + 10);
    }
    return "(no GROUP BY)";
  }

  // The rows of the text in show()'s form, sorted: groups come in no order.
  static std::string sortedRows(const std::string& text) {
    auto connection = s_database->open();
    std::vector<std::string> rows;
    for (const Row& row : run(*connection, text)) rows.push_back(show(std::vector<Row>{row}));
    std::sort(rows.begin(), rows.end());
    std::string joined;
    for (const std::string& row : rows) joined += (joined.empty() ? "" : "; ") + row;
    return joined;
  }

  // Each text with the GROUP BY list it is given and, where a key is left
  // out, the groups it must still give.
  struct KeysCase {
    const char* text;
    const char* keys;
    const char* rows = nullptr;
  };
  static void expectKeys(std::initializer_list<KeysCase> cases) {
    for (const KeysCase& entry : cases) {
      EXPECT_EQ(groupKeys(entry.text), entry.keys) << entry.text;
      if (entry.rows != nullptr) {
        EXPECT_EQ(sortedRows(entry.text), entry.rows) << entry.text;
      }
    }
  }

  static TemporaryDatabase* s_database;
};

TemporaryDatabase* GroupKeyOrderTest::s_database = nullptr;

TEST_F(GroupKeyOrderTest, UniqueColumnsThenNumbersThenTexts) {
  expectKeys({
      {"select nome, grupo, id from teste.item group by nome, grupo, id", R"("ID", "GRUPO", "NOME")"},
      {"select y, x from teste.par group by y, x", R"("Y", "X")"},
      {"select n, u from teste.parcial group by n, u", R"("N", "U")"},
      {"select m, k from teste.codigo group by m, k", R"("K", "M")"},
      {"select v.grupo, v.id from (select grupo, id from teste.item union all select grupo, id from teste.item) v "
       "group by v.grupo, v.id",
       R"("V"."ID", "V"."GRUPO")"},
      {"select v.grupo, v.id from (select grupo, id from teste.item union all select grupo, grupo from teste.item) v "
       "group by v.grupo, v.id",
       R"("V"."GRUPO", "V"."ID")"},
      {"select v.grupo, v.id from (select grupo, id + 0 id from teste.item) v group by v.grupo, v.id",
       R"("V"."GRUPO", "V"."ID")"},
      {"select t.grupo, t.id from (select i.* from teste.item i) t group by t.grupo, t.id", R"("T"."ID", "T"."GRUPO")"},
      {"select f.id, i.id from teste.familia f, teste.item i where f.id = i.grupo group by f.id, i.id",
       R"("I"."ID", "F"."ID")"},
  });
}

TEST_F(GroupKeyOrderTest, KeysOfARowAnEarlierKeyIdentifiesAreLeftOut) {
  expectKeys({
      {"select nome, grupo, codigo, id from teste.produto group by nome, grupo, codigo, id", R"("CODIGO")",
       "'dois', 1, 12, 2; 'tres', 2, 13, 3; 'um', 1, 11, 1"},
      {"select nome, id from teste.item group by nome, id", R"("ID", "NOME")",
       "'a', 1; 'a', 3; 'b', 2; 'x', NULL; 'y', NULL"},
      {"select a.id, b.nome from teste.produto a, teste.produto b group by a.id, b.nome", R"("A"."ID", "B"."NOME")",
       "1, 'dois'; 1, 'tres'; 1, 'um'; 2, 'dois'; 2, 'tres'; 2, 'um'; 3, 'dois'; 3, 'tres'; 3, 'um'"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, id from teste.produto) v "
       "group by v.nome, v.id",
       R"("V"."ID")",
       "'dois', 2; 'tres', 3; 'um', 1"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, codigo from teste.produto) "
       "v group by v.nome, v.id",
       R"("V"."ID", "V"."NOME")",
       "'dois', 12; 'dois', 2; 'tres', 13; 'tres', 3; 'um', 1; 'um', 11"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, id from teste.marca) v "
       "group by v.nome, v.id",
       R"("V"."ID", "V"."NOME")",
       "'dois', 2; 'm1', 1; 'm2', 2; 'tres', 3; 'um', 1"},
      {"select t.nome, t.id from (select p.* from teste.produto p) t group by t.nome, t.id", R"("T"."ID")",
       "'dois', 2; 'tres', 3; 'um', 1"},
      {"select v.nome, v.k from (select nome, id + 0 k from teste.produto) v group by v.nome, v.k",
       R"("V"."K", "V"."NOME")",
       "'dois', 2; 'tres', 3; 'um', 1"},
  });
}

TEST_F(GroupKeyOrderTest, KeysOfARowAJoinDecidesAreLeftOut) {
  expectKeys({
      {"select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id group by v.id, p.nome",
       R"("V"."ID")",
       "1, 'um'; 2, 'um'; 3, 'tres'"},
      {"select v.id, p.nome, m.nome from teste.venda v, teste.produto p, teste.marca m "
       "where v.produto = p.id and p.grupo = m.id group by v.id, p.nome, m.nome",
       R"("V"."ID")",
       "1, 'um', 'm1'; 2, 'um', 'm1'; 3, 'tres', 'm2'"},
      {"select x.id, m.nome from (select v.id, p.grupo from teste.venda v, teste.produto p where v.produto = p.id) x,"
       " teste.marca m where x.grupo = m.id group by x.id, m.nome",
       R"("X"."ID")",
       "1, 'm1'; 2, 'm1'; 3, 'm2'"},
      // The optional side of an outer join, the side that is not unique, a
      // text join: nothing decided.
      {"select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id(+) group by v.id, p.nome",
       R"("V"."ID", "P"."NOME")",
       "1, 'um'; 2, 'um'; 3, 'tres'"},
      {"select p.id, v.sigla from teste.venda v, teste.produto p where v.produto = p.id group by p.id, v.sigla",
       R"("P"."ID", "V"."SIGLA")",
       "1, 'a'; 1, 'b'; 3, 'a'"},
      {"select v.id, s.nome from teste.venda v, teste.sigla s where v.sigla = s.sigla group by v.id, s.nome",
       R"("V"."ID", "S"."NOME")",
       "1, 'maiusculo'; 1, 'minusculo'; 2, 'be'; 3, 'maiusculo'; 3, 'minusculo'"},
      // A compound query's reading decides another when every branch joins
      // them along the same columns.
      {"select u.id, u.nome from (select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id "
       "union all select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id) u "
       "group by u.id, u.nome",
       R"("U"."ID")",
       "1, 'um'; 2, 'um'; 3, 'tres'"},
      {"select u.id, u.nome from (select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id "
       "union all select v.id, p.nome from teste.venda v, teste.produto p where v.outro = p.id) u "
       "group by u.id, u.nome",
       R"("U"."ID", "U"."NOME")",
       "1, 'dois'; 1, 'um'; 2, 'um'; 3, 'tres'"},
  });
}

TEST_F(GroupKeyOrderTest, GroupsAreTheWrittenOnes) {
  auto connection = s_database->open();
  EXPECT_EQ(show(run(*connection,
                     "select nome, grupo, count(*), sum(id) from teste.item group by nome, grupo order by nome, grupo")),
            "'a', 1, 1, 1; 'a', 2, 1, 3; 'b', 1, 1, 2; 'x', 3, 1, NULL; 'y', 3, 1, NULL");
  // Unique allows NULL more than once: a key that may be NULL decides nothing.
  EXPECT_EQ(show(run(*connection, "select id, nome from teste.item where grupo = 3 group by id, nome order by nome")),
            "NULL, 'x'; NULL, 'y'");
  EXPECT_EQ(show(run(*connection,
                     "select v.nome, v.grupo, count(*) from (select nome, grupo, id from teste.produto union all "
                     "select nome, grupo, id from teste.produto) v group by v.grupo, v.nome, v.id order by v.id")),
            "'um', 1, 2; 'dois', 1, 2; 'tres', 2, 2");
  // Sale 1 is product 1 in one branch and product 2 in the other.
  EXPECT_EQ(show(run(*connection,
                     "select u.id, u.nome, count(*) from (select v.id, p.nome from teste.venda v, teste.produto p "
                     "where v.produto = p.id union all select v.id, p.nome from teste.venda v, teste.produto p "
                     "where v.outro = p.id) u where u.id = 1 group by u.id, u.nome order by u.nome")),
            "1, 'dois', 1; 1, 'um', 1");
  EXPECT_EQ(show(run(*connection,
                     "select v.grupo, v.dobro, count(*) from (select grupo, grupo * 2 dobro from teste.item) v "
                     "group by v.grupo, v.dobro order by v.grupo")),
            "1, 2, 2; 2, 4, 1; 3, 6, 2");
  EXPECT_EQ(show(run(*connection,
                     "select v.s, count(*) from (select r, r || '!' s from teste.rotulo) v group by v.r, v.s "
                     "order by v.s")),
            "'A!', 1; 'a!', 1");
  // A case-blind text column meets both 'a' and 'A' of a unique one.
  EXPECT_EQ(show(run(*connection,
                     "select v.id, s.nome from teste.venda v, teste.sigla s where v.sigla = s.sigla and v.id = 1 "
                     "group by v.id, s.nome order by s.nome")),
            "1, 'maiusculo'; 1, 'minusculo'");
}

}  // namespace
}  // namespace oracompat::testing
