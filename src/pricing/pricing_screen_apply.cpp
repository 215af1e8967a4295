// "Aplicar &Preços" and the dependent-table pass as the screen runs them.
#include <QComboBox>

#include "dataaccess/mem_table.h"
#include "formula/price_sheet.h"
#include "forms/num_edit.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/pass_progress_window.h"
#include "pricing/price_application.h"
#include "pricing/price_formula_loading.h"
#include "pricing/pricing_screen.h"
#include "pricing/pricing_screen_guard.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid.h"
#include "pricing/worksheet_selection.h"
#include "session/user_interface.h"

#include <QLabel>

namespace pricing {

// Copies the screen's current values into ApplyScreenValues and hands them, with the grid's
// filtered records, the pass and the margins, to the free pricing::btnAplicarPrecosClick.
// runGuarded turns any exception into an error message, so the slot never throws.
void TF_PrecificacaoProdutos::btnAplicarPrecosClick() {
  runGuarded([&] {
    ApplyScreenValues screen;
    screen.vFormulaValida = vFormulaValida();
    screen.vSequencialTabelaPreco = vSequencialTabelaPreco();
    screen.numeroTabelaText = numeroTabelaText();
    screen.tabelaPrecoCaption = tabelaPrecoCaption();
    screen.baseCalculoText = cbBaseCalculo->currentText().toStdString();
    // Lives until the end of the lambda, so it spans the whole apply call, and is destroyed on the
    // way out even when the call throws.
    const PassProgressWindow::Watch progress(*m_passProgress, *m_pass);
    // The same filteredRecords() list goes to PrimeiroAjustadoZerado below, so the index found
    // there refers to the same rows the apply walked.
    const ApplyOutcome outcome = pricing::btnAplicarPrecosClick(
        m_connection, *m_planilha, grdPlanilha->filteredRecords(), screen, *m_pass, m_margins, session::userInterface());
    // Only this outcome moves the cursor; every other outcome leaves the grid where it was.
    if (outcome == ApplyOutcome::AdjustedNotPositive) {
      // After the message: the analyst sees which row stopped the application.
      const int first = pricing::PrimeiroAjustadoZerado(*m_planilha, grdPlanilha->filteredRecords());
      // A negative index means no such row was found, and focus is left alone; otherwise the grid
      // focuses that record on the AJUSTADO column.
      if (first >= 0) grdPlanilha->focusRecord(first, columnIndexByField(fields::AJUSTADO));
    }
  });
}

// Counts over the grid's filtered records, the same list the apply receives.
bool TF_PrecificacaoProdutos::ExisteAjustadoZerado() {
  return pricing::ExisteAjustadoZerado(*m_planilha, grdPlanilha->filteredRecords());
}

int TF_PrecificacaoProdutos::ContaSelecionados() {
  return pricing::ContaSelecionados(*m_planilha, grdPlanilha->filteredRecords());
}

// Forwards to the pass, so the screen and the pass share one implementation.
void TF_PrecificacaoProdutos::AtualizaTabelasFilhas(double sequencialTabelaBase) {
  m_pass->AtualizaTabelasFilhas(sequencialTabelaBase);
}

void TF_PrecificacaoProdutos::AtualizaPrecosTabela(formula::Workbook& workbook, const ListedProduct& row) {
  m_pass->AtualizaPrecosTabela(workbook, row);
}

// Forwards to formula::preparePriceSheet; the screen adds nothing of its own.
void TF_PrecificacaoProdutos::DefineNomesPlanilha(formula::Workbook& workbook) { formula::preparePriceSheet(workbook); }

void TF_PrecificacaoProdutos::AdicionaNome(formula::Workbook& workbook, int sheetIndex, const std::string& name,
                                           const std::string& column, int row, int labelColumn,
                                           const std::string& formula, double value) {
  formula::addPriceSheetName(workbook, sheetIndex, name, column, row, labelColumn, formula, value);
}

// Loads the row's variables into the workbook, with the session's user interface for any message.
void TF_PrecificacaoProdutos::CarregaVariaveis(formula::Workbook& workbook, const ListedProduct& row) {
  pricing::CarregaVariaveis(workbook, row, session::userInterface());
}

}  // namespace pricing
