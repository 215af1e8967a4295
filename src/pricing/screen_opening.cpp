// Creating and showing the pricing screen, with the server-clock check of a
// modal showing; see screen_opening.h.
#include "pricing/screen_opening.h"

#include <cmath>
#include <memory>

#include "base/clock.h"
#include "pricing/pricing_screen.h"
#include "session/global_library.h"
#include "session/shared_routines.h"
#include "session/user_interface.h"

namespace pricing {

QPointer<TF_PrecificacaoProdutos> F_PrecificacaoProdutos;

namespace {

constexpr double kMillisecondsPerDay = 86'400'000.0;
constexpr long long kToleranceMilliseconds = 3LL * 60 * 60 * 1000;

}  // namespace

bool serverClockAcceptable(double server, double local) {
  // Both readings are whole milliseconds; comparing the rounded difference
  // keeps "exactly 3 hours" from failing on the last bit of a double.
  const long long difference = std::llround((server - local) * kMillisecondsPerDay);
  return std::llabs(difference) <= kToleranceMilliseconds;
}

void ExibeFormulario(TF_PrecificacaoProdutos* screen, bool modal) {
  const double server = session::DataHoraServidor();
  const double local = base::localClock()->now();
  if (!modal) {
    screen->show();
    return;
  }
  const std::unique_ptr<TF_PrecificacaoProdutos> modalScreen(screen);
  if (!serverClockAcceptable(server, local)) {
    session::userInterface().showMessage(kTextoRelogioDiferente, session::MessageIcon::Warning);
    return;
  }
  modalScreen->exec();
}

void openPricingScreen(bool modal, const std::function<void(QWidget*)>& adopt) {
  auto* screen = new TF_PrecificacaoProdutos(session::mainConnection());
  F_PrecificacaoProdutos = screen;
  if (adopt) adopt(screen);
  ExibeFormulario(screen, modal);
}

}  // namespace pricing
