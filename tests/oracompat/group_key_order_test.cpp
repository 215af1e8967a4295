// GROUP BY keys go to SQLite with the columns that tell rows apart first: a
// column alone unique in its stored table (or a plain reference to one through
// inline views, in every branch), that of the larger table first, then other
// numbers, then texts. Only a whole-table unique key counts: not one column of
// a composite key, not a partial unique index, not an expression over a
// unique column. A key read from the same row as an earlier key that
// identifies that row (unique and declared NOT NULL), or from a row joined to
// that row by an inner equality of numbers on the joined row's identifying
// column, is left out: it has one value per group already; so is a computed
// column worked out from values the other keys fix. The groups themselves
// never change.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

  // Each text with the GROUP BY list it is given.
  struct KeysCase {
    const char* text;
    const char* keys;
  };
  static void expectKeys(std::initializer_list<KeysCase> cases) {
    for (const KeysCase& entry : cases) EXPECT_EQ(groupKeys(entry.text), entry.keys) << entry.text;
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
      {"select nome, grupo, codigo, id from teste.produto group by nome, grupo, codigo, id", R"("CODIGO")"},
      {"select nome, id from teste.item group by nome, id", R"("ID", "NOME")"},
      {"select a.id, b.nome from teste.produto a, teste.produto b group by a.id, b.nome", R"("A"."ID", "B"."NOME")"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, id from teste.produto) v "
       "group by v.nome, v.id",
       R"("V"."ID")"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, codigo from teste.produto) "
       "v group by v.nome, v.id",
       R"("V"."ID", "V"."NOME")"},
      {"select v.nome, v.id from (select nome, id from teste.produto union all select nome, id from teste.marca) v "
       "group by v.nome, v.id",
       R"("V"."ID", "V"."NOME")"},
      {"select t.nome, t.id from (select p.* from teste.produto p) t group by t.nome, t.id", R"("T"."ID")"},
      {"select v.nome, v.k from (select nome, id + 0 k from teste.produto) v group by v.nome, v.k",
       R"("V"."K", "V"."NOME")"},
  });
}

TEST_F(GroupKeyOrderTest, KeysOfARowAJoinDecidesAreLeftOut) {
  expectKeys({
      {"select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id group by v.id, p.nome",
       R"("V"."ID")"},
      {"select v.id, p.nome, m.nome from teste.venda v, teste.produto p, teste.marca m "
       "where v.produto = p.id and p.grupo = m.id group by v.id, p.nome, m.nome",
       R"("V"."ID")"},
      {"select x.id, m.nome from (select v.id, p.grupo from teste.venda v, teste.produto p where v.produto = p.id) x,"
       " teste.marca m where x.grupo = m.id group by x.id, m.nome",
       R"("X"."ID")"},
      // The optional side of an outer join, the side that is not unique, a
      // text join: nothing decided.
      {"select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id(+) group by v.id, p.nome",
       R"("V"."ID", "P"."NOME")"},
      {"select p.id, v.sigla from teste.venda v, teste.produto p where v.produto = p.id group by p.id, v.sigla",
       R"("P"."ID", "V"."SIGLA")"},
      {"select v.id, s.nome from teste.venda v, teste.sigla s where v.sigla = s.sigla group by v.id, s.nome",
       R"("V"."ID", "S"."NOME")"},
      // A compound query's reading decides another when every branch joins
      // them along the same columns.
      {"select u.id, u.nome from (select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id "
       "union all select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id) u "
       "group by u.id, u.nome",
       R"("U"."ID")"},
      {"select u.id, u.nome from (select v.id, p.nome from teste.venda v, teste.produto p where v.produto = p.id "
       "union all select v.id, p.nome from teste.venda v, teste.produto p where v.outro = p.id) u "
       "group by u.id, u.nome",
       R"("U"."ID", "U"."NOME")"},
  });
}

TEST_F(GroupKeyOrderTest, ComputedKeysTheOtherKeysFixAreLeftOut) {
  expectKeys({
      {"select v.grupo, v.dobro from (select grupo, grupo * 2 + 1 dobro from teste.item) v group by v.grupo, v.dobro",
       R"("V"."GRUPO")"},
      {"select v.grupo, v.m from (select grupo, round(decode(grupo, 0, 0, 100 / grupo), 2) m from teste.item) v "
       "group by v.m, v.grupo",
       R"("V"."GRUPO")"},
      // From a computed key, through two views.
      {"select w.s, w.t from (select v.s, v.s + 1 t from (select grupo + id s from teste.item) v) w "
       "group by w.s, w.t",
       R"("W"."S")"},
      // From a column a key's row decides.
      {"select v.id, v.n from (select id, nvl(grupo, 0) * 10 n from teste.produto) v group by v.id, v.n",
       R"("V"."ID")"},
      {"select v.grupo, v.c from (select grupo, 7 c from teste.item) v group by v.c, v.grupo", R"("V"."GRUPO")"},
      {"select v.c from (select 7 c from teste.item) v group by v.c", R"("V"."C")"},
      // Kept: a value no key fixes, a subquery, an aggregate, a text key
      // (case-blind texts group 'a' with 'A'), a function of how SQLite
      // stores the number.
      {"select v.grupo, v.d from (select grupo, id * 2 d from teste.item) v group by v.grupo, v.d",
       R"("V"."GRUPO", "V"."D")"},
      {"select v.grupo, v.n from (select grupo, (select count(*) from teste.marca) n from teste.item) v "
       "group by v.grupo, v.n",
       R"("V"."GRUPO", "V"."N")"},
      {"select v.grupo, v.n from (select grupo, count(*) n from teste.item group by grupo) v group by v.grupo, v.n",
       R"("V"."GRUPO", "V"."N")"},
      {"select v.r, v.s from (select r, r || '!' s from teste.rotulo) v group by v.r, v.s", R"("V"."R", "V"."S")"},
      {"select v.grupo, v.l from (select grupo, length(grupo) l from teste.item) v group by v.grupo, v.l",
       R"("V"."GRUPO", "V"."L")"},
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
