// The exported C functions: each forwards to the module instance through the
// error channel, so nothing is thrown across the library boundary.
//
// The module, its connection and its statement cache are one shared state:
// every export runs under one lock, so a host may call from several threads
// and the calls take turns. The lock is recursive because a modal screen runs
// an event loop inside an export, and a host's code run from that loop may
// call an export again on the same thread. Only the last error is per thread.
#include "module/exports.h"

#include <functional>
#include <mutex>

#include "module/last_error.h"
#include "module/pricing_module.h"

namespace {

std::recursive_mutex& exportLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Runs one export's work under the module's lock, through the error channel.
void runSerialised(const std::function<void()>& work) {
  module::runExport([&work] {
    const std::lock_guard lock(exportLock());
    work();
  });
}

// Set when this library's static objects are being destroyed. Unloading with
// dlclose runs the unload routine below first and the static destructors
// after it; a process that ends without unloading runs every exit handler
// (the static destructors of all libraries, the Oracle client's teardown
// included) before any library's unload routine. A static object of this
// library sets it as it is destroyed, so the unload routine knows which of the
// two it is in.
bool g_staticObjectsDestroyed = false;

struct StaticObjectsSentinel {
  StaticObjectsSentinel() = default;
  StaticObjectsSentinel(const StaticObjectsSentinel&) = delete;
  StaticObjectsSentinel& operator=(const StaticObjectsSentinel&) = delete;
  ~StaticObjectsSentinel() { g_staticObjectsDestroyed = true; }
};

const StaticObjectsSentinel g_sentinel;

// The library's load routine: runs once when the host loads the library.
__attribute__((constructor)) void loadModule() {
  runSerialised([] { module::createPricingModule(); });
}

// The unload routine. Unloaded with dlclose, with or without LibExit, it
// releases the module while everything the release steps touch still
// exists. At the end of a process that never unloaded the library it does
// nothing: the lock, the error registry, Qt and the Oracle client are gone
// by then, and the system reclaims the memory, the files and the network
// connection (every block has committed its own work).
__attribute__((destructor)) void unloadModule() {
  if (g_staticObjectsDestroyed) return;
  runSerialised([] { module::destroyPricingModule(); });
}

}  // namespace

extern "C" {

void DBSyncXE(int32_t, int32_t, const char* connectionText) {
  runSerialised([connectionText] { module::pricingModule().dbSyncXE(connectionText); });
}

void SetEmpresa(double codigoEmpresa) {
  runSerialised([codigoEmpresa] { module::pricingModule().setEmpresa(codigoEmpresa); });
}

void Ex_F_PrecificacaoProdutos(int32_t, int32_t modal) {
  runSerialised([modal] { module::pricingModule().showPricingScreen((modal & 0xFF) != 0); });
}

void LibExit(void) {
  runSerialised([] { module::pricingModule().libExit(); });
}

const char* LastErrorMessage(void) { return module::lastErrorMessage(); }

void RunModuleEventLoop(void) {
  runSerialised([] { module::pricingModule().runEventLoop(); });
}

}  // extern "C"
