// Search and undo of pricing applications.
#include "pricing/pricing_history.h"

#include <cmath>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"
#include "pricing/dependent_table_pass.h"
#include "pricing/statements/pricing_history_statements.h"
#include "pricing/worksheet_selection.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Unlike the writer's statements, these two listing queries are set to cached updates before their
// SQL is added.
std::unique_ptr<dataaccess::Query> cachedQuery(dataaccess::Connection& connection,
                                               std::span<const std::string_view> lines) {
  auto query = std::make_unique<dataaccess::Query>(connection);
  query->setCachedUpdates(true);
  for (std::string_view line : lines) query->sql().add(std::string(line));
  return query;
}

// Both listing queries take the same DATAINI and DATAFIM pair, bound as date-times.
void bindPeriod(dataaccess::Query& query, double firstDay, double lastDay) {
  query.paramByName("DATAINI").setAsDateTime(firstDay);
  query.paramByName("DATAFIM").setAsDateTime(lastDay);
}

}  // namespace

std::string undoneApplicationText(double idHistorico) {
  return "Atualização " + dataaccess::formatFloat(idHistorico) + " desfeita";
}

// For 0 items, the base text is returned unchanged. For 1, a singular sentence ending in "ele" is
// added. For 3, the text reads "3 produtos ... tiveram" and ends in "eles".
std::string undoConfirmationText(int repricedItems) {
  std::string text = kTextoConfirmaDesfazer;
  if (repricedItems <= 0) return text;
  text += "\n";
  text += repricedItems == 1 ? "1 produto desta atualização teve o preço alterado depois dela"
                             : std::to_string(repricedItems) + " produtos desta atualização tiveram o preço alterado "
                                                               "depois dela";
  text += "; desfazer devolve o preço anterior a ";
  text += repricedItems == 1 ? "ele" : "eles";
  text += " mesmo assim.";
  return text;
}

PricingHistory::PricingHistory(dataaccess::Connection& connection)
    : m_connection(connection),
      m_historico(cachedQuery(connection, kHistoricoLines)),
      m_historicoProduto(cachedQuery(connection, kHistoricoProdutoLines)) {
  // The hook reopens the product query each time the history query opens, so both show the same
  // period.
  m_historico->setAfterOpen([this](dataaccess::DataSet&) { Q_HistoricoAfterOpen(); });
}

PricingHistory::~PricingHistory() = default;

bool PricingHistory::search(std::optional<double> firstDay, std::optional<double> lastDay,
                              session::UserInterface& userInterface) {
  // A missing date warns and returns false without touching either query.
  if (!firstDay || !lastDay) {
    userInterface.showMessage(kTextoDatasNulas, session::MessageIcon::Warning);
    return false;
  }
  // Dates are compared by whole day. For example, a first day of 45000.75 and a last day of
  // 45000.25 both floor to 45000 and pass.
  if (std::floor(*lastDay) < std::floor(*firstDay)) {
    userInterface.showMessage(kTextoDataInicialMaior, session::MessageIcon::Warning);
    return false;
  }
  const session::BusyCursor busy(userInterface);
  // The floored days must be stored before open(), because Q_HistoricoAfterOpen, run from open,
  // binds the product query from these members.
  m_dataInicial = std::floor(*firstDay);
  m_dataFinal = std::floor(*lastDay);
  m_historico->close();
  bindPeriod(*m_historico, m_dataInicial, m_dataFinal);
  m_historico->open();
  return true;
}

void PricingHistory::Q_HistoricoAfterOpen() {
  m_historicoProduto->close();
  bindPeriod(*m_historicoProduto, m_dataInicial, m_dataFinal);
  m_historicoProduto->open();
}

// The visitor runs once for each filtered record whose SELECIONA is ticked, while the history
// query sits on that record.
void PricingHistory::forEachTicked(std::span<const int> filteredRecords, const std::function<void()>& visit) {
  walkFilteredRows(*m_historico, filteredRecords, "ID_HISTORICO_PRECIFICACAO", "SELECIONA", [&](bool ticked) {
    if (ticked) visit();
  });
}

int PricingHistory::ContaHistoricoSelecionado(std::span<const int> filteredRecords) {
  int count = 0;
  forEachTicked(filteredRecords, [&] { ++count; });
  return count;
}

// Each call builds and opens a fresh query and collects SEQUENCIAL_ITEM_PRECO until eof. The
// result is empty when the statement returns no rows.
std::vector<double> PricingHistory::repricedItems(double idHistorico) {
  dataaccess::Query query(m_connection);
  for (std::string_view line : kRepreficadosLines) query.sql().add(std::string(line));
  query.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(idHistorico);
  query.open();
  std::vector<double> items;
  const dataaccess::Field& item = query.fieldByName("SEQUENCIAL_ITEM_PRECO");
  for (; !query.eof(); query.next()) items.push_back(item.asFloat());
  return items;
}

UndoOutcome PricingHistory::btnDesfazerAtualizacaoClick(std::span<const int> filteredRecords,
                                                        DependentTablePass& pass,
                                                        session::UserInterface& userInterface,
                                                        const UndoViewActions& view) {
  dataaccess::Query& historico = *m_historico;
  // An inactive or empty history returns NothingListed without any message.
  if (!historico.active() || historico.isEmpty()) return UndoOutcome::NothingListed;
  const int ticked = ContaHistoricoSelecionado(filteredRecords);
  if (ticked == 0) {
    userInterface.showMessage(kTextoNenhumSelecionado, session::MessageIcon::Warning);
    return UndoOutcome::NoneTicked;
  }
  // Exactly one tick is required, so each later walk runs its body once.
  if (ticked > 1) {
    userInterface.showMessage(kTextoApenasUmRegistro, session::MessageIcon::Warning);
    return UndoOutcome::SeveralTicked;
  }

  int repriced = 0;
  int tickedRecord = -1;
  std::vector<double> repricedKeys;
  forEachTicked(filteredRecords, [&] {
    repricedKeys = repricedItems(historico.fieldByName("ID_HISTORICO_PRECIFICACAO").asFloat());
    repriced += static_cast<int>(repricedKeys.size());
    // tickedRecord is recNo minus 1, a zero-based record index handed to showRepriced.
    tickedRecord = historico.recNo() - 1;
  });
  // Shown behind the question, once the walk gave the grid its record back.
  if (!repricedKeys.empty() && view.showRepriced) view.showRepriced(tickedRecord, repricedKeys);
  // Declining returns before any view change or database write.
  if (!userInterface.askYesNo(undoConfirmationText(repriced), session::MessageIcon::Confirmation)) {
    return UndoOutcome::Declined;
  }
  if (view.collapseAll) view.collapseAll();
  // Reset before the walk, so the count stays 0 if the walk runs nothing.
  m_lastRestoredRows = 0;

  double undone = 0;
  {
    const session::BusyCursor busy(userInterface);
    forEachTicked(filteredRecords, [&] {
      const double idHistorico = historico.fieldByName("ID_HISTORICO_PRECIFICACAO").asFloat();
      undone = idHistorico;
      const double referencia = historico.fieldByName("SEQUENCIAL_TABELA_PRECO").asFloat();
      // Each undo runs kDesfazAtualizacaoLines for the id and keeps its rowsAffected. The
      // dependent-table pass then runs for the application's SEQUENCIAL_TABELA_PRECO.
      dataaccess::Query restore(m_connection);
      for (std::string_view line : kDesfazAtualizacaoLines) restore.sql().add(std::string(line));
      restore.paramByName("ID_HISTORICO_PRECIFICACAO").setAsFloat(idHistorico);
      restore.execute();
      m_lastRestoredRows = restore.rowsAffected();
      pass.AtualizaTabelasFilhas(referencia);
    });
  }
  // Every view callback is optional and is called only when set. The history is searched again
  // before the announcement, which names the undone id.
  if (view.searchAgain) view.searchAgain();
  if (view.announce) view.announce(undoneApplicationText(undone));
  return UndoOutcome::Undone;
}

}  // namespace pricing
