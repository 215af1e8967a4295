// The Oracle driver against a real Oracle server, when a site names one:
//   PRECIFICACAO_ORACLE_TEST_CONNECT='host:1521/service,USER,PASSWORD'
// (the client library from PRECIFICACAO_ORACLE_CLIENT or the loader's path).
// Without it every test is skipped. Nothing is written to the server: binds
// of every kind read back through DUAL, the type map from describe, arrays of
// rows, PL/SQL blocks and errors with their codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"

namespace dataaccess {
namespace {

struct ServerLogon {
  std::string connect;
  std::string user;
  std::string password;
};

// "connect,user,password": the password is the rest after the second comma.
std::optional<ServerLogon> serverLogon() {
  const char* setting = std::getenv("PRECIFICACAO_ORACLE_TEST_CONNECT");
  if (setting == nullptr || *setting == '\0') return std::nullopt;
  const std::string text = setting;
  const std::size_t first = text.find(',');
  const std::size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
  if (second == std::string::npos) return std::nullopt;
  return ServerLogon{text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
}

class OracleServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto logon = serverLogon();
    if (!logon) GTEST_SKIP() << "PRECIFICACAO_ORACLE_TEST_CONNECT is not set (connect,user,password)";
    m_connection.params().set(kDriverParam, "oracle");
    if (const char* client = std::getenv("PRECIFICACAO_ORACLE_CLIENT")) {
      m_connection.params().set(kOracleClientParam, client);
    }
    m_connection.params().set(kDatabaseParam, logon->connect);
    m_connection.params().set(kUserNameParam, logon->user);
    m_connection.params().set(kPasswordParam, logon->password);
    m_connection.open();
  }

  Connection m_connection;
};

TEST_F(OracleServerTest, BindsReadBackWithTheirTypes) {
  Query query(m_connection);
  query.sql().setText(
      "SELECT CAST(:preco AS NUMBER(14,4)) preco, CAST(:codigo AS NUMBER(9)) codigo, "
      "CAST(:texto AS VARCHAR2(20)) texto, CAST(:dia AS DATE) dia, :codigo + 1 seguinte, "
      "CAST(:nada AS VARCHAR2(1)) nada FROM DUAL");
  query.paramByName("preco").setAsDecimal(Decimal::parse("12345678.1234"));
  query.paramByName("codigo").setAsInteger(123456789);
  query.paramByName("texto").setAsString("Feijão");
  query.paramByName("dia").setAsDateTime(base::encodeDateTime({2024, 3, 15, 10, 30, 5, 0}));
  query.paramByName("nada").clear();
  query.open();
  EXPECT_EQ(query.fieldByName("PRECO").type(), FieldType::Decimal);
  EXPECT_EQ(query.fieldByName("PRECO").asDecimal().units(), 123456781234);
  EXPECT_EQ(query.fieldByName("CODIGO").type(), FieldType::Decimal);
  EXPECT_EQ(query.fieldByName("CODIGO").asLargeInt(), 123456789);
  EXPECT_EQ(query.fieldByName("TEXTO").asString(), "Feijão");
  EXPECT_EQ(query.fieldByName("DIA").type(), FieldType::DateTime);
  EXPECT_DOUBLE_EQ(query.fieldByName("DIA").asDateTime(), base::encodeDateTime({2024, 3, 15, 10, 30, 5, 0}));
  EXPECT_EQ(query.fieldByName("SEGUINTE").asLargeInt(), 123456790);
  EXPECT_TRUE(query.fieldByName("NADA").isNull());
}

TEST_F(OracleServerTest, RowsComeInArrays) {
  Query query(m_connection);
  query.sql().setText("SELECT LEVEL n FROM DUAL CONNECT BY LEVEL <= :ultimo");
  query.paramByName("ultimo").setAsInteger(2500);
  query.open();
  EXPECT_EQ(query.recordCount(), 2500);
  query.last();
  EXPECT_EQ(query.fieldByName("N").asLargeInt(), 2500);
}

TEST_F(OracleServerTest, BlocksRunAndErrorsCarryTheirCodes) {
  EXPECT_NO_THROW(m_connection.executeDirect("BEGIN NULL; END;"));
  struct Case {
    const char* text;
    int code;
  };
  const Case cases[] = {
      {"SELECT * FROM precificacao_tabela_que_nao_existe", 942},
      {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'falha do teste'); END;", 20001},
      {"DECLARE n NUMBER; BEGIN n := 1 / 0; END;", 1476},
  };
  for (const Case& testCase : cases) {
    try {
      m_connection.executeDirect(testCase.text);
      ADD_FAILURE() << testCase.text;
    } catch (const DatabaseError& error) {
      EXPECT_EQ(error.code(), testCase.code) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("ORA-", 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace dataaccess
