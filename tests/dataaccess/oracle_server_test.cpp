// The Oracle driver against a real Oracle server, when a site names one: the
// acceptance run a site's DBA starts (README, "Acceptance run on a site's
// server"), with a user that may only log on:
//   PRECIFICACAO_ORACLE_TEST_CONNECT='host:1521/service,USER,PASSWORD'
// (the client library from PRECIFICACAO_ORACLE_CLIENT or the loader's path).
// Without it every test is skipped. Nothing is written to the server: binds
// of every kind read back through DUAL, the type map from describe, arrays of
// rows, PL/SQL blocks and errors with their codes, and the report of the
// site checks (site_check/): the suite's tables as described, long values,
// NO_DATA_FOUND, time zones and binary floats, NUMBER bytes, memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "dataaccess/connection.h"
#include "dataaccess/date_time.h"
#include "dataaccess/errors.h"
#include "dataaccess/query.h"
#include "site_check/server_checks.h"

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

sitecheck::SiteReport& siteReport() {
  static sitecheck::SiteReport report;
  return report;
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

  // Runs one site check and fails the test for each FAIL line it added.
  template <class Check>
  void runSiteCheck(Check check) {
    const std::size_t before = report().lines().size();
    check(m_connection, report());
    for (std::size_t index = before; index < report().lines().size(); ++index) {
      const sitecheck::ReportLine& line = report().lines()[index];
      EXPECT_NE(line.status, sitecheck::Status::Fail) << sitecheck::formatLine(line);
    }
  }

  static sitecheck::SiteReport& report() { return siteReport(); }

  Connection m_connection;
};

// The last line of the report: how many checks ended how.
class SiteReportSummary : public ::testing::Environment {
 public:
  void TearDown() override {
    const sitecheck::SiteReport& report = siteReport();
    if (report.lines().empty()) return;
    std::cout << "site-check summary: " << report.count(sitecheck::Status::Ok) << " OK, "
              << report.count(sitecheck::Status::Check) << " CHECK, " << report.count(sitecheck::Status::Skip)
              << " SKIP, " << report.count(sitecheck::Status::Fail) << " FAIL" << std::endl;
  }
};

[[maybe_unused]] const ::testing::Environment* const kSiteReportSummary =
    ::testing::AddGlobalTestEnvironment(new SiteReportSummary);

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

TEST_F(OracleServerTest, SiteVersions) { runSiteCheck(sitecheck::reportVersions); }

TEST_F(OracleServerTest, SiteSuiteTablesDescribeAsTheModuleExpects) { runSiteCheck(sitecheck::checkSuiteDescribe); }

TEST_F(OracleServerTest, SiteFormulasReadWhole) { runSiteCheck(sitecheck::checkFormulasReadWhole); }

TEST_F(OracleServerTest, SiteBlockEndingInNoDataFoundFails) { runSiteCheck(sitecheck::checkNoDataFoundBlock); }

TEST_F(OracleServerTest, SiteLongValuesComeBackWhole) { runSiteCheck(sitecheck::checkLongValues); }

TEST_F(OracleServerTest, SiteTimestampWithTimeZoneAndBinaryFloatRead) {
  runSiteCheck(sitecheck::checkTimestampAndBinaryFloat);
}

TEST_F(OracleServerTest, SiteNumberAndDateBytesAsDocumented) {
  runSiteCheck(sitecheck::checkNumberAndDateEncoding);
}

TEST_F(OracleServerTest, SiteMemorySteadyOverRepeatedExecutions) { runSiteCheck(sitecheck::checkMemorySteady); }

}  // namespace
}  // namespace dataaccess
