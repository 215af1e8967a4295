// The history tab as the screen runs it: "&Localiza" over the period, the
// undo, and what the bottom bar shows on each tab.
#include <QTabWidget>

#include "forms/date_edit.h"
#include "pricing/history_grid.h"
#include "pricing/pass_progress_window.h"
#include "pricing/pricing_history.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/worksheet_grid_bar.h"
#include "session/user_interface.h"

namespace pricing {

void TF_PrecificacaoProdutos::searchHistory() {
  pnlSelecaoRomaneios->showStatus({});
  runGuarded([&] {
    // An empty field is a missing date; a text that is no date fails to convert.
    const auto dateOf = [](forms::TDateEdit* field) -> std::optional<double> {
      if (field->typedText().isEmpty()) return std::nullopt;
      return field->date();
    };
    std::optional<double> firstDay;
    std::optional<double> lastDay;
    try {
      firstDay = dateOf(Data);
      lastDay = dateOf(DataFinal);
    } catch (...) {
      Data->setFocus();
      throw;
    }
    if (!m_history->search(firstDay, lastDay, session::userInterface())) Data->setFocus();
  });
}

int TF_PrecificacaoProdutos::ContaHistoricoSelecionado() {
  return m_history->ContaHistoricoSelecionado(grdHistorico->filteredRecords());
}

void TF_PrecificacaoProdutos::btnDesfazerAtualizacaoClick() {
  runGuarded([&] {
    UndoViewActions view;
    view.collapseAll = [this] { grdHistorico->collapseAll(); };
    view.searchAgain = [this] { btnLocalizaClick(); };
    view.showRepriced = [this](int headerRecord, const std::vector<double>& items) {
      grdHistorico->focusProduct(headerRecord, items);
    };
    view.announce = [this](const std::string& status) {
      pnlSelecaoRomaneios->showStatus(QString::fromStdString(status));
    };
    const PassProgressWindow::Watch progress(*m_passProgress, *m_pass);
    m_history->btnDesfazerAtualizacaoClick(grdHistorico->filteredRecords(), *m_pass, session::userInterface(), view);
  });
}

void TF_PrecificacaoProdutos::pcPrincipalChange() {
  pnlSelecaoRomaneios->setWorksheetTabActive(pcPrincipal->currentWidget() == tbsPlanilha);
  pnlSelecaoRomaneios->showStatus({});
}

}  // namespace pricing
