// Pacing and texts of the pass's progress window.
#include "pricing/pass_progress.h"

#include <chrono>

#include "dataaccess/format_settings.h"
#include "dataaccess/query.h"

namespace pricing {

// The steady clock never jumps with changes to the wall clock, so differences between readings are
// true elapsed milliseconds.
std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The start is read from the given clock at construction, so the show delay counts from then.
PassProgressPacing::PassProgressPacing(MillisecondClock clock, std::int64_t showAfter, std::int64_t repaintEvery)
    : m_clock(std::move(clock)), m_showAfter(showAfter), m_repaintEvery(repaintEvery), m_start(m_clock()) {}

// With showAfter 500 and repaintEvery 200, calls at 300, 600, 700 and 800 ms answer false, true
// (first showing), false, true.
bool PassProgressPacing::due() {
  const std::int64_t now = m_clock();
  if (!m_shown) {
    if (now - m_start < m_showAfter) return false;
    m_shown = true;
    m_last = now;
    return true;
  }
  if (now - m_last < m_repaintEvery) return false;
  m_last = now;
  return true;
}

namespace {

// Up to eight following tables are named. With more, seven are named and the rest are counted.
constexpr std::size_t kFollowingTablesNamed = 8;

constexpr std::string_view kNomeTabelaLines[] = {
    "SELECT T.NUMERO_TABELA, T.DESCRICAO FROM ZEPRA_VEN.TABELA_PRECO T",
    " WHERE T.SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
};

}  // namespace

PriceTableNames priceTableNames(dataaccess::Connection& connection) {
  // Captures the connection by reference, so it must outlive the returned function. Each call
  // opens a new query, and an unknown key gives empty texts.
  return [&connection](double key) {
    dataaccess::Query query(connection);
    for (std::string_view line : kNomeTabelaLines) query.sql().add(std::string(line));
    query.paramByName("SEQUENCIAL_TABELA_PRECO").setAsFloat(key);
    query.open();
    if (query.isEmpty()) return PriceTableName{};
    return PriceTableName{query.fieldByName("NUMERO_TABELA").asString(), query.fieldByName("DESCRICAO").asString()};
  };
}

PassProgressTexts passProgressTexts(const DependentTablePassStep& step, const PriceTableNames& names) {
  const auto count = [](std::size_t value) { return dataaccess::formatFixed(static_cast<double>(value), 0, true); };
  PassProgressTexts texts;
  // A finished pass or an index past the table list leaves all three texts empty.
  if (step.finished || step.tableIndex >= step.tables.size()) return texts;
  // The names function runs once for the current table and once for each named following one.
  const PriceTableName current = names(step.tables[step.tableIndex]);
  texts.table = "Tabela " + current.numero + (current.descricao.empty() ? "" : " - " + current.descricao) + " (" +
                count(step.tableIndex + 1) + " de " + count(step.tables.size()) + ")";
  texts.products = step.listRead ? "Produtos: " + count(static_cast<std::size_t>(step.done)) + " de " +
                                       count(static_cast<std::size_t>(step.total))
                                 : std::string("Produtos: lendo a lista da tabela");
  const std::size_t following = step.tables.size() - step.tableIndex - 1;
  if (following == 0) {
    texts.following = "Última tabela";
    return texts;
  }
  texts.following = following == 1 ? "A seguir: tabela " : "A seguir: tabelas ";
  // A long list ends in a count, so the line stays one line.
  const std::size_t named = following > kFollowingTablesNamed ? kFollowingTablesNamed - 1 : following;
  for (std::size_t offset = 0; offset < named; ++offset) {
    const bool last = offset + 1 == named && named == following;
    if (offset > 0) texts.following += last ? " e " : ", ";
    texts.following += names(step.tables[step.tableIndex + 1 + offset]).numero;
  }
  if (named < following) texts.following += " e mais " + count(following - named);
  return texts;
}

}  // namespace pricing
