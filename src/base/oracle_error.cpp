// The one place that formats Oracle error numbers; see oracle_error.h.
#include "base/oracle_error.h"

#include <cstdio>

namespace base {

namespace {

// The number of an "ORA-nnnnn:" prefix, 0 without one.
int numberInMessage(const std::string& message) {
  constexpr std::string_view kPrefix = "ORA-";
  constexpr std::size_t kDigits = 5;
  if (message.size() < kPrefix.size() + kDigits + 1 || message.compare(0, kPrefix.size(), kPrefix) != 0 ||
      message[kPrefix.size() + kDigits] != ':') {
    return 0;
  }
  int number = 0;
  for (std::size_t index = kPrefix.size(); index < kPrefix.size() + kDigits; ++index) {
    if (message[index] < '0' || message[index] > '9') return 0;
    number = number * 10 + (message[index] - '0');
  }
  return number;
}

}  // namespace

std::string oracleMessage(int code, std::string_view text) {
  if (code == 0) return std::string(text);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return prefix + std::string(text);
}

OracleError::OracleError(int code, const std::string& message)
    : std::runtime_error(message), m_code(code != 0 ? code : numberInMessage(message)) {}

}  // namespace base
