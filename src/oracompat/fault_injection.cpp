// Faults injected by tests: a statement text fails on its n-th execution, so
// that a test can stop an operation between two of its commits.
#include <algorithm>
#include <cctype>

#include "oracompat/connection_impl.h"

namespace oracompat {

namespace {

std::string upperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
  return result;
}

}  // namespace

void Connection::injectFault(std::string textContains, int occurrence, Error error) {
  m_impl->injectedFaults.push_back(InjectedFault{upperCase(textContains), occurrence, std::move(error)});
}

void Connection::clearInjectedFaults() { m_impl->injectedFaults.clear(); }

void checkInjectedFaults(Connection::Impl& impl, std::string_view oracleText) {
  const std::string text = upperCase(oracleText);
  auto& faults = impl.injectedFaults;
  for (auto fault = faults.begin(); fault != faults.end(); ++fault) {
    if (text.find(fault->textContains) == std::string::npos) continue;
    if (--fault->remaining > 0) continue;
    const Error error = fault->error;
    faults.erase(fault);
    throw error;
  }
}

}  // namespace oracompat
