// The exported C functions: each forwards to the module instance through the
// error channel, so nothing is thrown across the library boundary.
#include "module/exports.h"

#include "module/last_error.h"
#include "module/pricing_module.h"

namespace {

// The library's load routine: runs once when the host loads the library.
__attribute__((constructor)) void loadModule() {
  module::runExport([] { module::pricingModule(); });
}

// The unload routine, for a host that unloads without LibExit. It runs before
// the library's static objects are destroyed, while everything the release
// steps touch still exists.
__attribute__((destructor)) void unloadModule() {
  module::runExport([] { module::pricingModule().libExit(); });
}

}  // namespace

extern "C" {

void DBSyncXE(int32_t, int32_t, const char* connectionText) {
  module::runExport([connectionText] { module::pricingModule().dbSyncXE(connectionText); });
}

void SetEmpresa(double codigoEmpresa) {
  module::runExport([codigoEmpresa] { module::pricingModule().setEmpresa(codigoEmpresa); });
}

void Ex_F_PrecificacaoProdutos(int32_t, int32_t modal) {
  module::runExport([modal] { module::pricingModule().showPricingScreen((modal & 0xFF) != 0); });
}

void LibExit(void) {
  module::runExport([] { module::pricingModule().libExit(); });
}

const char* LastErrorMessage(void) { return module::lastErrorMessage(); }

void RunModuleEventLoop(void) {
  module::runExport([] { module::pricingModule().runEventLoop(); });
}

}  // extern "C"
