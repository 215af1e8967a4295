// The history tab's rules: the search of a period's applications with their
// product rows (Q_Historico and, after it opens, Q_HistoricoProduto), the
// count of ticked headers among those the view shows, and the undo of one
// application: its items get their previous prices back and its history goes
// in one block, then the tables based on its reference table are re-priced
// and the period is searched again. No widgets: the screen hands over the
// period, the view's filtered records and what the undo does to the view.
//
//   PricingHistory history(connection);
//   history.search(dataIni, dataFim, userInterface);   // false: refused, focus Data
//   history.btnDesfazerAtualizacaoClick(view.filteredRecords(), pass, userInterface, actions);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dataaccess {
class Connection;
class Query;
}  // namespace dataaccess

namespace session {
class UserInterface;
}

namespace pricing {

class DependentTablePass;

inline constexpr const char* kTextoDatasNulas = "Data Inicial e Data Final não podem ser nulas!";
inline constexpr const char* kTextoDataInicialMaior = "Data inicial não pode ser maior que a final!";
inline constexpr const char* kTextoNenhumSelecionado = "Não foi selecionado um registro.";
inline constexpr const char* kTextoApenasUmRegistro =
    "É permitido selecionar apenas um registro para desfazer a atualização .";
inline constexpr const char* kTextoConfirmaDesfazer =
    "Deseja desfazer o Processo de Atualização do Registro Selecionado?";

// The bottom bar's word after a successful undo: "Atualização 42 desfeita".
std::string undoneApplicationText(double idHistorico);

// The undo's question; with items re-priced since the application, a line
// more says that undoing puts their previous price back anyway.
std::string undoConfirmationText(int repricedItems);

enum class UndoOutcome { NothingListed, NoneTicked, SeveralTicked, Declined, Undone };

// What the undo does to the screen around its writes.
struct UndoViewActions {
  std::function<void()> collapseAll;  // every header row closed
  std::function<void()> searchAgain;  // "&Localiza" on the history tab
  // Before the question about items re-priced since the application: the
  // application (record of Q_Historico) and those items' SEQUENCIAL_ITEM_PRECO,
  // so that the grid can show the first of them.
  std::function<void(int headerRecord, const std::vector<double>& items)> showRepriced;
  std::function<void(const std::string& status)> announce;  // the bottom bar's status line
};

class PricingHistory {
 public:
  explicit PricingHistory(dataaccess::Connection& connection);
  ~PricingHistory();
  PricingHistory(const PricingHistory&) = delete;
  PricingHistory& operator=(const PricingHistory&) = delete;

  dataaccess::Query& Q_Historico() { return *m_historico; }
  dataaccess::Query& Q_HistoricoProduto() { return *m_historicoProduto; }

  // The search of the period (day numbers; nothing for an empty field).
  // Warns and returns false when a date is missing or the start is after the
  // end; the caller then focuses Data. Database errors leave it.
  bool search(std::optional<double> firstDay, std::optional<double> lastDay,
                session::UserInterface& userInterface);

  // Ticked headers among the view's filtered records (0-based record indexes
  // of Q_Historico, in view order).
  int ContaHistoricoSelecionado(std::span<const int> filteredRecords);

  // Items of the application re-priced since it (their SEQUENCIAL_ITEM_PRECO).
  std::vector<double> repricedItems(double idHistorico);

  UndoOutcome btnDesfazerAtualizacaoClick(std::span<const int> filteredRecords, DependentTablePass& pass,
                                          session::UserInterface& userInterface, const UndoViewActions& view);
  // Rows the last undo's restore block changed (prices, history rows,
  // header). 0 when another session undid the application after it was
  // listed here: the block then finds nothing to restore. Unknown
  // (dataaccess::DriverStatement::kChangesUnknown) where the database does
  // not tell what a block changed, as on Oracle.
  std::int64_t lastRestoredRows() const { return m_lastRestoredRows; }

 private:
  void Q_HistoricoAfterOpen();
  // Calls visit with each ticked header current in Q_Historico.
  void forEachTicked(std::span<const int> filteredRecords, const std::function<void()>& visit);

  dataaccess::Connection& m_connection;
  std::unique_ptr<dataaccess::Query> m_historico;
  std::unique_ptr<dataaccess::Query> m_historicoProduto;
  double m_dataInicial = 0;
  double m_dataFinal = 0;
  std::int64_t m_lastRestoredRows = 0;
};

}  // namespace pricing
