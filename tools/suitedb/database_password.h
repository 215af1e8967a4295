// The database user's password for the suitedb commands. A command line is
// visible to every user of the machine (ps, /proc), so the password comes
// from PRECIFICACAO_DB_PASSWORD, the installation settings file or the
// terminal; the --password option remains for scripts on a machine of one's
// own.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace suitedbtool {

// No password could be found and there is no terminal to ask on.
class MissingPassword : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// In order: the option's value, PRECIFICACAO_DB_PASSWORD (environment or
// settings file), the development database's default password when no user
// was named, a prompt on the terminal (standard input, without echo).
// Throws MissingPassword, or session::SettingsError for an unsafe settings file.
std::string databasePassword(const std::optional<std::string>& fromOption, bool userGiven, const std::string& user);

// The role password a new database gets: the option's value, else
// PRECIFICACAO_ROLE_PASSWORD (environment or settings file), else the
// development default.
std::string newRolePassword(const std::optional<std::string>& fromOption);

}  // namespace suitedbtool
