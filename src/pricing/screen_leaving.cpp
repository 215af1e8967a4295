// The question asked before unapplied adjustments are lost.
#include "pricing/screen_leaving.h"

namespace pricing {

bool confirmaSaida(bool alteracao, session::UserInterface& ui) {
  return !alteracao || ui.askYesNo(kTextoSairSemAplicar, session::MessageIcon::Confirmation);
}

}  // namespace pricing
