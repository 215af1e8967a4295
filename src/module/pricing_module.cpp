// Load, connection, company, screen and release steps of the module.
#include "module/pricing_module.h"

#include <QMessageBox>
#include <stdexcept>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "session/connection_text.h"

namespace module {
namespace {

// Stands in for the pricing screen in builds that do not have it yet.
QWidget* createPlaceholderScreen() {
  auto* box = new QMessageBox(QMessageBox::Information, QString::fromUtf8("Precificação Produtos"),
                              QString::fromUtf8("A tela de precificação de produtos ainda não está disponível nesta "
                                                "versão do módulo."),
                              QMessageBox::Ok);
  box->setObjectName("F_PrecificacaoProdutos");
  return box;
}

}  // namespace

PricingModule::PricingModule() {
  m_globalLibrary = std::make_unique<session::TGlobal_Library>();
  session::Global_Library = m_globalLibrary.get();
  dataaccess::setShortDateFormat("dd/mm/yyyy");
}

PricingModule::~PricingModule() {
  try {
    libExit();
  } catch (...) {
    // The host is unloading the library: there is nobody left to tell.
  }
}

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
  dataaccess::Query query(m_globalLibrary->DBXConnection());
  query.sql().setText("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
  query.paramByName("empresa").setAsFloat(codigoEmpresa);
  query.execute();
}

void PricingModule::showPricingScreen(bool modal) {
  requireConnected("Ex_F_PrecificacaoProdutos");
  m_userInterface.start();
  QWidget* screen = createPlaceholderScreen();
  m_userInterface.adopt(screen);
  if (modal) {
    static_cast<QMessageBox*>(screen)->exec();
    delete screen;
  } else {
    screen->show();
  }
}

void PricingModule::runEventLoop() {
  if (m_state == State::Released) return;
  m_userInterface.runUntilNoWindowIsVisible();
}

void PricingModule::libExit() {
  if (m_state == State::Released) {
    m_userInterface.finish();
    return;
  }
  m_state = State::Released;
  session::Global_Library = nullptr;
  m_globalLibrary.reset();
  m_userInterface.finish();
}

PricingModule& pricingModule() {
  static PricingModule instance;
  return instance;
}

}  // namespace module
