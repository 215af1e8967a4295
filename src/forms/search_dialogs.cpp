// The module-wide search dialog instances.
#include "forms/search_dialogs.h"

namespace forms {

// Null until createSearchDialogs runs, and null again after freeSearchDialogs.
TF_PesquisaGlobal7* F_PesquisaGlobal7 = nullptr;
TF_PesquisaGlobalXE* F_PesquisaGlobalXE = nullptr;

// Creates each dialog once; the connection passed by address must outlive both dialogs.
void createSearchDialogs(dataaccess::Connection& connection) {
  if (F_PesquisaGlobal7 == nullptr) {
    F_PesquisaGlobal7 = new TF_PesquisaGlobal7(&connection);
    F_PesquisaGlobal7->setObjectName(QStringLiteral("F_PesquisaGlobal7"));
  }
  if (F_PesquisaGlobalXE == nullptr) {
    F_PesquisaGlobalXE = new TF_PesquisaGlobalXE(&connection);
    F_PesquisaGlobalXE->setObjectName(QStringLiteral("F_PesquisaGlobalXE"));
  }
}

void freeSearchDialogs() {
  TF_PesquisaGlobalXE* searchXE = F_PesquisaGlobalXE;
  // Cleared before the delete, so the global never points at a dialog being destroyed and a second
  // call finds null.
  F_PesquisaGlobalXE = nullptr;
  delete searchXE;
  TF_PesquisaGlobal7* search7 = F_PesquisaGlobal7;
  F_PesquisaGlobal7 = nullptr;
  delete search7;
}

}  // namespace forms
