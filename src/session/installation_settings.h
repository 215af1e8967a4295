// Settings that belong to an installation rather than to the code: the
// application role's password, the point-of-sale password, the database
// driver, the Oracle client library file, the Oracle call timeout and, for
// the command-line tools, the database user's password; and the minimum
// margin per company below which the worksheet marks a row (none by default).
//
// They come from the environment (PRECIFICACAO_ROLE_PASSWORD,
// PRECIFICACAO_PDV_PASSWORD, PRECIFICACAO_DRIVER, PRECIFICACAO_ORACLE_CLIENT,
// PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS, PRECIFICACAO_DB_PASSWORD,
// PRECIFICACAO_MARGEM_MINIMA) or from a
// settings file named
// by PRECIFICACAO_SETTINGS that holds the same names as NAME=VALUE lines; a
// variable set in the environment wins over the file. The file must be a
// regular file owned by the running user and readable by nobody else, since
// it holds passwords. The passwords are never logged, shown or put into an
// error message.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace session {

enum class DatabaseDriver { Embedded, Oracle };

struct InstallationSettings {
  std::string rolePassword;         // empty when the installation gives none
  std::string pointOfSalePassword;  // empty when the installation gives none
  std::string databasePassword;     // empty when the installation gives none
  DatabaseDriver driver = DatabaseDriver::Embedded;
  std::string oracleClient;  // the client library file; empty: libclntsh.so from the loader's path
  // PRECIFICACAO_ORACLE_CALL_TIMEOUT_MS: milliseconds each round trip to the
  // Oracle server may take before the call fails and the session is given up
  // (0: no limit). Unset: the driver's default of ten minutes
  // (dataaccess::kDefaultOracleCallTimeoutMs) where the client allows one.
  // Needs an Oracle 18c client or later; with an older one a set value makes
  // the connection fail, naming this setting.
  std::optional<unsigned> oracleCallTimeoutMs;
  // PRECIFICACAO_MARGEM_MINIMA: "EMPRESA:PERCENTUAL" pairs separated by ";"
  // ("1:12.5;9:15", full stop or comma as decimal separator): the adjusted
  // margin below which the worksheet of that company's warehouses marks a
  // row. A warning, never a refusal. Companies not named have none.
  std::map<double, double> minimumMargins;
};

// The minimum margin of a company, when the installation sets one.
std::optional<double> minimumMarginOf(const InstallationSettings& settings, double company);

// A settings problem: unreadable or unsafe file, unknown driver name, a call
// timeout that is not a whole number of milliseconds.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a variable of the environment; nothing when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> processEnvironment(const std::string& name);

// Reads the settings. Throws SettingsError as described above.
InstallationSettings loadInstallationSettings(const EnvironmentLookup& environment = processEnvironment);

// The role password goes into "SET ROLE ... IDENTIFIED BY", which takes no
// bind parameter; only letters and digits may therefore reach the statement.
// Throws SettingsError (without the password) when it is empty or has any
// other character.
void checkRolePassword(const std::string& rolePassword);

}  // namespace session
