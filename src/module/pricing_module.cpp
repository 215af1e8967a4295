// Load, connection, company, screen and release steps of the module.
#include "module/pricing_module.h"

#include <QString>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "forms/qt_user_interface.h"
#include "forms/search_dialogs.h"
#include "pricing/screen_caption.h"
#include "pricing/screen_opening.h"
#include "session/connection_text.h"
#include "suitedb/suite_database.h"

namespace module {

PricingModule::PricingModule() {
  // The embedded driver opens the development database, whose logon checks
  // the user and registers the suite's routines.
  dataaccess::setEmbeddedSessionSetup(suitedb::prepareConnection);
  m_globalLibrary = std::make_unique<session::TGlobal_Library>();
  session::Global_Library = m_globalLibrary.get();
  dataaccess::setShortDateFormat("dd/mm/yyyy");
}

PricingModule::~PricingModule() = default;

void PricingModule::requireConnected(const char* call) const {
  if (m_state == State::Released) {
    throw std::logic_error(std::string(call) + ": o módulo de precificação já foi liberado por LibExit.");
  }
  if (m_state != State::Connected) {
    throw std::logic_error(std::string(call) + ": o módulo de precificação ainda não foi conectado por DBSyncXE.");
  }
}

void PricingModule::dbSyncXE(const char* connectionText) {
  if (m_state == State::Released) {
    throw std::logic_error("DBSyncXE: o módulo de precificação já foi liberado por LibExit.");
  }
  if (connectionText == nullptr) throw std::invalid_argument("DBSyncXE: texto de conexão ausente (ponteiro nulo).");
  m_state = State::Loaded;
  const session::ConnectionText text =
      session::parseConnectionText(session::connectionTextToUtf8(connectionText));
  m_globalLibrary->configureConnection(text);
  m_globalLibrary->DBXConnection().open();
  m_state = State::Connected;
}

void PricingModule::setEmpresa(double codigoEmpresa) {
  requireConnected("SetEmpresa");
  // The database reads a NaN parameter as null (no company): refuse it here.
  if (!std::isfinite(codigoEmpresa)) {
    throw std::invalid_argument(std::string("SetEmpresa: código de empresa inválido (") +
                                (std::isnan(codigoEmpresa) ? "NaN" : "infinito") + ").");
  }
  dataaccess::Query query(m_globalLibrary->DBXConnection());
  query.sql().setText("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
  query.paramByName("empresa").setAsFloat(codigoEmpresa);
  query.execute();
}

void PricingModule::showPricingScreen(bool modal) {
  requireConnected("Ex_F_PrecificacaoProdutos");
  startUserInterface();
  pricing::openPricingScreen(modal, [this](QWidget* screen) { m_userInterface.adopt(screen); });
}

void PricingModule::startUserInterface() {
  // Each step is skipped when already done, so a failed start is retried.
  m_userInterface.start();
  forms::installQtUserInterface(QString::fromUtf8(pricing::kTituloPrecificacao));
  forms::createSearchDialogs(m_globalLibrary->DBXConnection());
}

void PricingModule::runEventLoop() {
  if (m_state == State::Released) return;
  m_userInterface.runUntilNoWindowIsVisible();
}

void PricingModule::libExit() {
  if (m_state == State::Released) return;
  m_state = State::Released;
  forms::freeSearchDialogs();
  // Modeless screens still open hold queries on the session's connection:
  // they go before the session does.
  m_userInterface.closeWindows();
  session::Global_Library = nullptr;
  m_globalLibrary.reset();
  forms::removeQtUserInterface();
  m_userInterface.finish();
}

namespace {

PricingModule* g_instance = nullptr;

}  // namespace

void createPricingModule() {
  if (g_instance == nullptr) g_instance = new PricingModule();
}

void destroyPricingModule() {
  const std::unique_ptr<PricingModule> instance(std::exchange(g_instance, nullptr));
  if (instance) instance->libExit();
}

PricingModule& pricingModule() { return *g_instance; }

}  // namespace module
