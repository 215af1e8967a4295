// "&Localiza" on the worksheet tab: the checks, then the worksheet statement,
// the copy into MemPlanilha and, while it shows, the band of the latest
// applications, with the grid frozen under its waiting text; the band hidden
// is read when the user shows it. The waiting text is painted before the
// statement starts; user input that arrives meanwhile waits until the load
// has ended.
#include <QComboBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <exception>

#include "dataaccess/mem_table.h"
#include "dataaccess/query.h"
#include "forms/num_edit.h"
#include "pricing/last_application.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_grid_model.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_loader.h"
#include "session/installation_settings.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Keeps the grid frozen with its waiting text for a scope, errors included.
class FrozenGrid {
 public:
  explicit FrozenGrid(WorksheetGrid& grid) : m_grid(grid) { m_grid.beginUpdate(); }
  ~FrozenGrid() { m_grid.endUpdate(); }
  FrozenGrid(const FrozenGrid&) = delete;
  FrozenGrid& operator=(const FrozenGrid&) = delete;

 private:
  WorksheetGrid& m_grid;
};

class LoadingFlag {
 public:
  explicit LoadingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~LoadingFlag() { m_flag = false; }
  LoadingFlag(const LoadingFlag&) = delete;
  LoadingFlag& operator=(const LoadingFlag&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

void TF_PrecificacaoProdutos::btnLocalizaClick() {
  if (m_loading) return;
  if (pcPrincipal->currentWidget() == tbsHistorico) {
    searchHistory();
    return;
  }
  runGuarded([&] {
    const LoadInputs inputs{almoxarifadoText(), numeroTabelaText(), static_cast<double>(edtMedia->value()),
                            m_margins.Alteracao()};
    switch (validateLoad(inputs, session::userInterface())) {
      case LoadCheck::Proceed:
        break;
      case LoadCheck::AlmoxarifadoNaoInformado:
        edtAlmoxarifado->setFocus();
        return;
      case LoadCheck::TabelaNaoInformada:
        edtNumeroTabela->setFocus();
        return;
      case LoadCheck::MediaNaoInformada:
        edtMedia->setFocus();
        return;
      case LoadCheck::Declined:
        return;
    }
    loadWorksheetGrid();
  });
}

void TF_PrecificacaoProdutos::loadWorksheetGrid() {
  const LoadingFlag loading(m_loading);
  std::exception_ptr bandError;
  {
    const FrozenGrid frozen(*grdPlanilha);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    WorksheetParameters parameters;
    try {
      parameters.codigoAlmoxarifado = warehouseParameter(almoxarifadoText());
    } catch (...) {
      m_planilha->emptyTable();
      throw;
    }
    parameters.codigoEmpresa = vEmpresaAlmoxarifado();
    parameters.sequencialTabelaPreco = vSequencialTabelaPreco();
    parameters.meses = edtMedia->value();
    parameters.base = cbBaseCalculo->currentIndex();
    m_ultimaAtualizacaoLida = false;
    loadWorksheet(*MainTable, *m_planilha, parameters);
    m_tabelaCarregada = parameters.sequencialTabelaPreco;
    // The band of the latest applications is a step of its own, taken only
    // while the band shows (else when it is shown): when it fails, the
    // worksheet is whole all the same, and the error still shows.
    if (grdPlanilha->isBandVisible(kBandUltimaAtualizacao)) {
      try {
        loadLastApplications(m_connection, *m_planilha, m_tabelaCarregada);
        m_ultimaAtualizacaoLida = true;
      } catch (...) {
        bandError = std::current_exception();
      }
    }
  }
  grdPlanilha->expandAll();
  grdPlanilha->fitToContents();
  m_margins.setAlteracao(false);
  applyMinimumMargin();
  if (bandError) std::rethrow_exception(bandError);
}

void TF_PrecificacaoProdutos::applyMinimumMargin() {
  // A floor that does not read is said, and the worksheet stays usable without it.
  std::optional<double> minimum;
  try {
    minimum = session::minimumMarginOf(session::loadInstallationSettings(), vEmpresaAlmoxarifado());
  } catch (const session::SettingsError& error) {
    grdPlanilha->tableModel().setMinimumMargin(std::nullopt);
    session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
    return;
  }
  grdPlanilha->tableModel().setMinimumMargin(minimum);
}

void TF_PrecificacaoProdutos::readLastApplicationsBand() {
  if (m_ultimaAtualizacaoLida || m_loading || !m_planilha->active() || m_planilha->isEmpty()) return;
  runGuarded([&] {
    const session::BusyCursor busy;
    loadLastApplications(m_connection, *m_planilha, m_tabelaCarregada);
    m_ultimaAtualizacaoLida = true;
  });
}

}  // namespace pricing
