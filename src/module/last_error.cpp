// Per-thread storage of the last export's error.
//
// The thread-local part is a plain pointer: a thread_local object with a
// destructor would make the C++ run time keep the library loaded until the
// thread ends, so a host could never unload and load it again. The texts
// themselves live in a registry freed when the library is unloaded.
#include "module/last_error.h"

#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace module {
namespace {

struct MessageRegistry {
  std::mutex mutex;
  std::vector<std::unique_ptr<std::string>> messages;
};

MessageRegistry& registry() {
  static MessageRegistry instance;
  return instance;
}

thread_local std::string* t_lastError = nullptr;
// Used when there is no memory left to keep the message: a failure must never
// read as success.
thread_local const char* t_fixedError = nullptr;

std::string& threadMessage() {
  if (t_lastError == nullptr) {
    auto message = std::make_unique<std::string>();
    MessageRegistry& messages = registry();
    const std::lock_guard lock(messages.mutex);
    messages.messages.push_back(std::move(message));
    t_lastError = messages.messages.back().get();
  }
  return *t_lastError;
}

void record(const char* message) noexcept {
  t_fixedError = nullptr;
  try {
    threadMessage() = message;
  } catch (const std::exception&) {
    t_fixedError = "Memória insuficiente no módulo de precificação.";
  }
}

}  // namespace

void runExport(const std::function<void()>& work) noexcept {
  try {
    work();
    t_fixedError = nullptr;
    if (t_lastError != nullptr) t_lastError->clear();
  } catch (const std::exception& error) {
    record(error.what()[0] != '\0' ? error.what() : "Erro sem mensagem no módulo de precificação.");
  } catch (...) {
    record("Erro desconhecido no módulo de precificação.");
  }
}

const char* lastErrorMessage() noexcept {
  if (t_fixedError != nullptr) return t_fixedError;
  return t_lastError != nullptr ? t_lastError->c_str() : "";
}

}  // namespace module
