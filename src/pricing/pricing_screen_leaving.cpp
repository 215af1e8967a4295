// Closing the pricing screen: "&Sair" and the window's close button both
// arrive here, and adjustments not yet applied are not lost without a word.
#include <QCloseEvent>

#include "pricing/pricing_screen.h"
#include "pricing/screen_leaving.h"
#include "session/user_interface.h"

namespace pricing {

void TF_PrecificacaoProdutos::closeEvent(QCloseEvent* event) {
  bool leave = true;
  try {
    leave = confirmaSaida(m_margins.Alteracao(), session::userInterface());
  } catch (const std::exception& error) {
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
  }
  if (!leave) {
    event->ignore();
    return;
  }
  forms::TCF_EntryGridXE::closeEvent(event);
}

}  // namespace pricing
