// What the pricing screen does each time it is shown: worksheet tab, the
// history period set to the server's today, the flags cleared, grouping by
// family and group, the company's default warehouse and the first focus.
#include <QComboBox>
#include <QShowEvent>
#include <QTabWidget>

#include "dataaccess/query.h"
#include "forms/date_edit.h"
#include "forms/num_edit.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/worksheet_grid.h"
#include "session/global_library.h"
#include "session/shared_routines.h"

namespace pricing {

void TF_PrecificacaoProdutos::showEvent(QShowEvent* event) {
  forms::TCF_EntryGridXE::showEvent(event);
  // Restoring a minimised window is not a new showing.
  if (event->spontaneous()) return;
  runGuarded([&] { FormShow(); });
}

void TF_PrecificacaoProdutos::FormShow() {
  pcPrincipal->setCurrentWidget(tbsPlanilha);
  const double today = session::DataHoraServidor();
  Data->setDate(today);
  DataFinal->setDate(today);
  m_margins.setAlteracao(false);
  m_selection->setFormulaValida(false);
  // The view and its selector agree again, whatever was chosen before.
  cbAgrupamento->setCurrentIndex(static_cast<int>(Agrupamento::FamiliaGrupo));
  grdPlanilha->setAgrupamento(Agrupamento::FamiliaGrupo);
  fillDefaultWarehouse();
  focoInicial();
}

void TF_PrecificacaoProdutos::fillDefaultWarehouse() {
  const std::optional<double> warehouse = defaultWarehouseOf(session::mainConnection(), session::RetornaEmpresa());
  if (warehouse) setAlmoxarifadoText(codeText(*warehouse));
  m_selection->edtAlmoxarifadoExit();
}

void TF_PrecificacaoProdutos::focoInicial() {
  QWidget* target = isNonZeroInteger(almoxarifadoText()) ? static_cast<QWidget*>(edtNumeroTabela)
                                                         : static_cast<QWidget*>(edtAlmoxarifado);
  if (target->isEnabled() && target->focusPolicy() != Qt::NoFocus) target->setFocus();
}

}  // namespace pricing
