// The session data module: connection settings, session steps, the threads
// connection's parameter rebuild, the company setter and the log.
#include "session/global_library.h"

#include <filesystem>
#include <stdexcept>

#include "base/oracle_error.h"
#include "base/server_name_text.h"
#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "session/notification_log.h"

namespace session {

TGlobal_Library* Global_Library = nullptr;

namespace {

// Used both by the after-connect steps and by SetEmpresa. The company is bound to :empresa by
// name, never spliced into the text.
constexpr const char* kSetCompanyBlock = "BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;";

std::string driverIdentifier(DatabaseDriver driver) {
  // Only Oracle maps to the Oracle driver name; every other value selects the embedded driver.
  return std::string(driver == DatabaseDriver::Oracle ? dataaccess::kOracleDriverName : dataaccess::kEmbeddedDriverName);
}

// The message of a failed role step with every occurrence of the password
// masked, in case a layer below quoted the statement.
std::string withoutSecret(std::string message, const std::string& secret) {
  // An empty secret would match at every position without moving the search forward, so the loop
  // below would never end.
  if (secret.empty()) return message;
  // The search resumes where the mask was placed. The role password passes checkRolePassword
  // first, so it holds only letters and digits and cannot match inside "****". Example: "... BY
  // abc1 failed" becomes "... BY **** failed".
  for (std::size_t found = message.find(secret); found != std::string::npos; found = message.find(secret, found)) {
    message.replace(found, secret.size(), "****");
  }
  return message;
}

// Returns the first character that is not a date letter: "dd/mm/yyyy" gives '/' and "dd.mm.yy"
// gives '.'. A format made only of date letters falls back to '/'.
char dateSeparatorOf(const std::string& shortDateFormat) {
  for (const char character : shortDateFormat) {
    if (character != 'd' && character != 'm' && character != 'y' && character != 'D' && character != 'M' &&
        character != 'Y') {
      return character;
    }
  }
  return '/';
}

dataaccess::DatabaseError unknownServer(const std::string& serverName) {
  const std::string text =
      "TNS:could not resolve the connect identifier specified (" + base::serverNameForMessage(serverName) + ")";
  // 12154 is the code the message's own text describes, so an unresolvable name and a refused one
  // raise the same error.
  return dataaccess::DatabaseError(12154, base::oracleMessage(12154, text));
}

// A server name holding a password entry is a connection text whose lines the
// host did not end with CR or LF: refused before any driver sees it, so the
// password never goes to a name resolver or over the network. The embedded
// driver would create a missing database file: a server name with a typo
// must fail as an unknown server does, not leave an empty file.
void checkServerName(const dataaccess::Connection& connection) {
  const std::string database = connection.params().value(dataaccess::kDatabaseParam);
  if (base::holdsPasswordEntry(database)) throw unknownServer(database);
  if (connection.driverName() != dataaccess::kEmbeddedDriverName) return;
  std::error_code error;
  // The error_code overload turns a missing file or a permission failure into false instead of a
  // thrown filesystem error.
  if (database.empty() || !std::filesystem::is_regular_file(database, error)) throw unknownServer(database);
}

void runSetCompany(dataaccess::Connection& connection, double company) {
  dataaccess::Query query(connection);
  query.sql().setText(kSetCompanyBlock);
  query.paramByName("empresa").setAsFloat(company);
  query.execute();
}

}  // namespace

TGlobal_Library::TGlobal_Library(SettingsSource source) : m_settingsSource(std::move(source)) {
  for (const char* line : {"DriverName=Oracle", "Database=", "User_Name=", "Password=", "RowsetSize=20",
                           "BlobSize=-1", "ErrorResourceFile=", "Oracle TransIsolation=ReadCommited",
                           "OS Authentication=False", "Multiple Transaction=False", "Trim Char=False"}) {
    // Defaults for the threads connection. Before each connect, SQLconectionThreadsBeforeConnect
    // overwrites them from DBXConnection's parameters.
    m_threadsConnection.params().addLine(line);
  }
  // The hooks capture this, so they call into this object on every later connect.
  m_threadsConnection.setBeforeConnect([this](dataaccess::Connection& sender) { SQLconectionThreadsBeforeConnect(sender); });
  m_dbxConnection.setBeforeConnect([](dataaccess::Connection& sender) { checkServerName(sender); });
  m_dbxConnection.setAfterConnect([this](dataaccess::Connection& sender) { DBXConnectionAfterConnect(sender); });
  FormCreate();
}

TGlobal_Library::~TGlobal_Library() {
  // DBXConnection is closed before the threads connection, which copies its parameters from it.
  m_dbxConnection.close();
  m_threadsConnection.close();
}

void TGlobal_Library::FormCreate() { m_threadsConnection.close(); }

void TGlobal_Library::configureConnection(const ConnectionText& text) {
  // Closing first means the new parameters take effect on the next connect. The settings are read
  // again on every call.
  m_dbxConnection.close();
  auto& params = m_dbxConnection.params();
  const InstallationSettings settings = m_settingsSource();
  params.set(dataaccess::kDriverParam, driverIdentifier(settings.driver));
  // Empty or unset values remove the parameter, so a value from an earlier configureConnection
  // call does not survive.
  if (settings.oracleClient.empty()) {
    params.remove(dataaccess::kOracleClientParam);
  } else {
    params.set(dataaccess::kOracleClientParam, settings.oracleClient);
  }
  if (settings.oracleCallTimeoutMs) {
    params.set(dataaccess::kOracleCallTimeoutParam, std::to_string(*settings.oracleCallTimeoutMs));
  } else {
    params.remove(dataaccess::kOracleCallTimeoutParam);
  }
  params.set(dataaccess::kDatabaseParam, text.serverName);
  params.set(dataaccess::kUserNameParam, text.userName);
  params.set(dataaccess::kPasswordParam, text.password);
  if (text.defaultCompany.empty()) {
    params.remove(kDefaultCompanyParam);
  } else {
    params.set(kDefaultCompanyParam, text.defaultCompany);
  }
}

void TGlobal_Library::DBXConnectionAfterConnect(dataaccess::Connection& sender) {
  // Offline mode skips every session step: no role, no language parameters, no company.
  if (m_ePDVOFFLine) return;
  enableApplicationRole(sender);
  dataaccess::Query query(sender);
  query.sql().setText("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;");
  query.execute();
  // A missing or unparsable company becomes 0. For example, "12" stores 12 and "abc" stores 0.
  const double company = dataaccess::tryParseFloat(sender.params().value(kDefaultCompanyParam)).value_or(0.0);
  query.sql().setText(kSetCompanyBlock);
  query.paramByName("empresa").setAsFloat(company);
  query.execute();
}

void TGlobal_Library::enableApplicationRole(dataaccess::Connection& sender) {
  const std::string password = m_settingsSource().rolePassword;
  // An empty password or one with other than letters and digits throws SettingsError here, before
  // any statement. The password is spliced into the statement text below.
  checkRolePassword(password);
  try {
    dataaccess::Query query(sender);
    query.sql().setText("SET ROLE ZEPRA_USER IDENTIFIED BY " + password);
    query.execute();
  } catch (const dataaccess::DatabaseError& error) {
    throw dataaccess::DatabaseError(error.code(), withoutSecret(error.what(), password));
  } catch (const std::exception& error) {
    throw dataaccess::DatabaseError(0, withoutSecret(error.what(), password));
  }
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect(dataaccess::Connection& sender) {
  auto& params = sender.params();
  const auto& main = m_dbxConnection.params();
  if (!m_ePDVOFFLine) {
    // Online mode copies every parameter of DBXConnection, password included. Offline mode uses
    // the fixed point-of-sale user with the settings' password, but takes the database and company
    // from DBXConnection.
    params.assign(main);
  } else {
    params.set("DriverName", "Oracle (Core Lab)");
    params.set("ConnectionName", "Oracle (Core Lab)");
    params.set("LibraryName", "dbexpoda.dll");
    params.set("GetDriverFunc", "getSQLDriverORA");
    params.set("DATABASE", main.value(dataaccess::kDatabaseParam));
    params.set("USER_NAME", "ZEPRA$PDV");
    params.set("PASSWORD", m_settingsSource().pointOfSalePassword);
    params.set(kDefaultCompanyParam, main.value(kDefaultCompanyParam));
  }
  // Set in both modes, after the copy, so the copy cannot restore another value.
  params.set("EnableBCD", "False");
}

void TGlobal_Library::SetEmpresa(double codigo_empresa) { runSetCompany(m_dbxConnection, codigo_empresa); }

void TGlobal_Library::SaveLog(const std::string& msg, const std::string& Nome) {
  // The format settings are read on each call, so the date separator follows the current short
  // date format.
  const auto& format = dataaccess::formatSettings();
  NotificationLog log({executableFolder() / "LogPDV", dateSeparatorOf(format.shortDateFormat),
                       format.timeSeparator});
  log.save(msg, Nome);
}

dataaccess::Connection& mainConnection() {
  if (Global_Library == nullptr) {
    throw std::logic_error("O módulo de precificação não tem sessão de banco de dados ativa.");
  }
  return Global_Library->DBXConnection();
}

}  // namespace session
