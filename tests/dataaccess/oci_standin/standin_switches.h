// The stand-in client's exported switches and counters, for tests: found in
// the already loaded library (OCI_STANDIN_LIBRARY, loaded by the driver at
// the first logon) with dlsym. A function the library lacks fails the test
// that calls it.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace standin_switches {

template <class Function>
Function find(const char* name) {
  void* library = ::dlopen(OCI_STANDIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  Function function = library != nullptr ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
  if (library != nullptr) ::dlclose(library);
  if (function == nullptr) ADD_FAILURE() << "the stand-in client is not loaded or lacks " << name;
  return function;
}

inline unsigned long roundTrips() {
  auto function = find<unsigned long (*)()>("OCIStandinRoundTrips");
  return function != nullptr ? function() : 0;
}

inline unsigned long bindHandles() {
  auto function = find<unsigned long (*)()>("OCIStandinBindHandles");
  return function != nullptr ? function() : 0;
}

inline void setRoundTripDelay(unsigned microseconds) {
  if (auto function = find<void (*)(unsigned)>("OCIStandinSetRoundTripDelay")) function(microseconds);
}

inline void loseConnectionAfter(unsigned long roundTrips) {
  if (auto function = find<void (*)(unsigned long)>("OCIStandinLoseConnectionAfter")) function(roundTrips);
}

inline void hangAfter(unsigned long roundTrips) {
  if (auto function = find<void (*)(unsigned long)>("OCIStandinHangAfter")) function(roundTrips);
}

inline void setClientVersion(int major, int minor) {
  if (auto function = find<void (*)(int, int)>("OCIStandinSetClientVersion")) function(major, minor);
}

inline void resetFaults() {
  if (auto function = find<void (*)()>("OCIStandinResetFaults")) function();
}

}  // namespace standin_switches
