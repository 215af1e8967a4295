// "Arredondar" on the worksheet tab: the refusals before the dialog, the
// dialog opened on the user's last rule, then the rounding of the selected
// rows (worksheet_rounding.h) and the rule remembered for next time. A rule
// remembered by an older version that no longer reads is passed over.
#include <QComboBox>

#include "dataaccess/connection.h"
#include "dataaccess/connection_params.h"
#include "dataaccess/mem_table.h"
#include "pricing/price_ending_dialog.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/user_preferences.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_rounding.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

constexpr const char* kRoundingPreference = "arredondamento";

PriceEndingRule rememberedRule(const UserPreferences& preferences) {
  const std::optional<std::string> text = preferences.value(kRoundingPreference);
  if (!text) return {};
  try {
    return parsePriceEndingRule(*text);
  } catch (const PriceEndingError&) {
    return {};
  }
}

}  // namespace

void TF_PrecificacaoProdutos::btnArredondarClick() {
  runGuarded([&] {
    if (!m_planilha->active() || m_planilha->isEmpty()) return;
    if (ContaSelecionados() == 0) {
      session::userInterface().showMessage(kTextoArredondarSemSelecao, session::MessageIcon::Warning);
      return;
    }
    const UserPreferences preferences(m_connection.params().value(dataaccess::kUserNameParam));
    auto* dialog = new PriceEndingDialog(rememberedRule(preferences), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
      const PriceEndingRule rule = dialog->rule();
      runGuarded([&] { roundSelected(rule); });
    });
    dialog->open();
  });
}

void TF_PrecificacaoProdutos::roundSelected(const PriceEndingRule& rule) {
  // One walk over the ticked rows, as "&Aplicar Margem": no busy cursor over its closing message.
  roundSelectedPrices(*m_planilha, grdPlanilha->filteredRecords(), rule, m_margins, session::userInterface());
  UserPreferences(m_connection.params().value(dataaccess::kUserNameParam))
      .setValue(kRoundingPreference, priceEndingRuleText(rule));
}

}  // namespace pricing
