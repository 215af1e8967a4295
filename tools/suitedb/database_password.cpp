// Reading the database password without a command line; see database_password.h.
#include "database_password.h"

#include <iostream>

#include "session/installation_settings.h"
#include "session/terminal_password.h"
#include "suitedb/suite_database.h"

namespace suitedbtool {

// Takes the first source that has a value. A --password given as an empty string is still returned
// as is, while an empty settings value counts as unset and the search goes on.
std::string databasePassword(const std::optional<std::string>& fromOption, bool userGiven, const std::string& user) {
  if (fromOption) return *fromOption;
  const session::InstallationSettings settings = session::loadInstallationSettings();
  if (!settings.databasePassword.empty()) return settings.databasePassword;
  // The default password is used only when --user was not given; a named user has to get a
  // password from one of the other sources.
  if (!userGiven) return suitedb::defaultPassword;
  // The prompt goes to standard error, which leaves standard output for the command's own results.
  if (auto typed = session::readPasswordFromTerminal(std::cerr, "Password of " + user + ": ")) return *typed;
  throw MissingPassword("the password of " + user +
                        " is missing: set PRECIFICACAO_DB_PASSWORD (or it in the PRECIFICACAO_SETTINGS file),"
                        " or run on a terminal to be asked for it");
}

std::string newRolePassword(const std::optional<std::string>& fromOption) {
  if (fromOption) return *fromOption;
  const session::InstallationSettings settings = session::loadInstallationSettings();
  // An empty role password in the settings falls back to the development default.
  return settings.rolePassword.empty() ? std::string(suitedb::defaultRolePassword) : settings.rolePassword;
}

}  // namespace suitedbtool
