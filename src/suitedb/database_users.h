// The development database's own users and roles, in place of the server's
// accounts: names with salted password hashes (password_hash.h), checked when
// a connection logs on and when the session enables its application role.
#pragma once

#include <string>
#include <string_view>

struct sqlite3;

namespace suitedb {

// A user or role name as the server keeps it: unquoted names are upper case.
std::string normalisedAccountName(std::string_view name);

// Adds the user or replaces its password. Throws oracompat::Error for an empty
// name or a database failure.
void storeDatabaseUser(sqlite3* db, std::string_view user, std::string_view password);
// Adds the role or replaces its password.
void storeRolePassword(sqlite3* db, std::string_view role, std::string_view password);

// Throws oracompat::Error ORA-01017 "invalid username/password; logon denied"
// for an unknown user or a wrong password; the message never says which.
void checkLogon(sqlite3* db, std::string_view user, std::string_view password);
// Throws ORA-01919 for an unknown role and ORA-01979 for a wrong password.
void checkRolePassword(sqlite3* db, std::string_view role, std::string_view password);

}  // namespace suitedb
