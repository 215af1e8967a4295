// Per-thread storage of the last export's error.
#include "module/last_error.h"

#include <exception>
#include <new>
#include <string>

namespace module {
namespace {

thread_local std::string t_lastError;
// Used when there is no memory left to copy the message: a failure must never
// read as success.
thread_local const char* t_fixedError = nullptr;

void record(const char* message) noexcept {
  t_fixedError = nullptr;
  try {
    t_lastError = message;
  } catch (const std::bad_alloc&) {
    t_fixedError = "Memória insuficiente no módulo de precificação.";
  }
}

}  // namespace

void runExport(const std::function<void()>& work) noexcept {
  try {
    work();
    t_lastError.clear();
    t_fixedError = nullptr;
  } catch (const std::exception& error) {
    record(error.what()[0] != '\0' ? error.what() : "Erro sem mensagem no módulo de precificação.");
  } catch (...) {
    record("Erro desconhecido no módulo de precificação.");
  }
}

const char* lastErrorMessage() noexcept { return t_fixedError != nullptr ? t_fixedError : t_lastError.c_str(); }

}  // namespace module
