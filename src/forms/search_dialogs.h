// The module-wide search dialogs. The module's load routine creates them
// right after the session data module, F_PesquisaGlobal7 first; its exit
// routine frees F_PesquisaGlobalXE, then F_PesquisaGlobal7, before the session
// data module, clearing each pointer before its dialog is freed. Each dialog
// is reused for every look-up; only F_PesquisaGlobal7 is used by the screens.
#pragma once

#include "forms/search_dialog.h"

namespace dataaccess {
class Connection;
}

namespace forms {

extern TF_PesquisaGlobal7* F_PesquisaGlobal7;
extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

// Creates both (hidden, without a parent) over the session's main
// connection. No effect for a dialog that already exists.
void createSearchDialogs(dataaccess::Connection& connection);
// Frees both; harmless when repeated.
void freeSearchDialogs();

}  // namespace forms
