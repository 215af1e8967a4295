// The module's lifetime behind the C exports: loaded, connected, released.
//
//   load     creates Global_Library and sets the short date format;
//   DBSyncXE configures DBXConnection from the connection text and opens it;
//   SetEmpresa issues the company block on DBXConnection;
//   Ex_F_PrecificacaoProdutos starts the user interface on its first call
//            (application object, user-interface services, search dialogs)
//            and opens a pricing screen;
//   LibExit  frees the search dialogs, the screens still open, Global_Library
//            and then the user interface; a second LibExit does nothing;
//   unload   runs LibExit when the host did not, then frees the instance;
//   exit     (the process ends without unloading the library) touches
//            nothing: see exports.cpp.
//
// The user interface starts with the first screen rather than at load time:
// creating the application object needs a display, and a load routine must
// not end the host's process when there is none.
//
// A call out of that order throws std::logic_error with a message that names
// the missing step; every other failure is the failing layer's own error.
#pragma once

#include <cstdint>
#include <memory>

#include "module/user_interface_platform.h"
#include "session/global_library.h"

namespace module {

class PricingModule {
 public:
  enum class State { Loaded, Connected, Released };

  // The load steps.
  PricingModule();
  // Frees what libExit left; destroyPricingModule runs libExit first.
  ~PricingModule();
  PricingModule(const PricingModule&) = delete;
  PricingModule& operator=(const PricingModule&) = delete;

  State state() const { return m_state; }

  void dbSyncXE(const char* connectionText);
  void setEmpresa(double codigoEmpresa);
  void showPricingScreen(bool modal);
  void runEventLoop();
  void libExit();

 private:
  void requireConnected(const char* call) const;
  // The application object, the user-interface services and the search
  // dialogs, on the first screen.
  void startUserInterface();

  State m_state = State::Loaded;
  std::unique_ptr<session::TGlobal_Library> m_globalLibrary;
  UserInterfacePlatform m_userInterface;
};

// The instance lives on the heap and is never destroyed by a static
// destructor: at the end of a process that did not unload the library, the
// objects the release steps need (Qt, the Oracle client) are already gone.
// createPricingModule (the load routine) makes it; destroyPricingModule (the
// unload routine) runs libExit and frees it, even when libExit fails.
void createPricingModule();
void destroyPricingModule();

// The instance createPricingModule made; the exports run only between the
// two, so it is never called without one.
PricingModule& pricingModule();

}  // namespace module
