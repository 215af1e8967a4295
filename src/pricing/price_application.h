// "Aplicar &Preços": the worksheet's selected rows become prices of the
// reference table. After three refusals and a confirmation, a history header
// is written, then per selected row the item's price (rounded to 4 places)
// and its history row, committed together; then every table based on the
// reference table is re-priced (DependentTablePass) and the header records
// whether any product of them was handled. Each block commits on its own:
// an error leaves what was committed, visible in the history and undoable.
// No widgets: the screen hands over what the click reads.
//
//   ApplyOutcome outcome = pricing::btnAplicarPrecosClick(memPlanilha, grid.filteredRecords(),
//                                                         screenValues, pass, margins, userInterface);
#pragma once

#include <optional>
#include <span>
#include <string>

namespace dataaccess {
class Connection;
class DataSet;
}  // namespace dataaccess

namespace session {
class UserInterface;
}

namespace pricing {

class DependentTablePass;
class WorksheetMargins;

inline constexpr const char* kTextoNaoHaSelecionados = "Não há registros selecionados para aplicar preços!";
inline constexpr const char* kTextoAjustadoMaiorQueZero =
    "Para aplicar preços, todos os registros selecionados devem estar com a coluna \"Ajustado\" maior que zero!";
inline constexpr const char* kTextoAtualizacaoConcluida = "Atualização concluída com sucesso!";

// What the click reads from the screen.
struct ApplyScreenValues {
  bool vFormulaValida = false;
  double vSequencialTabelaPreco = 0;
  std::string numeroTabelaText;    // edtNumeroTabela
  std::string tabelaPrecoCaption;  // lblTabelaPreco
  std::string baseCalculoText;     // cbBaseCalculo as shown
};

enum class ApplyOutcome { NothingLoaded, FormulaInvalid, NothingSelected, AdjustedNotPositive, Declined, Applied };

// "A tabela selecionada contém erros nas fórmulas.\rVerifique as fórmulas da Tabela "N - D"."
std::string invalidFormulaText(const ApplyScreenValues& screen);
// "Confirma a atualização do Preço Ajustado ... na Tabela "N - D" e tabelas filhas?"
std::string applyConfirmationText(const ApplyScreenValues& screen);

// A selected grid record's own AJUSTADO, read as text in the user's format
// (0 when it is empty or no number) and rounded to 4 places as the item will
// store it, is not above zero.
bool ExisteAjustadoZerado(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords);
// The first such row in the view's order (0-based record index), -1 when none.
int PrimeiroAjustadoZerado(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords);

// The three refusals of the click, in its order, each shown as a warning:
// the reference table's formulas, the selection, the adjusted prices.
// Nothing when the application may go on to its confirmation (also when
// nothing is loaded: then there is nothing to refuse, and the click returns
// NothingLoaded silently). Front ends that preview an application run the
// same refusals first.
std::optional<ApplyOutcome> refuseApplication(dataaccess::DataSet& MemPlanilha, std::span<const int> filteredRecords,
                                              const ApplyScreenValues& screen, session::UserInterface& userInterface);

// The writes of a confirmed application, from the history header to the
// child flag, under the busy cursor; gives the header's key
// (ID_HISTORICO_PRECIFICACAO). Errors leave at once.
double applySelectedRows(dataaccess::Connection& connection, dataaccess::DataSet& MemPlanilha,
                       std::span<const int> filteredRecords, const ApplyScreenValues& screen,
                       DependentTablePass& pass, session::UserInterface& userInterface);

// The whole click. Database errors leave it after the record number of
// MemPlanilha and its views were restored; what was committed stays. When
// the prices were applied and idHistorico is given, it receives the key of
// the history header this application wrote.
ApplyOutcome btnAplicarPrecosClick(dataaccess::Connection& connection, dataaccess::DataSet& MemPlanilha,
                                   std::span<const int> filteredRecords, const ApplyScreenValues& screen,
                                   DependentTablePass& pass, WorksheetMargins& margins,
                                   session::UserInterface& userInterface, double* idHistorico = nullptr);

}  // namespace pricing
