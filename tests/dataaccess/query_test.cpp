// Queries and commands on the embedded driver: typed result fields, named
// parameters, automatic commit and transactions, errors, cached updates.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "dataaccess/connection.h"
#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "oracompat/connection.h"

namespace dataaccess {
namespace {

// Comma decimals and day-first dates: the asString expectations below, such as "12,3456" and
// "05/03/2024 12:00:00", are written for these settings.
const FormatSettings kBrazil{',', '.', "dd/mm/yyyy", ':'};

// A fresh database file with one price-item table.
class QueryTest : public ::testing::Test {
 protected:
  // Each test gets its own file. The process id keeps parallel test processes apart and the static
  // counter keeps tests within one process apart, so no test sees another's rows.
  void SetUp() override {
    static int counter = 0;
    m_path = (std::filesystem::temp_directory_path() /
              ("dataaccess_query_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + ".db"))
                 .string();
    // The embedded driver opens only files that exist: an empty file is an empty database.
    std::ofstream(m_path).close();
    // The parameters must be set before open(); configure() is also reused for the second
    // connections some tests open on the same file.
    configure(m_connection);
    m_connection.open();
    // Sent straight to the embedded handle, so the table is created under the name
    // zepra_ven__item_preco, while the queries below reach it as zepra_ven.item_preco. Row 1 fills
    // every column and stores day number 45356.5 as its date. Row 2 leaves tipo and data null and
    // holds a non-ASCII text, which the null and text checks rely on.
    raw("CREATE TABLE zepra_ven__item_preco (sequencial_item_preco NUMBER(10) PRIMARY KEY, preco NUMBER(14,4), "
        "tipo NUMBER(2), quantidade NUMBER(15,2), descricao VARCHAR2(40), data DATE);"
        "INSERT INTO zepra_ven__item_preco VALUES (1, 12.3456, 3, 1.5, 'arroz', 45356.5);"
        "INSERT INTO zepra_ven__item_preco VALUES (2, 0.1, NULL, 2, 'feijão', NULL);");
  }

  // The connection is closed before its files are removed. The -wal and -shm names are side files
  // the embedded library may leave next to the database, and removing one that was never made does
  // no harm.
  void TearDown() override {
    m_connection.close();
    std::filesystem::remove(m_path);
    std::filesystem::remove(m_path + "-wal");
    std::filesystem::remove(m_path + "-shm");
  }

  void configure(Connection& connection) {
    connection.params().set(kDatabaseParam, m_path);
    connection.params().set(kUserNameParam, "tester");
    connection.params().set(kPasswordParam, "secret");
  }

  // On failure, ASSERT_EQ here returns only from this helper, not from the calling test. The
  // message pointer stays null on success, hence the guard before streaming it.
  void raw(const char* sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(m_connection.embeddedConnection()->handle(), sql, nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
  }

  // Takes the connection to count through, so a second connection sees only what another has
  // committed. The alias N is read back in upper case.
  int countRows(Connection& connection) {
    Query count(connection);
    count.sql().add("SELECT COUNT(*) N FROM zepra_ven.item_preco");
    count.open();
    return count.fieldByName("N").asInteger();
  }

  // Active for each test's lifetime as a fixture member, so every text conversion below uses
  // kBrazil.
  ScopedFormatSettings m_settings{kBrazil};
  std::string m_path;
  Connection m_connection;
};

// Declared column types decide field types. NUMBER with precision 10 or 14,4 comes back as
// Decimal, NUMBER(2) as Int8, NUMBER(15,2) as Float, VARCHAR2(40) as a Text of size 40 and DATE as
// DateTime. A literal 0 is Int64 and an arithmetic expression is Float. Field names are matched in
// upper case.
TEST_F(QueryTest, TypesResultFieldsByTheTypeMap) {
  Query query(m_connection);
  query.sql().add("SELECT i.sequencial_item_preco, i.preco, i.tipo, i.quantidade, i.descricao, i.data,");
  query.sql().add("       0 seleciona, i.preco * 2 dobro");
  query.sql().add("  FROM zepra_ven.item_preco i ORDER BY 1");
  query.open();
  ASSERT_EQ(query.recordCount(), 2);
  struct Case {
    const char* field;
    FieldType type;
  };
  const Case cases[] = {
      {"SEQUENCIAL_ITEM_PRECO", FieldType::Decimal}, {"PRECO", FieldType::Decimal},
      {"TIPO", FieldType::Int8},                     {"QUANTIDADE", FieldType::Float},
      {"DESCRICAO", FieldType::Text},                {"DATA", FieldType::DateTime},
      {"SELECIONA", FieldType::Int64},               {"DOBRO", FieldType::Float},
  };
  for (const Case& testCase : cases) EXPECT_EQ(query.fieldByName(testCase.field).type(), testCase.type) << testCase.field;
  EXPECT_EQ(query.fieldByName("DESCRICAO").size(), 40);

  // PRECO keeps four decimals, so 12.3456 is held as 12.3456 × 10000 = 123456 units.
  EXPECT_EQ(query.fieldByName("PRECO").asDecimal().units(), 123456);
  EXPECT_EQ(query.fieldByName("PRECO").asString(), "12,3456");
  // The stored day number 45356.5 is a whole day plus 0.5, and that half day is 12:00.
  EXPECT_EQ(query.fieldByName("DATA").asDateTime(), encodeDate(2024, 3, 5) + 0.5);
  EXPECT_EQ(query.fieldByName("DATA").asString(), "05/03/2024 12:00:00");
  EXPECT_EQ(query.fieldByName("SEQUENCIAL_ITEM_PRECO").asString(), "1");
  // Row 2 of the ORDER BY, with a null tipo and a text whose non-ASCII letter must come back
  // intact.
  query.next();
  EXPECT_TRUE(query.fieldByName("TIPO").isNull());
  EXPECT_EQ(query.fieldByName("PRECO").asDecimal(), Decimal::parse("0.1"));
  EXPECT_EQ(query.fieldByName("DESCRICAO").asString(), "feijão");
}

// An expression column has no declared type, so its type comes from the values of every row. The
// values 1 and 2.5 make MISTO a Float, so the first row's 1 already reads as the double 1.0. TEXTO
// is Text even though its first row is null.
TEST_F(QueryTest, ExpressionColumnsWidenOverAllRows) {
  Query query(m_connection);
  query.sql().add("SELECT CASE WHEN sequencial_item_preco = 1 THEN 1 ELSE 2.5 END misto,");
  query.sql().add("       CASE WHEN sequencial_item_preco = 1 THEN NULL ELSE 'x' END texto");
  query.sql().add("  FROM zepra_ven.item_preco ORDER BY sequencial_item_preco");
  query.open();
  EXPECT_EQ(query.fieldByName("MISTO").type(), FieldType::Float);
  EXPECT_EQ(query.fieldByName("MISTO").value(), Value(1.0));
  EXPECT_EQ(query.fieldByName("TEXTO").type(), FieldType::Text);
  query.last();
  EXPECT_EQ(query.fieldByName("MISTO").asFloat(), 2.5);
}

// Parameter names ignore letter case, so :SEQ and :seq are one parameter with one value. A name
// inside quotes or after -- is not a parameter, which leaves two.
TEST_F(QueryTest, BindsParametersByNameWithOneValuePerName) {
  Query query(m_connection);
  query.sql().add("SELECT descricao FROM zepra_ven.item_preco");
  query.sql().add(" WHERE (sequencial_item_preco = :SEQ OR tipo = :seq) AND descricao <> ':seq'");
  query.sql().add("   AND data >= :desde -- :nao_e_parametro");
  ASSERT_EQ(query.params().size(), 2);
  // With seq = 1, only row 1 matches, by key, since neither tipo is 1. Its date, noon of 5 March
  // 2024, is not before :desde at midnight.
  query.paramByName("seq").setAsFloat(1);
  query.paramByName("DESDE").setAsDateTime(encodeDate(2024, 3, 5));
  query.open();
  ASSERT_EQ(query.recordCount(), 1);
  EXPECT_EQ(query.fieldByName("descricao").asString(), "arroz");

  // Reopening with another value reuses the prepared statement.
  query.close();
  // Row 2 now matches :seq, but its date is null and :desde has been cleared. A cleared parameter,
  // unlike one never set, lets the statement run, and no row passes the date test.
  query.paramByName("seq").setAsFloat(2);
  query.paramByName("DESDE").clear();
  query.open();
  EXPECT_TRUE(query.isEmpty());
}

// The layer and the dialect read a day number the same way on both sides of
// 1899-12-30: the day is the floor, the fraction the time of day.
TEST_F(QueryTest, DatesBeforeTheEpochReachTheDialectAsTheSameMoment) {
  // Under that rule, 29 December 1899 06:00 is day -1 plus 0.25, that is -0.75.
  Query insert(m_connection);
  insert.sql().add("INSERT INTO zepra_ven.item_preco (sequencial_item_preco, data) VALUES (9, :quando)");
  insert.paramByName("quando").setAsDateTime(encodeCheckedDateTime({1899, 12, 29, 6, 0, 0, 0}));
  insert.execute();

  Query query(m_connection);
  // TRUNC must floor. Truncating -0.75 toward zero would give day 0, 30 December, instead of the
  // 29th that both forms are expected to return.
  query.sql().add("SELECT data, TO_CHAR(data, 'YYYY-MM-DD HH24:MI:SS') texto, TRUNC(data) dia, TRUNC(data, 'DD') dd");
  query.sql().add("  FROM zepra_ven.item_preco WHERE sequencial_item_preco = 9");
  query.open();
  EXPECT_EQ(query.fieldByName("DATA").asString(), "29/12/1899 06:00:00");
  EXPECT_EQ(query.fieldByName("TEXTO").asString(), "1899-12-29 06:00:00");
  EXPECT_EQ(query.fieldByName("DIA").asDateTime(), encodeDate(1899, 12, 29));
  EXPECT_EQ(query.fieldByName("DD").asDateTime(), encodeDate(1899, 12, 29));
}

// The missing value is found before anything runs. The error names the parameter in upper case,
// and the query stays inactive.
TEST_F(QueryTest, AParameterWithoutValueStopsTheStatement) {
  Query query(m_connection);
  query.sql().add("SELECT * FROM zepra_ven.item_preco WHERE sequencial_item_preco = :seq");
  try {
    query.open();
    FAIL() << "ran with a parameter never set";
  } catch (const DataSetError& error) {
    EXPECT_STREQ(error.what(), "Parameter 'SEQ' has no value");
  }
  EXPECT_FALSE(query.active());
}

// Adding text to an open query closes it and parses its parameters again, so :seq exists by the
// time paramByName is called.
TEST_F(QueryTest, ChangingTheTextClosesTheQueryAndRereadsParameters) {
  Query query(m_connection);
  query.sql().add("SELECT * FROM zepra_ven.item_preco");
  query.open();
  query.sql().add(" WHERE sequencial_item_preco = :seq");
  EXPECT_FALSE(query.active());
  query.paramByName("seq").setAsInteger(2);
  query.open();
  EXPECT_EQ(query.recordCount(), 1);
}

// Outside a transaction each execute commits at once, which the second connection proves by
// counting 3 rows. Inside one, rollback discards the row with key 4, and commit makes it visible
// to the other connection.
TEST_F(QueryTest, StatementsCommitOnTheirOwnOutsideTransactions) {
  Query insert(m_connection);
  insert.sql().add("INSERT INTO zepra_ven.item_preco (sequencial_item_preco, preco) VALUES (:seq, :preco)");
  insert.paramByName("seq").setAsFloat(3);
  insert.paramByName("preco").setAsDecimal(Decimal::parse("9.99"));
  insert.execute();
  EXPECT_EQ(insert.rowsAffected(), 1);

  Connection other;
  configure(other);
  other.open();
  EXPECT_EQ(countRows(other), 3);

  m_connection.startTransaction();
  EXPECT_TRUE(m_connection.inTransaction());
  // seq stays 4 for the execute after the rollback, so that insert does not collide with a row
  // that was kept.
  insert.paramByName("seq").setAsFloat(4);
  insert.execute();
  m_connection.rollback();
  EXPECT_EQ(countRows(m_connection), 3);

  m_connection.startTransaction();
  insert.execute();
  m_connection.commit();
  EXPECT_EQ(countRows(other), 4);
}

// A refusal from the database keeps its number and its ORA- text. Statements that return no rows,
// and queries with no connection, fail as DataSetError instead.
TEST_F(QueryTest, DatabaseErrorsCarryTheDatabasesMessageAndCode) {
  Query query(m_connection);
  query.sql().add("SELECT * FROM zepra_ven.nao_existe");
  try {
    query.open();
    FAIL() << "no error for a missing table";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.code(), 942);
    EXPECT_NE(std::string(error.what()).find("ORA-00942"), std::string::npos) << error.what();
  }
  Query command(m_connection);
  command.sql().add("DELETE FROM zepra_ven.item_preco");
  EXPECT_THROW(command.open(), DataSetError);  // no rows to show
  Query unbound;
  unbound.sql().add("SELECT 1 FROM dual");
  EXPECT_THROW(unbound.open(), DataSetError);
}

// Whichever part of the dialect refuses a statement (translation, joins,
// runtime), the code is the number the message starts with.
TEST_F(QueryTest, ErrorCodesAreTheNumbersTheMessagesName) {
  // Each statement must fail when opened. A statement that runs is recorded through ADD_FAILURE,
  // and the loop goes on to the next.
  struct Case {
    const char* statement;
    int code;
  };
  const Case cases[] = {
      {"SELECT 1, 2 FROM dual UNION ALL SELECT 1 FROM dual", 1789},
      {"SELECT 1 FROM dual ORDER BY 2", 1785},
      {"SELECT NVL(1) FROM dual", 909},
      {"SELECT (SELECT 1, 2 FROM dual) FROM dual", 913},
      {"INSERT INTO zepra_ven.item_preco (sequencial_item_preco, preco) VALUES (1)", 947},
      {"SELECT i.preco FROM zepra_ven.item_preco i, zepra_ven.item_preco j WHERE i.tipo(+) = 1 OR j.tipo = 2", 1719},
      {"SELECT TO_CHAR(preco, 'XX') FROM zepra_ven.item_preco", 1481},
  };
  for (const Case& testCase : cases) {
    Query query(m_connection);
    query.sql().add(testCase.statement);
    try {
      query.open();
      ADD_FAILURE() << "no error for " << testCase.statement;
    } catch (const DatabaseError& error) {
      char prefix[16];
      // The prefix pads the code to five digits, so 1789 gives "ORA-01789: ". When rfind at
      // position 0 returns 0, the message starts with the prefix.
      std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", testCase.code);
      EXPECT_EQ(error.code(), testCase.code) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    }
  }
}

// Without cached updates a result is read-only, so edit() throws.
TEST_F(QueryTest, RowsAreEditableInMemoryOnlyWithCachedUpdates) {
  Query query(m_connection);
  query.sql().add("SELECT 0 seleciona, sequencial_item_preco FROM zepra_ven.item_preco ORDER BY 2");
  query.open();
  EXPECT_THROW(query.edit(), DataSetError);

  query.close();
  query.setCachedUpdates(true);
  query.open();
  // locate matches the numeric key 2 given as the text "2", and later as the double 2.0.
  ASSERT_TRUE(query.locate("SEQUENCIAL_ITEM_PRECO", std::string("2")));
  query.edit();
  query.fieldByName("SELECIONA").setAsString("1");
  // post() changes only the in-memory row. Reopening reads the database again, where SELECIONA is
  // still the literal 0.
  query.post();
  EXPECT_EQ(query.fieldByName("SELECIONA").asString(), "1");
  query.close();
  query.open();
  ASSERT_TRUE(query.locate("SEQUENCIAL_ITEM_PRECO", 2.0));
  EXPECT_EQ(query.fieldByName("SELECIONA").asString(), "0");  // never written back
}

// Closing a connection deactivates its open queries, and opening one fails until the connection is
// open again.
TEST_F(QueryTest, ClosingTheConnectionClosesItsQueries) {
  Query query(m_connection);
  query.sql().add("SELECT * FROM zepra_ven.item_preco");
  query.open();
  m_connection.close();
  EXPECT_FALSE(query.active());
  EXPECT_THROW(query.open(), DataSetError);
  m_connection.open();
  query.open();
  EXPECT_EQ(query.recordCount(), 2);
  auto outlived = std::make_unique<Connection>();
  configure(*outlived);
  outlived->open();
  query.setConnection(outlived.get());
  query.open();
  // Destroying the connection while the query uses it detaches the query: connection() becomes
  // null rather than dangling, and the query becomes inactive.
  outlived.reset();
  EXPECT_EQ(query.connection(), nullptr);
  EXPECT_FALSE(query.active());
}

// The process-wide setup hook, removed after each test.
class ConnectionHookTest : public QueryTest {
 protected:
  // The hook is process-wide, so it is cleared before the base teardown to keep it out of later
  // tests.
  void TearDown() override {
    setEmbeddedSessionSetup({});
    QueryTest::TearDown();
  }
};

TEST_F(ConnectionHookTest, SessionSetupRunsBeforeTheAfterConnectHook) {
  std::vector<std::string> calls;
  // The hook receives the session, the user name and the password as given, and the session
  // already reports the user in upper case. It registers ZEPRA.QUEM, which returns the session's
  // user.
  setEmbeddedSessionSetup([&](oracompat::Connection& session, const std::string& user, const std::string& password) {
    calls.push_back("setup " + user + "/" + password + " as " + session.state().user);
    session.addFunction("ZEPRA.QUEM", {0, 0, false, [](oracompat::RoutineContext& context, auto) {
                                         return oracompat::Value(context.connection.state().user);
                                       }});
  });
  Connection connection;
  configure(connection);
  // This query can succeed only if ZEPRA.QUEM is already registered, so the recorded order shows
  // that setup ran first.
  connection.setAfterConnect([&](Connection& opened) {
    Query query(opened);
    query.sql().add("SELECT ZEPRA.QUEM QUEM FROM dual");
    query.open();
    calls.push_back("after " + query.fieldByName("QUEM").asString());
  });
  connection.open();
  EXPECT_EQ(calls, (std::vector<std::string>{"setup tester/secret as TESTER", "after TESTER"}));
}

TEST_F(ConnectionHookTest, AFailingHookFailsTheOpenAndLeavesItClosed) {
  setEmbeddedSessionSetup([](oracompat::Connection&, const std::string&, const std::string&) {
    // An oracompat::Error thrown by the setup hook surfaces from open() as a DatabaseError with
    // the same code and text.
    throw oracompat::Error(1017, "ORA-01017: invalid username/password; logon denied");
  });
  Connection connection;
  configure(connection);
  bool afterConnectRan = false;
  connection.setAfterConnect([&](Connection&) { afterConnectRan = true; });
  try {
    connection.open();
    FAIL() << "opened with a refused login";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.code(), 1017);
    EXPECT_STREQ(error.what(), "ORA-01017: invalid username/password; logon denied");
  }
  EXPECT_FALSE(connection.connected());
  EXPECT_FALSE(afterConnectRan);

  // The refused logon wrote nothing: a new empty file stays empty, and a
  // missing one is not created.
  for (const bool exists : {true, false}) {
    // Tries both an existing empty file and a path with no file. The refused open may neither
    // write to the first nor create the second.
    const std::string untouched = m_path + (exists ? ".empty" : ".missing");
    if (exists) std::ofstream(untouched).close();
    Connection refused;
    configure(refused);
    refused.params().set(kDatabaseParam, untouched);
    EXPECT_THROW(refused.open(), DatabaseError);
    EXPECT_EQ(std::filesystem::exists(untouched), exists);
    if (exists) {
      EXPECT_EQ(std::filesystem::file_size(untouched), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(untouched + "-wal"));
    std::filesystem::remove(untouched);
  }

  // With no setup hook, a failing after-connect hook alone still makes open() throw and leaves the
  // connection closed.
  setEmbeddedSessionSetup({});
  connection.setAfterConnect([](Connection& opened) { opened.executeDirect("SELECT * FROM zepra.nada"); });
  EXPECT_THROW(connection.open(), DatabaseError);
  EXPECT_FALSE(connection.connected());
}

// Each driver checks for a database before connecting. An empty one is refused with a
// driver-specific message, and an unknown driver is refused by name.
TEST(ConnectionDriverTest, RefusesUnknownDriversAndMissingServers) {
  struct Case {
    const char* driver;
    const char* database;
    const char* message;
  };
  const Case cases[] = {
      {"ORACLE", "", "no Oracle server given (connection parameter Database: a TNS alias or host:port/service)"},
      {"odbc", "x", "unknown database driver 'odbc'"},
      {"embedded", "", "no database file given (connection parameter Database)"},
  };
  for (const Case& testCase : cases) {
    Connection connection;
    connection.params().set(kDriverParam, testCase.driver);
    connection.params().set(kDatabaseParam, testCase.database);
    try {
      connection.open();
      ADD_FAILURE() << testCase.driver << " opened";
    } catch (const DatabaseError& error) {
      EXPECT_STREQ(error.what(), testCase.message);
    }
    EXPECT_FALSE(connection.connected());
  }
}

// Setting an existing name replaces its value in place and keeps the first spelling of the name,
// while a new name is appended. The value is everything after the first '=', so "1=2" survives,
// and a missing name reads as empty.
TEST(ConnectionParamsTest, NamesIgnoreLetterCaseAndKeepTheirPlace) {
  ConnectionParams params;
  params.addLine("User_Name=scott");
  params.addLine("DEFAULT COMPANY=1=2");
  params.set("user_name", "tiger");
  params.set("Password", "");
  EXPECT_EQ(params.lines(), (std::vector<std::string>{"User_Name=tiger", "DEFAULT COMPANY=1=2", "Password="}));
  EXPECT_TRUE(params.contains("PASSWORD"));
  EXPECT_EQ(params.value("default company"), "1=2");
  EXPECT_EQ(params.value("missing"), "");
  params.remove("USER_NAME");
  EXPECT_FALSE(params.contains("User_Name"));
  ConnectionParams copy;
  copy.assign(params);
  EXPECT_EQ(copy.lines(), params.lines());
}

}  // namespace
}  // namespace dataaccess
