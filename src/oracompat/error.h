// The error type of the Oracle-dialect layer. It carries the database's own
// message and, where Oracle has one, the ORA- code the same failure gives there.
#pragma once

#include <stdexcept>
#include <string>

namespace oracompat {

class Error : public std::runtime_error {
 public:
  // code: the Oracle error number (1017 for ORA-01017) or 0 when there is none
  // (translation errors, SQLite failures without an Oracle counterpart).
  // message: the full text shown to the user, e.g.
  // "ORA-01017: invalid username/password; logon denied".
  Error(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}
  int code() const { return m_code; }

 private:
  int m_code;
};

}  // namespace oracompat
