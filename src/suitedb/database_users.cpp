// Users and roles of the development database; see database_users.h.
#include "suitedb/database_users.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "oracompat/error.h"
#include "suitedb/password_hash.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// Runs a one-parameter query and returns the first column of its first row, or nothing when no row
// matches. The name is bound exactly as given, so callers pass it already normalised.
std::optional<std::string> storedHash(sqlite3* db, const char* sql, const std::string& name) {
  SqliteStatement query(db, sql);
  query.bind(1, name);
  if (!query.step()) {
    return std::nullopt;
  }
  return query.text(0);
}

// Normalises the name, refuses an empty one, and binds it together with a fresh hash of the
// password to the INSERT OR REPLACE statement the caller supplies.
void storeAccount(sqlite3* db, const char* sql, std::string_view name, std::string_view password) {
  const std::string account = normalisedAccountName(name);
  if (account.empty()) {
    throw oracompat::Error(0, "a database user or role needs a name");
  }
  SqliteStatement statement(db, sql);
  statement.bind(1, account).bind(2, hashPassword(password)).run();
}

}  // namespace

// Upper-cases each byte with std::toupper, casting through unsigned char first so bytes above 127
// are valid arguments; "scott" and "Scott" both become "SCOTT".
std::string normalisedAccountName(std::string_view name) {
  std::string normalised(name);
  std::transform(normalised.begin(), normalised.end(), normalised.begin(),
                 [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
  return normalised;
}

void storeDatabaseUser(sqlite3* db, std::string_view user, std::string_view password) {
  storeAccount(db, "INSERT OR REPLACE INTO suitedb__database_user (user_name, password_hash) VALUES (?, ?)", user,
               password);
}

void storeRolePassword(sqlite3* db, std::string_view role, std::string_view password) {
  storeAccount(db, "INSERT OR REPLACE INTO suitedb__database_role (role_name, password_hash) VALUES (?, ?)", role,
               password);
}

// An unknown user and a wrong password take the same branch, so both raise the same number and
// text.
void checkLogon(sqlite3* db, std::string_view user, std::string_view password) {
  const auto hash = storedHash(db, "SELECT password_hash FROM suitedb__database_user WHERE user_name = ?",
                               normalisedAccountName(user));
  if (!hash || !verifyPassword(password, *hash)) {
    throw oracompat::Error::numbered(1017, "invalid username/password; logon denied");
  }
}

// Unlike logon, a missing role and a wrong password are told apart, and both messages quote the
// normalised name.
void checkRolePassword(sqlite3* db, std::string_view role, std::string_view password) {
  const std::string roleName = normalisedAccountName(role);
  const auto hash = storedHash(db, "SELECT password_hash FROM suitedb__database_role WHERE role_name = ?", roleName);
  if (!hash) {
    throw oracompat::Error::numbered(1919, "role '" + roleName + "' does not exist");
  }
  if (!verifyPassword(password, *hash)) {
    throw oracompat::Error::numbered(1979, "missing or invalid password for role '" + roleName + "'");
  }
}

}  // namespace suitedb
