// Opening the pricing screen for the host (what Ex_F_PrecificacaoProdutos
// does): a new screen each time, remembered in F_PrecificacaoProdutos, shown
// modelessly at once or modally after checking that the database server's
// clock is within 3 hours of the computer's.
//
//   pricing::openPricingScreen(modal, [&](QWidget* screen) { platform.adopt(screen); });
//
// A modal screen is destroyed when ExibeFormulario returns, shown or not; a
// modeless one only hides when closed and lives until its owner (the module's
// user-interface platform, through adopt) deletes it. The server's clock is
// its SYSDATE, the computer's is base::localClock().
#pragma once

#include <QPointer>
#include <functional>

class QWidget;

namespace pricing {

class TF_PrecificacaoProdutos;

inline constexpr const char* kTextoRelogioDiferente = "Data/hora do servidor é muito diferente do computador local.";

// The screen of the latest opening; null once that screen is destroyed.
extern QPointer<TF_PrecificacaoProdutos> F_PrecificacaoProdutos;

// The server clock is close enough to the local one: at most 3 hours apart,
// exactly 3 hours included, compared to the millisecond.
bool serverClockAcceptable(double server, double local);

// Reads both clocks (in either mode: a failure of the server's is raised
// before anything is shown), then shows the screen modelessly and returns, or
// modally after the clock check, warning instead of showing when the clocks
// disagree, and destroys the modal screen.
void ExibeFormulario(TF_PrecificacaoProdutos* screen, bool modal);

// Ex_F_PrecificacaoProdutos: creates a screen on the session's main
// connection, stores it in F_PrecificacaoProdutos, hands it to adopt (the
// owner that keeps a modeless screen alive and deletes it at the end) and
// runs ExibeFormulario. Errors are raised to the caller.
void openPricingScreen(bool modal, const std::function<void(QWidget*)>& adopt = {});

}  // namespace pricing
