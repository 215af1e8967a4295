// Errors that Oracle numbers. The message a user sees is "ORA-%05d: text"
// (ORA-01017: invalid username/password; logon denied); it is built here
// only, and the number travels with the error as its code, so a caller can
// tell errors apart without reading the text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace base {

// "ORA-%05d: text"; for code 0 (a failure Oracle has no number for) the text alone.
std::string oracleMessage(int code, std::string_view text);

class OracleError : public std::runtime_error {
 public:
  // code: Oracle's error number, 0 when there is none; message: the full text
  // as shown. A message that starts with an ORA- number while code is 0 takes
  // its code from that number, so the code never contradicts the text.
  OracleError(int code, const std::string& message);
  int code() const { return m_code; }

 private:
  int m_code;
};

}  // namespace base
