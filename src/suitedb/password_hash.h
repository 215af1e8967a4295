// Salted password hashes for the development database's users and roles.
//
// Stored form: "pbkdf2-sha256$ITERATIONS$SALT$HASH" (salt and hash in hex), so
// the clear password is never kept and the cost can be raised later without
// invalidating stored hashes.
#pragma once

#include <string>
#include <string_view>

namespace suitedb {

// Hashes password with a fresh random salt.
std::string hashPassword(std::string_view password);
// True when password matches the stored form; false for any malformed form.
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace suitedb
