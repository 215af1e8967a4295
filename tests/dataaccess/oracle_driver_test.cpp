// The Oracle driver through the stand-in client library (a development
// database behind the OCI functions the driver calls): logon, binds, the type
// map from describe, array fetch, errors with their ORA- codes, automatic and
// explicit transactions, and the missing client library. Writes are checked
// through a second connection on the file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/date_time.h"
#include "dataaccess/driver.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "support/standin_database.h"
#include "suitedb/suite_database.h"

namespace dataaccess {
namespace {

constexpr const char* kPassword = "SegredoDoTeste9";

class OracleDriverTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_database = std::make_unique<test_support::StandinDatabase>("oracle_driver", kPassword); }
  static void TearDownTestSuite() { s_database.reset(); }

  void SetUp() override {
    // The table is dropped before it is created because earlier tests commit rows. Recreating it
    // gives every test an empty table.
    raw("DROP TABLE IF EXISTS zepra__teste_driver");
    raw("CREATE TABLE zepra__teste_driver (codigo NUMBER(9) PRIMARY KEY, preco NUMBER(14,4), "
        "descricao VARCHAR2(20), data DATE, fator NUMBER)");
    // The connection's parameters must be set before open(). Tests that change a parameter close
    // the connection first.
    configure(m_connection, kPassword);
    m_connection.open();
  }

  static void configure(Connection& connection, const std::string& password) {
    s_database->configure(connection, password);
  }

  // SQL on a second connection, in SQLite's own dialect.
  static void raw(const std::string& sql) { s_database->raw(sql); }

  // The first column of the first row, as text, from a second connection.
  static std::string committed(const std::string& sql) { return s_database->committed(sql); }

  // Runs a statement that returns no rows. Any database failure propagates as DatabaseError to the
  // test.
  void run(const std::string& text) {
    Query query(m_connection);
    query.sql().setText(text);
    query.execute();
  }

  // RTLD_NOLOAD only finds the library if the driver has already loaded it, so no second copy with
  // its own counter is made. The result is 0 if the library or the symbol is absent. dlclose drops
  // the reference that dlopen added. The count is cumulative, so callers compare a before and an
  // after value.
  static unsigned long roundTrips() {
    void* library = ::dlopen(OCI_STANDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    auto counter = reinterpret_cast<unsigned long (*)()>(::dlsym(library, "OCIStandinRoundTrips"));
    const unsigned long count = counter != nullptr ? counter() : 0;
    if (library != nullptr) ::dlclose(library);
    return count;
  }

  static inline std::unique_ptr<test_support::StandinDatabase> s_database;
  Connection m_connection;
};

TEST_F(OracleDriverTest, MissingOrForeignClientLibraryFailsSayingWhatToInstall) {
  struct Case {
    const char* library;
    const char* message;
  };
  // The first path cannot be loaded at all. libm.so.6 loads but lacks the driver's entry point, so
  // that message names both the library and the function.
  const Case cases[] = {
      {"/nonexistent/libclntsh.so", "the Oracle client library could not be loaded"},
      {"libm.so.6", "the Oracle client library libm.so.6 has no function OCIEnvNlsCreate"},
  };
  // Closing first makes the next open() read the changed client parameter.
  m_connection.close();
  for (const Case& testCase : cases) {
    m_connection.params().set(kOracleClientParam, testCase.library);
    try {
      m_connection.open();
      ADD_FAILURE() << testCase.library << " opened";
    } catch (const DatabaseError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(testCase.message), std::string::npos) << message;
      EXPECT_NE(message.find("Oracle Instant Client"), std::string::npos) << message;
      EXPECT_NE(message.find("PRECIFICACAO_ORACLE_CLIENT"), std::string::npos) << message;
    }
    // A failed open must leave the connection disconnected before the next case runs.
    EXPECT_FALSE(m_connection.connected());
  }
}

TEST_F(OracleDriverTest, LogonFailuresCarryTheirCodeAndNeverThePassword) {
  struct Case {
    const char* server;
    const char* password;
    int code;
  };
  // The password is held in a named string so its c_str() stays valid for the whole loop.
  const std::string wrongPassword = "SenhaErrada77";
  const Case cases[] = {
      {"", wrongPassword.c_str(), 1017},
      {"/nonexistent/server", kPassword, 12154},
  };
  for (const Case& testCase : cases) {
    Connection connection;
    configure(connection, testCase.password);
    // An empty server keeps the configured database, so only the wrong password fails (1017). The
    // second case keeps the right password but points at a missing server (12154).
    if (*testCase.server != '\0') connection.params().set(kDatabaseParam, testCase.server);
    try {
      connection.open();
      ADD_FAILURE() << "logged on";
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), testCase.code) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("ORA-", 0), 0u) << error.what();
      // The password given to open() must not appear anywhere in the error text.
      EXPECT_EQ(std::string(error.what()).find(testCase.password), std::string::npos) << error.what();
    }
  }
}

TEST_F(OracleDriverTest, ColumnsTakeTheTypeMapFromDescribeAndPricesStayExact) {
  raw("INSERT INTO zepra__teste_driver VALUES (7, 12345678.1234, 'Café', 45366.4375, 0.1)");
  raw("INSERT INTO zepra__teste_driver VALUES (8, NULL, NULL, NULL, NULL)");
  Query query(m_connection);
  query.sql().setText(
      "SELECT codigo, preco, descricao, data, fator, codigo * 2 dobro FROM zepra.teste_driver ORDER BY codigo");
  query.open();
  ASSERT_EQ(query.recordCount(), 2);
  struct Expected {
    const char* name;
    FieldType type;
  };
  // DOBRO is an expression, so describe gives it no precision and it maps to Float, unlike the
  // declared NUMBER(9) and NUMBER(14,4) columns.
  const Expected columns[] = {{"CODIGO", FieldType::Decimal}, {"PRECO", FieldType::Decimal},
                              {"DESCRICAO", FieldType::Text}, {"DATA", FieldType::DateTime},
                              {"FATOR", FieldType::Float},    {"DOBRO", FieldType::Float}};
  for (const Expected& column : columns) {
    EXPECT_EQ(query.fieldByName(column.name).type(), column.type) << column.name;
  }
  EXPECT_EQ(query.fieldByName("DESCRICAO").size(), 20);
  // Units are the value scaled by 10^4 for NUMBER(14,4): 12345678.1234 × 10,000 = 123456781234.
  EXPECT_EQ(query.fieldByName("PRECO").asDecimal().units(), 123456781234);
  EXPECT_EQ(query.fieldByName("CODIGO").asLargeInt(), 7);
  EXPECT_EQ(query.fieldByName("DESCRICAO").asString(), "Café");
  EXPECT_DOUBLE_EQ(query.fieldByName("DATA").asDateTime(), base::encodeDateTime({2024, 3, 15, 10, 30, 0, 0}));
  EXPECT_EQ(query.fieldByName("FATOR").asFloat(), 0.1);
  EXPECT_EQ(query.fieldByName("DOBRO").asFloat(), 14);
  query.next();
  // Row 8 stores NULL in every column except the key, so each of these fields must read as null.
  for (const char* name : {"PRECO", "DESCRICAO", "DATA", "FATOR"}) {
    EXPECT_TRUE(query.fieldByName(name).isNull()) << name;
  }
}

TEST_F(OracleDriverTest, BindsByNameWithARepeatedNameBoundOnce) {
  Query insert(m_connection);
  insert.sql().setText(
      "INSERT INTO zepra.teste_driver (codigo, preco, descricao, data, fator) VALUES (:codigo, :preco, :texto, :dia, "
      ":codigo)");
  // :codigo appears twice in the text but is set once. Both places receive 31, which is why fator
  // reads back as 31.
  insert.paramByName("codigo").setAsInteger(31);
  insert.paramByName("preco").setAsDecimal(Decimal::parse("19.9900"));
  insert.paramByName("texto").setAsString("Feijão");
  insert.paramByName("dia").setAsDateTime(base::encodeDateTime({2024, 3, 15, 10, 30, 0, 0}));
  insert.execute();
  EXPECT_EQ(insert.rowsAffected(), 1);
  // Through the file's own concatenation, the decimal 19.9900 shows as 19.99.
  EXPECT_EQ(committed("SELECT codigo || '|' || preco || '|' || descricao || '|' || fator FROM zepra__teste_driver"),
            "31|19.99|Feijão|31");

  Query select(m_connection);
  select.sql().setText(
      "SELECT descricao FROM zepra.teste_driver WHERE data = :dia AND (codigo = :codigo OR fator = :codigo)");
  select.paramByName("dia").setAsDateTime(base::encodeDateTime({2024, 3, 15, 10, 30, 0, 0}));
  // The same float-bound name is compared with both the integer key and the NUMBER column fator.
  select.paramByName("codigo").setAsFloat(31);
  select.open();
  ASSERT_EQ(select.recordCount(), 1);
  EXPECT_EQ(select.fieldByName("DESCRICAO").asString(), "Feijão");
}

TEST_F(OracleDriverTest, RowsComeInArraysWithOneRoundTripForAWorksheetSizedQuery) {
  // Writes keys 1 to 2500 with preco = key / 4.
  raw("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2500) "
      "INSERT INTO zepra__teste_driver (codigo, preco) SELECT x, x / 4.0 FROM n");
  Query query(m_connection);
  query.sql().setText("SELECT codigo, preco FROM zepra.teste_driver WHERE codigo <= :ultimo ORDER BY codigo");
  struct Case {
    int rows;
    unsigned long roundTrips;
  };
  // The select list takes 30 bytes a row: 1,000 rows an array.
  for (const Case testCase : {Case{500, 1}, Case{1000, 1}, Case{2500, 3}}) {
    // The query is closed before it is rebound and reopened with the next row limit.
    query.close();
    query.paramByName("ultimo").setAsInteger(testCase.rows);
    const unsigned long before = roundTrips();
    query.open();
    // At 1,000 rows per array, 500 and 1,000 rows each take one trip. 2,500 rows take three:
    // 1,000, then 1,000, then 500.
    EXPECT_EQ(roundTrips() - before, testCase.roundTrips) << testCase.rows;
    ASSERT_EQ(query.recordCount(), testCase.rows);
    query.last();
    EXPECT_EQ(query.fieldByName("CODIGO").asLargeInt(), testCase.rows);
    // preco is rows / 4, which at scale 4 is rows × 2500 units. For example, 1000 gives 250.0000,
    // which is 2,500,000 units.
    EXPECT_EQ(query.fieldByName("PRECO").asDecimal().units(), testCase.rows * 2500);
  }
}

TEST_F(OracleDriverTest, ErrorsCarryTheDatabaseCodeAndMessage) {
  // Key 1 already exists so that the second case's insert violates the primary key and fails with
  // code 1.
  raw("INSERT INTO zepra__teste_driver (codigo) VALUES (1)");
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"SELECT * FROM zepra.nao_existe", 942},
      {"INSERT INTO zepra.teste_driver (codigo) VALUES (1)", 1},
      {"SELECT coluna_errada FROM zepra.teste_driver", 904},
  };
  for (const Case& testCase : cases) {
    try {
      run(testCase.text);
      ADD_FAILURE() << testCase.text;
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), testCase.code) << testCase.text;
      char prefix[16];
      // The code is zero-padded to five digits, so 942 gives the prefix "ORA-00942:".
      std::snprintf(prefix, sizeof prefix, "ORA-%05d:", testCase.code);
      EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
    }
  }
}

// A read outside the statement's rows or columns is a caller's fault that
// both drivers name as the Oracle client does.
TEST_F(OracleDriverTest, ReadsOutsideTheRowsOrColumnsCarryOraclesCodesOnEitherDriver) {
  // The embedded driver opens the same file, so both drivers run the identical statement.
  Connection embedded;
  embedded.params().set(kDriverParam, "embedded");
  embedded.params().set(kDatabaseParam, s_database->path());
  embedded.open();
  for (const Connection* connection : {&m_connection, &embedded}) {
    const std::unique_ptr<DriverStatement> statement = connection->session().prepare("SELECT 1 FROM dual");
    statement->execute();
    // Returns the code of the error that reading column `index` raises, or 0 if the read succeeds.
    const auto codeOfReading = [&](int index) {
      try {
        statement->column(index);
      } catch (const DatabaseError& error) {
        return error.code();
      }
      return 0;
    };
    // The select list has one column, so index 1 is out of range and gives 1007.
    EXPECT_EQ(codeOfReading(1), 1007) << connection->params().value(kDriverParam);
    statement->next();  // past the only row
    EXPECT_EQ(codeOfReading(0), 1002) << connection->params().value(kDriverParam);
  }
}

TEST_F(OracleDriverTest, SingleStatementsCommitOnTheirOwnAndTransactionsWaitForCommit) {
  // No transaction is open here, so the insert commits by itself and is visible to the second
  // connection at once.
  run("INSERT INTO zepra.teste_driver (codigo) VALUES (1)");
  EXPECT_EQ(committed("SELECT count(*) FROM zepra__teste_driver"), "1");

  m_connection.startTransaction();
  run("INSERT INTO zepra.teste_driver (codigo) VALUES (2)");
  // The PL/SQL block's update is held by the same transaction. After rollback, descricao stays
  // null and coalesce shows "-", giving "1-".
  run("BEGIN UPDATE zepra.teste_driver SET descricao = 'bloco' WHERE codigo = 1; END;");
  EXPECT_EQ(committed("SELECT count(*) FROM zepra__teste_driver"), "1");
  m_connection.rollback();
  EXPECT_FALSE(m_connection.inTransaction());
  EXPECT_EQ(committed("SELECT count(*) || coalesce(max(descricao), '-') FROM zepra__teste_driver"), "1-");

  m_connection.startTransaction();
  // A transaction cannot be started while one is already open.
  EXPECT_THROW(m_connection.startTransaction(), DatabaseError);
  run("INSERT INTO zepra.teste_driver (codigo) VALUES (3)");
  m_connection.commit();
  EXPECT_EQ(committed("SELECT group_concat(codigo) FROM zepra__teste_driver"), "1,3");

  // Oracle commits what is pending at logoff; a connection closed inside a
  // transaction must not.
  m_connection.startTransaction();
  run("INSERT INTO zepra.teste_driver (codigo) VALUES (4)");
  // Closing inside a transaction discards row 4, so only rows 1 and 3 remain.
  m_connection.close();
  EXPECT_EQ(committed("SELECT group_concat(codigo) FROM zepra__teste_driver"), "1,3");
}

TEST_F(OracleDriverTest, PlsqlBlocksRunWithTheirBinds) {
  Query block(m_connection);
  block.sql().setText("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
  // The value is bound as a float and read back through the package as the integer 2.
  block.paramByName("empresa").setAsFloat(2);
  block.execute();
  Query query(m_connection);
  query.sql().setText("SELECT ZEPRA.PKG_ZEPRA.GET_EMPRESA empresa FROM DUAL");
  query.open();
  EXPECT_EQ(query.fieldByName("EMPRESA").asLargeInt(), 2);
}

}  // namespace
}  // namespace dataaccess
