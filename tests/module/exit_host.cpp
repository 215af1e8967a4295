// A host that ends the way most programs do: it loads the module, makes the
// calls named on its command line and returns from main without unloading
// the library, so the module's objects meet the process's own exit.
//
//   module-exit-host LIBRARY [connect] [screen] [libexit]...
//
// connect hands over the text of EXIT_HOST_CONNECTION_TEXT; screen opens a
// modeless pricing screen. Each failed call prints "CALL: message" on
// standard output; the exit status is 0 unless the library cannot be used.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "module/exports.h"

namespace {

template <typename Function>
Function lookUp(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

}  // namespace

int main(int argumentCount, char** arguments) {
  if (argumentCount < 2) {
    std::fputs("usage: module-exit-host LIBRARY [connect] [screen] [libexit]...\n", stderr);
    return 2;
  }
  void* library = ::dlopen(arguments[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "module-exit-host: %s\n", ::dlerror());
    return 2;
  }
  const auto dbSyncXE = lookUp<decltype(&DBSyncXE)>(library, "DBSyncXE");
  const auto showScreen = lookUp<decltype(&Ex_F_PrecificacaoProdutos)>(library, "Ex_F_PrecificacaoProdutos");
  const auto libExit = lookUp<decltype(&LibExit)>(library, "LibExit");
  const auto lastError = lookUp<decltype(&LastErrorMessage)>(library, "LastErrorMessage");
  if (dbSyncXE == nullptr || showScreen == nullptr || libExit == nullptr || lastError == nullptr) {
    std::fputs("module-exit-host: the library lacks an export\n", stderr);
    return 2;
  }
  for (int index = 2; index < argumentCount; ++index) {
    const std::string step = arguments[index];
    if (step == "connect") {
      const char* text = std::getenv("EXIT_HOST_CONNECTION_TEXT");
      dbSyncXE(0, 0, text != nullptr ? text : "");
    } else if (step == "screen") {
      showScreen(0, 0);
    } else if (step == "libexit") {
      libExit();
    } else {
      std::fprintf(stderr, "module-exit-host: unknown step %s\n", step.c_str());
      return 2;
    }
    if (const std::string message = lastError(); !message.empty()) {
      std::printf("%s: %s\n", step.c_str(), message.c_str());
    }
  }
  std::fflush(stdout);
  return 0;
}
