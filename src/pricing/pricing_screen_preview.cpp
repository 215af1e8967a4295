// "Pré-visualizar": the cascade preview of the selected rows, shown in its
// dialog. The confirmation and the apply are untouched by it.
#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "pricing/cascade_preview.h"
#include "pricing/cascade_preview_dialog.h"
#include "pricing/price_application.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/reference_selection.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_model.h"
#include "session/user_interface.h"

namespace pricing {

// Both callbacks capture this and read the screen each time they are called, so they always see
// the current company and reference table, not the values at construction.
DependentTablePassSources TF_PrecificacaoProdutos::passSources() {
  return {[this] { return vEmpresaAlmoxarifado(); }, [this] { return tipoPrecoReferencia(Q_TabelaPreco()); }};
}

CascadePreviewDialog* TF_PrecificacaoProdutos::previewDialog() const { return m_previewDialog; }

void TF_PrecificacaoProdutos::btnPreVisualizarClick() {
  runGuarded([&] {
    // An inactive or empty worksheet ends the click silently.
    if (!m_planilha->active() || m_planilha->isEmpty()) return;
    const std::vector<NewReferencePrice> prices = selectedNewPrices(*m_planilha, grdPlanilha->filteredRecords());
    // Rows exist but none is selected, so the user is warned.
    if (prices.empty()) {
      session::userInterface().showMessage(kTextoNaoHaSelecionados, session::MessageIcon::Warning);
      return;
    }
    CascadePreview preview;
    {
      // The busy cursor covers only the database work; it is gone before the dialog or any error
      // message appears.
      const session::BusyCursor busy;
      CascadePreviewer previewer(m_connection, passSources());
      // The preview reaches exactly as far as the pass would, following the check box's scope.
      previewer.setCascadeScope(m_pass->cascadeScope());
      preview = previewer.preview(vSequencialTabelaPreco(), prices);
    }
    // With no minimum margin, for instance after its setting failed to read, no row is marked.
    if (const std::optional<double> minimum = grdPlanilha->tableModel().minimumMargin()) {
      markBelowMinimumMargin(preview, prices, *minimum);
    }
    // Any earlier preview is closed first. WA_DeleteOnClose makes each dialog delete itself when
    // closed.
    if (m_previewDialog) m_previewDialog->close();
    m_previewDialog = new CascadePreviewDialog(preview, this);
    m_previewDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_previewDialog->open();
  });
}

}  // namespace pricing
