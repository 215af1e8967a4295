// Leaving the pricing screen ("&Sair" or closing the window) while the
// worksheet holds adjustments that were not applied: the user is asked first,
// in the words of the load's question, and only Yes closes. Without changes
// the screen closes at once.
#pragma once

#include "session/user_interface.h"

namespace pricing {

inline constexpr const char* kTextoSairSemAplicar =
    "Os Preços de alguns produtos já foram Ajustados! Deseja sair sem aplicar?";

// True when the screen may close; alteracao is the screen's Alteracao flag.
bool confirmaSaida(bool alteracao, session::UserInterface& ui);

}  // namespace pricing
