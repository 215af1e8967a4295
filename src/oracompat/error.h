// The error type of the Oracle-dialect layer. It carries the database's own
// message and, where Oracle has one, the ORA- code the same failure gives there
// (base/oracle_error.h).
#pragma once

#include <string>
#include <string_view>

#include "base/oracle_error.h"

namespace oracompat {

class Error : public base::OracleError {
 public:
  // code: the Oracle error number (1017 for ORA-01017) or 0 when there is none
  // (translation errors, SQLite failures without an Oracle counterpart).
  // message: the full text shown to the user, e.g.
  // "ORA-01017: invalid username/password; logon denied".
  using base::OracleError::OracleError;

  // The error Oracle numbers code, shown as "ORA-%05d: text".
  static Error numbered(int code, std::string_view text) { return Error(code, base::oracleMessage(code, text)); }
};

}  // namespace oracompat
