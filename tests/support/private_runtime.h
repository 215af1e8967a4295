// The private runtime folder of the test programs. Qt wants one (mode 0700)
// and otherwise warns "XDG_RUNTIME_DIR not set" at every start of a program
// with a QApplication, the build's listing of each widget test included.
// The build makes one for the tests (PRECIFICACAO_TEST_RUNTIME_DIR); a
// folder the environment already names is kept. Header-only, for the test
// mains of every folder.
#pragma once

#include <sys/stat.h>

#include <cstdlib>

namespace precificacao_test {

inline void usePrivateRuntimeFolder() {
#ifdef PRECIFICACAO_TEST_RUNTIME_DIR
  const char* current = std::getenv("XDG_RUNTIME_DIR");
  if (current != nullptr && *current != '\0') return;
  // Gone since the build made it: made again, private.
  mkdir(PRECIFICACAO_TEST_RUNTIME_DIR, 0700);
  setenv("XDG_RUNTIME_DIR", PRECIFICACAO_TEST_RUNTIME_DIR, 1);
#endif
}

}  // namespace precificacao_test
