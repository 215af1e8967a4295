// The session data module and the shared routines against a generated
// development database: session steps, company, sequences, server clock,
// single-value look-ups, the threads connection and the log beside the
// executable.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "base/clock.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "session/global_library.h"
#include "session/notification_log.h"
#include "session/shared_routines.h"
#include "dataaccess/connection.h"
#include "oracompat/connection.h"
#include "standin_switches.h"
#include "suitedb/suite_database.h"

namespace session {
namespace {

// Letters and digits only, so it passes the role password form check and reaches the database.
constexpr const char* kRolePassword = "SESSIONTESTROLE0123456789ABC";

class SessionDatabase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // One development database for the whole suite, in a folder named from the process id so
    // parallel runs do not collide.
    s_folder = std::filesystem::temp_directory_path() / ("session_database_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    s_database = (s_folder / "suite.db").string();
    suitedb::CreateOptions options;
    // 40 products keeps creation quick while still giving the look-up tests data.
    options.products = 40;
    options.rolePassword = kRolePassword;
    suitedb::createDevelopmentDatabase(s_database, options);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(s_folder); }

  // Every test starts from these passwords and the default driver, and can change m_settings
  // before connecting.
  void SetUp() override {
    m_settings.rolePassword = kRolePassword;
    m_settings.pointOfSalePassword = "pdvpassword0001x";
    // The development database's logon, as the module installs it at load.
    dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
    // The library's settings callback reads m_settings through this when called. Changes a test
    // makes after SetUp are seen at the next connect.
    m_library = std::make_unique<TGlobal_Library>([this] { return m_settings; });
    // The free routines (RetornaEmpresa, ProximoSequencial and the like) reach the session through
    // this global.
    Global_Library = m_library.get();
  }
  void TearDown() override {
    // Clears the global before destroying the library, so no routine can see a dangling pointer.
    Global_Library = nullptr;
    m_library.reset();
  }

  // Configures and opens DBXConnection as DBSyncXE does.
  void connect(const std::string& defaultCompany, const std::string& password = suitedb::defaultPassword) {
    // Server, user, password and default company, in the order ConnectionText takes them.
    ConnectionText text{s_database, suitedb::defaultUser, password, defaultCompany};
    m_library->configureConnection(text);
    m_library->DBXConnection().open();
  }

  // Shared by every test in the suite. They are defined at namespace scope just below.
  static std::filesystem::path s_folder;
  static std::string s_database;
  InstallationSettings m_settings;
  std::unique_ptr<TGlobal_Library> m_library;
};

std::filesystem::path SessionDatabase::s_folder;
std::string SessionDatabase::s_database;

// A default company text as configured, and the company the session must end up with.
struct CompanyCase {
  const char* label;
  std::string defaultCompany;
  std::int32_t company;
};

// Test names and failure messages show the case by its label.
void PrintTo(const CompanyCase& testCase, std::ostream* stream) { *stream << testCase.label; }

class SessionCompany : public SessionDatabase, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(SessionCompany, SessionStepsStoreTheDefaultCompany) {
  // With ',' as the decimal separator, "4,0" parses as 4. The same text would fail under '.'.
  dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy", ':'});
  connect(GetParam().defaultCompany);
  EXPECT_EQ(RetornaEmpresa(), GetParam().company);
  // The default-company parameter is present only when the configured text is not empty. A text
  // that gives 0 still adds it.
  EXPECT_EQ(m_library->DBXConnection().params().contains(kDefaultCompanyParam), !GetParam().defaultCompany.empty());
}

// Text that is not a number ("2a", "abc") gives company 0 rather than an error. Surrounding blanks
// are trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, SessionCompany,
                         ::testing::Values(CompanyCase{"Number", "2", 2}, CompanyCase{"Missing", "", 0},
                                           CompanyCase{"Letters", "2a", 0}, CompanyCase{"Words", "abc", 0},
                                           CompanyCase{"BlanksAround", " 3 ", 3},
                                           CompanyCase{"LocaleDecimal", "4,0", 4}),
                         [](const ::testing::TestParamInfo<CompanyCase>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(SessionDatabase, SetEmpresaChangesWhatRetornaEmpresaReads) {
  connect("1");
  // SetEmpresa changes the company on the open connection, and RetornaEmpresa reads it back from
  // there.
  m_library->SetEmpresa(3);
  EXPECT_EQ(RetornaEmpresa(), 3);
  m_library->SetEmpresa(0);
  EXPECT_EQ(RetornaEmpresa(), 0);
}

TEST_F(SessionDatabase, WrongRolePasswordFailsTheConnectionWithoutShowingIt) {
  m_settings.rolePassword = "WRONGROLEPASSWORD1";
  try {
    connect("1");
    FAIL() << "the connection opened with a wrong role password";
  } catch (const dataaccess::DatabaseError& error) {
    // The role step fails with code 1979. The connection must end up closed and the password must
    // not appear.
    EXPECT_EQ(error.code(), 1979);
    EXPECT_EQ(std::string(error.what()).find("WRONGROLEPASSWORD1"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(m_library->DBXConnection().connected());
}

TEST_F(SessionDatabase, RolePasswordThatCouldChangeTheStatementIsRefusedBeforeAnyStatement) {
  // Each of these fails the letters-and-digits form. The refusal is a SettingsError raised before
  // any statement, so the connection never opens.
  for (const std::string& password : {std::string(kRolePassword) + "; DROP", std::string(""), std::string("A B")}) {
    m_settings.rolePassword = password;
    EXPECT_THROW(connect("1"), SettingsError);
    EXPECT_FALSE(m_library->DBXConnection().connected());
  }
}

TEST_F(SessionDatabase, WrongPasswordUnknownServerAndOracleDriverGiveTheirOwnErrors) {
  try {
    connect("1", "not-the-password");
    FAIL() << "logon with a wrong password";
  } catch (const dataaccess::DatabaseError& error) {
    // A wrong logon password gives code 1017.
    EXPECT_EQ(error.code(), 1017) << error.what();
  }
  const auto missing = s_folder / "typo.db";
  try {
    // An empty default company, and a server name pointing at a file that does not exist.
    m_library->configureConnection({missing.string(), suitedb::defaultUser, suitedb::defaultPassword, ""});
    m_library->DBXConnection().open();
    FAIL() << "opened a database that does not exist";
  } catch (const dataaccess::DatabaseError& error) {
    EXPECT_EQ(error.code(), 12154) << error.what();
  }
  // The embedded driver must refuse a missing file rather than create a new empty database.
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a wrong server name left a new database file";
  m_settings.driver = DatabaseDriver::Oracle;
  // The Oracle driver fails to connect here, but the parameters it was configured with are still
  // readable.
  EXPECT_THROW(connect("1"), dataaccess::DatabaseError);
  EXPECT_EQ(m_library->DBXConnection().params().value("DriverID"), "oracle");
}

// A connection text whose lines are not ended by CR or LF is all server name:
// with either driver it is refused before the driver sees it (the client's
// own ORA-12154 names nothing), so the password goes nowhere.
TEST_F(SessionDatabase, AServerNameHoldingAPasswordIsRefusedBeforeAnyDriverSeesIt) {
  m_settings.oracleClient = OCI_STANDIN_LIBRARY;
  for (const DatabaseDriver driver : {DatabaseDriver::Embedded, DatabaseDriver::Oracle}) {
    m_settings.driver = driver;
    // Tabs do not end lines, so the whole text, password included, is read as the server name.
    m_library->configureConnection(
        ConnectionText{s_database + "\tUSER NAME=DEMO\tpassword =segredo", "", "", ""});
    try {
      m_library->DBXConnection().open();
      FAIL() << "opened";
    } catch (const dataaccess::DatabaseError& error) {
      EXPECT_EQ(error.code(), 12154);
      // Both drivers give the same fixed message. It omits the server name and tells the user how
      // lines must end.
      EXPECT_STREQ(error.what(),
                   "ORA-12154: TNS:could not resolve the connect identifier specified (nome do servidor omitido por "
                   "conter PASSWORD=; as linhas do texto de conexão devem terminar em CR ou LF)");
    }
  }
}

TEST_F(SessionDatabase, OracleDriverRunsTheSessionStepsThroughTheClientLibrary) {
  m_settings.driver = DatabaseDriver::Oracle;
  m_settings.oracleClient = OCI_STANDIN_LIBRARY;
  connect("2");
  // The configured client library is passed to the connection as a parameter.
  EXPECT_EQ(m_library->DBXConnection().params().value(dataaccess::kOracleClientParam), OCI_STANDIN_LIBRARY);
  // A null embedded connection shows the session really went through the Oracle driver.
  EXPECT_EQ(m_library->DBXConnection().embeddedConnection(), nullptr) << "not the embedded driver";
  EXPECT_EQ(RetornaEmpresa(), 2);
  m_library->SetEmpresa(3);
  EXPECT_EQ(RetornaEmpresa(), 3);
  // Closed so the next connect starts a fresh session with the wrong role password.
  m_library->DBXConnection().close();

  m_settings.rolePassword = "WRONGROLEPASSWORD1";
  try {
    connect("1");
    FAIL() << "the connection opened with a wrong role password";
  } catch (const dataaccess::DatabaseError& error) {
    EXPECT_EQ(error.code(), 1979);
    EXPECT_EQ(std::string(error.what()).find("WRONGROLEPASSWORD1"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(m_library->DBXConnection().connected());
}

TEST_F(SessionDatabase, LostOracleConnectionShowsAsClosedUntilTheHostConnectsAgain) {
  m_settings.driver = DatabaseDriver::Oracle;
  m_settings.oracleClient = OCI_STANDIN_LIBRARY;
  // The configured call timeout is passed on to the connection as its decimal text.
  m_settings.oracleCallTimeoutMs = 90000;
  connect("2");
  EXPECT_EQ(m_library->DBXConnection().params().value(dataaccess::kOracleCallTimeoutParam), "90000");
  // The connection is lost after one more call: the first SetEmpresa succeeds and the second
  // fails.
  standin_switches::loseConnectionAfter(1);
  m_library->SetEmpresa(3);
  try {
    m_library->SetEmpresa(1);
    FAIL() << "a company was set on a lost connection";
  } catch (const dataaccess::DatabaseError& error) {
    EXPECT_EQ(error.code(), 3113);
    // rfind(prefix, 0) == 0 checks that the message starts with the Portuguese lost-connection
    // text.
    EXPECT_EQ(std::string(error.what()).rfind("A conexão com o banco de dados foi perdida", 0), 0u) << error.what();
  }
  // After the loss the connection reports closed, and further routines fail instead of using it.
  EXPECT_FALSE(m_library->DBXConnection().connected());
  EXPECT_THROW(RetornaEmpresa(), dataaccess::DatabaseError);
  // Clears the injected fault so the reconnect and later tests run normally.
  standin_switches::resetFaults();

  // DBSyncXE again: a new session with its steps; unset, the timeout is the driver's to choose.
  m_settings.oracleCallTimeoutMs.reset();
  connect("2");
  EXPECT_TRUE(m_library->DBXConnection().connected());
  // With the timeout unset, no timeout parameter is sent at all.
  EXPECT_FALSE(m_library->DBXConnection().params().contains(dataaccess::kOracleCallTimeoutParam));
  EXPECT_EQ(RetornaEmpresa(), 2);
}

TEST_F(SessionDatabase, ProximoSequencialTrimsTheNameAndHasItsOwnError) {
  connect("1");
  // Blanks, tabs and CR/LF around the name are trimmed. The next call returns exactly one more.
  const double first = ProximoSequencial(" \tZEPRA_VEN.SQ_AJUSTE_PRECO \r\n");
  EXPECT_EQ(ProximoSequencial("ZEPRA_VEN.SQ_AJUSTE_PRECO"), first + 1);
  try {
    ProximoSequencial("  ZEPRA_VEN.SQ_NAO_EXISTE ");
    FAIL() << "no error for a missing sequence";
  } catch (const SequenceError& error) {
    // The suite's text, then the cause with its ORA code.
    EXPECT_STREQ(error.what(),
                 "Sequence ZEPRA_VEN.SQ_NAO_EXISTE não existe!\n"
                 "ORA-02289: sequence does not exist (zepra_ven__sq_nao_existe)");
  }
}

TEST_F(SessionDatabase, ProximoSequencialShowsWhyTheSequenceCouldNotBeRead) {
  connect("1");
  // The database stops taking writes, as a read-only file does.
  ASSERT_EQ(sqlite3_exec(m_library->DBXConnection().embeddedConnection()->handle(), "PRAGMA query_only=1", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  try {
    ProximoSequencial("ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO");
    FAIL() << "a sequence was read from a database that takes no writes";
  } catch (const SequenceError& error) {
    const std::string message = error.what();
    const std::size_t lineEnd = message.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << message;
    // The first line is the same as for a missing sequence. The cause line tells the two failures
    // apart.
    EXPECT_EQ(message.substr(0, lineEnd), "Sequence ZEPRA_VEN.SQ_HISTORICO_PRECIFICACAO não existe!");
    // The cause starts with the read-only message naming the database file.
    EXPECT_EQ(message.substr(lineEnd + 1).rfind("ORA-16000: o banco de dados " + s_database +
                                                    " está aberto somente para leitura e nada foi gravado",
                                                0),
              0u)
        << message;
  }
}

TEST_F(SessionDatabase, DataHoraServidorIsTheServerClock) {
  connect("1");
  // Replaces the local clock for this test. In this setup the server clock follows it, so the
  // exact serial value comes back.
  const base::ScopedLocalClock clock(std::make_shared<base::ManualClock>(45356.4375));
  EXPECT_EQ(DataHoraServidor(), 45356.4375);
}

TEST_F(SessionDatabase, RetornaValorCampoGivesTextNullOrEmpty) {
  dataaccess::ScopedFormatSettings brazil({',', '.', "dd/mm/yyyy", ':'});
  connect("1");
  // Reads the expected name straight from the table, so the test does not hard-code demo data.
  dataaccess::Query warehouses(m_library->DBXConnection());
  warehouses.sql().add("SELECT codigo_almoxarifado, nome, codigo_empresa, ativo FROM zepra_mat.almoxarifado");
  // ativo sorts ascending, so the first row is an inactive warehouse if one exists, and the next
  // assert checks that one does.
  warehouses.sql().add(" ORDER BY ativo, codigo_almoxarifado");
  warehouses.open();
  ASSERT_FALSE(warehouses.isEmpty());
  const auto inactiveCode = warehouses.fieldByName("CODIGO_ALMOXARIFADO").asLargeInt();
  ASSERT_EQ(warehouses.fieldByName("ATIVO").asInteger(), 0) << "the demo data has an inactive warehouse";
  const std::string inactiveName = warehouses.fieldByName("NOME").asString();

  // Arguments are table, field returned, key field, extra condition and key value. An empty
  // condition adds no filter, so the inactive row is found.
  EXPECT_EQ(RetornaValorCampo("zepra_mat.almoxarifado", "nome", "codigo_almoxarifado", "", inactiveCode),
            inactiveName);
  // A double key finds the same row as the integer key.
  EXPECT_EQ(RetornaValorCampo("zepra_mat.almoxarifado", "nome", "codigo_almoxarifado", "",
                              static_cast<double>(inactiveCode)),
            inactiveName);
  // The extra condition excludes the row, so the result is nullopt, the same as no row.
  EXPECT_EQ(RetornaValorCampo("zepra_mat.almoxarifado", "nome", "codigo_almoxarifado", "ativo = 1", inactiveCode),
            std::nullopt);
  EXPECT_EQ(RetornaValorCampo("zepra_mat.almoxarifado", "nome", "codigo_almoxarifado", "", std::int64_t{-1}),
            std::nullopt);
  // A NULL value found gives an empty string, unlike nullopt for a missing row.
  EXPECT_EQ(RetornaValorCampo("dual", "null", "1", "", std::int64_t{1}), std::string());
  // A number is returned as text using the current decimal separator, so 1.5 reads "1,5".
  EXPECT_EQ(RetornaValorCampo("dual", "1.5", "'x'", "", std::string("x")), std::string("1,5"));
  // A missing table is a database error, not nullopt.
  EXPECT_THROW(RetornaValorCampo("zepra_mat.nao_existe", "nome", "codigo", "", std::int64_t{1}),
               dataaccess::DatabaseError);
}

TEST_F(SessionDatabase, RoutinesWithoutASessionFailClearly) {
  // Without the global library the routines have no session. Two throw logic_error, and
  // ProximoSequencial reports it as its own SequenceError.
  Global_Library = nullptr;
  EXPECT_THROW(RetornaEmpresa(), std::logic_error);
  EXPECT_THROW(DataHoraServidor(), std::logic_error);
  EXPECT_THROW(ProximoSequencial("ZEPRA_VEN.SQ_AJUSTE_PRECO"), SequenceError);
}

TEST_F(SessionDatabase, ThreadsConnectionStaysClosedAndRebuildsItsParametersBeforeConnecting) {
  // The threads connection stays closed until it is opened explicitly.
  EXPECT_FALSE(m_library->SQLconectionThreads().connected());
  connect("2");
  m_library->SQLconectionThreads().open();
  // Once opened, it takes the database, user and default company of the main connection, with
  // EnableBCD set to False and no RowsetSize.
  const auto& online = m_library->SQLconectionThreads().params();
  EXPECT_EQ(online.value("Database"), s_database);
  EXPECT_EQ(online.value("User_Name"), suitedb::defaultUser);
  EXPECT_EQ(online.value("DEFAULT COMPANY"), "2");
  EXPECT_EQ(online.value("EnableBCD"), "False");
  EXPECT_FALSE(online.contains("RowsetSize"));
  m_library->SQLconectionThreads().close();

  // In offline mode the parameters are rebuilt for the point-of-sale user and the Oracle driver.
  // The open fails, but the rebuilt parameters are already in place.
  m_library->setEPDVOFFLine(true);
  EXPECT_THROW(m_library->SQLconectionThreads().open(), dataaccess::DatabaseError);
  const auto& offline = m_library->SQLconectionThreads().params();
  // Opening rebuilt the parameters under upper-case names, with the point-of-sale password from
  // the settings.
  EXPECT_EQ(offline.value("USER_NAME"), "ZEPRA$PDV");
  EXPECT_EQ(offline.value("PASSWORD"), m_settings.pointOfSalePassword);
  EXPECT_EQ(offline.value("DATABASE"), s_database);
  EXPECT_EQ(offline.value("DriverName"), "Oracle (Core Lab)");
  EXPECT_EQ(offline.value("GetDriverFunc"), "getSQLDriverORA");
  EXPECT_EQ(offline.value("DEFAULT COMPANY"), "2");
  EXPECT_EQ(offline.value("EnableBCD"), "False");
}

TEST_F(SessionDatabase, OfflineModeRunsNoSessionStep) {
  // Offline mode skips the session steps, so even a wrong role password connects. No company is
  // set, so RetornaEmpresa gives 0.
  m_library->setEPDVOFFLine(true);
  m_settings.rolePassword = "WRONGROLEPASSWORD1";
  connect("2");
  EXPECT_EQ(RetornaEmpresa(), 0);
}

TEST_F(SessionDatabase, SaveLogWritesBesideTheExecutable) {
  // The process id in the name keeps parallel runs from sharing a log file beside the executable.
  const std::string name = "SessionDatabaseTest" + std::to_string(::getpid()) + "_";
  const base::ScopedLocalClock clock(std::make_shared<base::ManualClock>(45356.5));
  // Computes the same path SaveLog will use. The day passed here must be the day the installed
  // clock reads.
  const auto file = NotificationLog({executableFolder() / "LogPDV"}).fileFor(name, {2024, 3, 5});
  m_library->SaveLog("== INICIO ==", name);
  m_library->SaveLog("== FIM ==", name);
  std::ifstream stream(file, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  // Deletes the file before asserting, so a failure does not leave it beside the executable.
  std::filesystem::remove(file);
  // The INICIO line is written bare, and the FIM line bare with a blank line after it. Neither
  // gets a time stamp.
  EXPECT_EQ(content.str(), "== INICIO ==\r\n== FIM ==\r\n\r\n");
}

}  // namespace
}  // namespace session
