// The site acceptance run's own logic, without a server: the verdicts on a
// column's described type against the development schema's, and the describe
// check through the Oracle driver and the stand-in client on a development
// database, where every column must read as the schema declares it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dataaccess/connection.h"
#include "site_check/server_checks.h"
#include "site_check/suite_columns.h"
#include "suitedb/suite_database.h"

namespace sitecheck {
namespace {

// AddressSanitizer keeps freed memory in quarantine: resident memory grows
// under it whatever the code does, so the memory check means nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasurable = false;
#else
// GCC marks AddressSanitizer with __SANITIZE_ADDRESS__ and Clang through __has_feature, so either
// compiler turns the memory check off.
constexpr bool kMemoryMeasurable = true;
#endif
#else
constexpr bool kMemoryMeasurable = true;
#endif

// Each case gives the development schema's type, the server's type, the expected status and a part
// that the detail must contain.
TEST(SiteCheckColumns, VerdictsOnADescribedTypeAgainstTheSchemas) {
  struct Case {
    const char* expected;
    const char* server;
    Status status;
    const char* detailPart;
  };
  // NUMBER(8) against NUMBER(10) is one kind but two field types, so a Check, not a Fail; the
  // empty expected type stands for a view's computed column and accepts a bare NUMBER.
  const Case cases[] = {
      {"NUMBER(14,4)", "NUMBER(14,4)", Status::Ok, "NUMBER(14,4)"},
      {"NUMBER(14,4)", "NUMBER(12,4)", Status::Ok, "read alike"},
      {"NUMBER(10)", "NUMBER(10,0)", Status::Ok, "NUMBER(10,0)"},
      {"NUMBER(14,4)", "NUMBER", Status::Check, "instead of decimal with 4"},
      {"NUMBER(8)", "NUMBER(10)", Status::Check, "read as decimal with 0 decimals instead of 32-bit"},
      {"NUMBER(8)", "VARCHAR2(8)", Status::Fail, "where it expects"},
      {"DATE", "TIMESTAMP", Status::Ok, "read alike"},
      {"DATE", "VARCHAR2(10)", Status::Fail, "where it expects"},
      {"VARCHAR2(4000)", "CLOB", Status::Check, "long text"},
      {"VARCHAR2(4000)", "LONG", Status::Check, "long text"},
      {"VARCHAR2(60)", "VARCHAR2(40)", Status::Check, "over 40 characters"},
      {"VARCHAR2(40)", "VARCHAR2(60)", Status::Ok, "text(60)"},
      {"VARCHAR2(40)", "", Status::Fail, "no such column"},
      {"", "NUMBER", Status::Ok, "NUMBER"},
  };
  for (const Case& testCase : cases) {
    // Schema, table and column stay the same for every case, so only the types vary and the
    // subject is one fixed string.
    const ExpectedColumn column{"ZEPRA_VEN", "TABELA_PRECO", "COLUNA", testCase.expected};
    const ReportLine line = compareColumn(column, testCase.server);
    EXPECT_EQ(line.status, testCase.status) << testCase.expected << " / " << testCase.server << ": " << line.detail;
    // A substring match, so the detail's wording can grow without failing a case as long as the
    // key words remain.
    EXPECT_NE(line.detail.find(testCase.detailPart), std::string::npos)
        << testCase.expected << " / " << testCase.server << ": " << line.detail;
    EXPECT_EQ(line.subject, "describe ZEPRA_VEN.TABELA_PRECO.COLUNA");
  }
}

TEST(SiteCheckColumns, TheExpectationHoldsEverySuiteTableTheModuleUses) {
  const std::vector<ExpectedColumn> columns = expectedSuiteColumns();
  // Matches by table and column only; "(missing)" is a result that no declared type equals.
  const auto declared = [&](const std::string& table, const std::string& column) {
    for (const ExpectedColumn& expected : columns) {
      if (expected.table == table && expected.column == column) return expected.declaredType;
    }
    return std::string("(missing)");
  };
  EXPECT_EQ(declared("TABELA_PRECO", "FORMULA"), "VARCHAR2(4000)");
  EXPECT_EQ(declared("ITEM_PRECO", "PRECO"), "NUMBER(14,4)");
  EXPECT_NE(declared("HIST_PRECIFICACAO_PROD", "PRECO_AJUSTADO"), "(missing)");
  // A table that exists only on the development database must not be among the columns demanded of
  // a site's server.
  EXPECT_EQ(declared("DATABASE_USER", "PASSWORD_HASH"), "(missing)") << "development-only tables stay out";
}

TEST(SiteCheckThroughTheDriver, ADevelopmentDatabaseDescribesAsItsSchemaDeclares) {
  // The process id in the name keeps parallel test processes from sharing one file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("site_check_" + std::to_string(::getpid()) + ".db")).string();
  suitedb::CreateOptions options;
  options.products = 20;
  suitedb::createDevelopmentDatabase(path, options);
  {
    dataaccess::Connection connection;
    connection.params().set(dataaccess::kDriverParam, "oracle");
    connection.params().set(dataaccess::kOracleClientParam, OCI_STANDIN_LIBRARY);
    connection.params().set(dataaccess::kDatabaseParam, path);
    connection.params().set(dataaccess::kUserNameParam, options.user);
    connection.params().set(dataaccess::kPasswordParam, options.password);
    connection.open();
    SiteReport report;
    checkSuiteDescribe(connection, report);
    checkFormulasReadWhole(connection, report);
    // Under AddressSanitizer resident memory grows whatever the code does, so the memory check
    // would report noise there.
    if (kMemoryMeasurable) checkMemorySteady(connection, report);
    // Over 100 Ok lines guards against an empty describe, where the loop below would pass with no
    // lines at all.
    EXPECT_GT(report.count(Status::Ok), 100);
    for (const ReportLine& line : report.lines()) {
      // The server here is the development schema itself, so any line other than Ok points at the
      // checks or the driver.
      EXPECT_EQ(line.status, Status::Ok) << formatLine(line);
    }
  }
  // Also removes the WAL and shared-memory side files; a file that does not exist is simply not
  // removed.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

}  // namespace
}  // namespace sitecheck
