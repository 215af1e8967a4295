// The check box "Atualizar também as tabelas derivadas das filhas": it sets
// how far the screen's pass (apply and undo) and its preview reach, and is
// remembered for the database user, so that an analyst who always updates
// every level finds it ticked the next time. A remembered value this version
// does not know leaves the box clear.
#include <QCheckBox>

#include "dataaccess/connection.h"
#include "dataaccess/connection_params.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/user_preferences.h"

namespace pricing {

namespace {

constexpr const char* kCascadePreference = "cascata";
constexpr const char* kCascadeAllLevels = "todos-os-niveis";
constexpr const char* kCascadeDirect = "somente-filhas";

}  // namespace

void TF_PrecificacaoProdutos::restoreCascadeChoice() {
  const UserPreferences preferences(m_connection.params().value(dataaccess::kUserNameParam));
  const bool allLevels = preferences.value(kCascadePreference) == std::optional<std::string>(kCascadeAllLevels);
  chkAtualizaDerivadas->setChecked(allLevels);
  m_pass->setCascadeScope(allLevels ? CascadeScope::AllLevels : CascadeScope::DirectDependents);
}

void TF_PrecificacaoProdutos::chkAtualizaDerivadasClick(bool checked) {
  m_pass->setCascadeScope(checked ? CascadeScope::AllLevels : CascadeScope::DirectDependents);
  runGuarded([&] {
    UserPreferences(m_connection.params().value(dataaccess::kUserNameParam))
        .setValue(kCascadePreference, checked ? kCascadeAllLevels : kCascadeDirect);
  });
}

}  // namespace pricing
