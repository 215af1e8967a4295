// The stored routines' queries; see routine_queries.h for their meaning.
#include "suitedb/routine_queries.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "oracompat/number_text.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// The first moment after the day: "up to the day" includes all of it.
double endOfDay(double day) { return std::floor(day) + 1; }

// The material of a row read for every material, as a look-up binds it: none
// for a code that is no whole number, which no whole-number look-up matches.
std::optional<std::int64_t> materialKey(const SqliteStatement& query) {
  if (query.isNull(0)) return std::nullopt;
  const std::int64_t key = query.integer(0);
  if (query.real(0) != static_cast<double>(key)) return std::nullopt;
  return key;
}

constexpr std::array<const char*, 12> querySql = {
    // AverageCost
    "SELECT sum(quantidade * valor_unitario), sum(quantidade) FROM zepra_mat__entrada_material"
    " WHERE codigo_material = ?1 AND data_entrada < ?2 AND codigo_empresa = ?3 AND cancelado = 0",
    // LastEntry
    "SELECT valor_unitario FROM zepra_mat__entrada_material"
    " WHERE codigo_material = ?1 AND data_entrada <= ?2 AND cancelado = 0"
    " ORDER BY data_entrada DESC, sequencial_entrada DESC LIMIT 1",
    // Requested
    "SELECT sum(CASE WHEN ?6 THEN i.quantidade ELSE max(i.quantidade - i.quantidade_atendida, 0) END)"
    "  FROM zepra_mat__item_solicitacao_compra i"
    "  JOIN zepra_mat__solicitacao_compra s ON s.numero_solicitacao = i.numero_solicitacao"
    " WHERE i.codigo_material = ?1 AND s.codigo_almoxarifado = ?2 AND s.codigo_empresa = ?3"
    "   AND s.data_solicitacao < ?4 AND s.situacao = 'A' AND s.numero_solicitacao <> ?5",
    // RequestedAll: Requested's terms for every material, in the order of the
    // material index Requested reads them by
    "SELECT i.codigo_material, CASE WHEN ?6 THEN i.quantidade ELSE max(i.quantidade - i.quantidade_atendida, 0) END"
    "  FROM zepra_mat__item_solicitacao_compra i"
    "  JOIN zepra_mat__solicitacao_compra s ON s.numero_solicitacao = i.numero_solicitacao"
    " WHERE s.codigo_almoxarifado = ?2 AND s.codigo_empresa = ?3"
    "   AND s.data_solicitacao < ?4 AND s.situacao = 'A' AND s.numero_solicitacao <> ?5"
    " ORDER BY i.codigo_material, i.rowid",
    // Pending
    "SELECT sum(max(i.quantidade - i.quantidade_recebida, 0)) FROM zepra_mat__item_compra i"
    "  JOIN zepra_mat__ordem_compra o"
    "    ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra"
    " WHERE i.codigo_material = ?1 AND o.codigo_empresa = ?2 AND o.situacao = 'A' AND i.cancelado = 0",
    // PendingAll: Pending's terms for every material, in the order of the
    // material index Pending reads them by
    "SELECT i.codigo_material, max(i.quantidade - i.quantidade_recebida, 0) FROM zepra_mat__item_compra i"
    "  JOIN zepra_mat__ordem_compra o"
    "    ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra"
    " WHERE o.codigo_empresa = ?2 AND o.situacao = 'A' AND i.cancelado = 0"
    " ORDER BY i.codigo_material, i.ano_ordem_compra, i.numero_ordem_compra, i.rowid",
    // Current
    "SELECT s.peso, s.quantidade FROM zepra_mat__saldo_estoque s"
    "  JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado"
    " WHERE s.codigo_almoxarifado = ?2 AND s.codigo_material = ?3 AND a.codigo_empresa = ?1",
    // CurrentAll: Current for every material
    "SELECT s.codigo_material, s.peso, s.quantidade FROM zepra_mat__saldo_estoque s"
    "  JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado"
    " WHERE s.codigo_almoxarifado = ?2 AND a.codigo_empresa = ?1",
    // Available
    "SELECT p.sequencial_produto, a.codigo_empresa, s.peso - s.peso_reservado, s.quantidade - s.quantidade_reservada,"
    "       s.peso_transito, s.quantidade_transito"
    "  FROM zepra_mat__saldo_estoque s"
    "  JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado"
    "  JOIN zepra_ven__produto p ON p.codigo_material = s.codigo_material"
    " WHERE s.codigo_almoxarifado = ?1 AND s.codigo_material = ?2"
    " ORDER BY p.sequencial_produto",
    // AvailableAll: Available for every material
    "SELECT s.codigo_material, p.sequencial_produto, a.codigo_empresa, s.peso - s.peso_reservado,"
    "       s.quantidade - s.quantidade_reservada, s.peso_transito, s.quantidade_transito"
    "  FROM zepra_mat__saldo_estoque s"
    "  JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado"
    "  JOIN zepra_ven__produto p ON p.codigo_material = s.codigo_material"
    " WHERE s.codigo_almoxarifado = ?1"
    " ORDER BY s.codigo_material, p.sequencial_produto",
    // Account: receipts in; returns in, sales and transfers out.
    "SELECT codigo_material, sum(quantidade_entrada), sum(peso_entrada), sum(quantidade_saida), sum(peso_saida)"
    "  FROM (SELECT e.codigo_material, e.quantidade AS quantidade_entrada, e.peso AS peso_entrada,"
    "               0 AS quantidade_saida, 0 AS peso_saida"
    "          FROM zepra_mat__entrada_material e"
    "         WHERE e.codigo_almoxarifado = ?4 AND e.data_entrada >= ?1 AND e.data_entrada < ?2"
    "           AND e.cancelado = 0 AND (?3 = 0 OR e.codigo_material = ?3)"
    "        UNION ALL"
    "        SELECT p.codigo_material,"
    "               CASE n.operacao_categoria WHEN 'R' THEN i.quantidade_unitaria ELSE 0 END,"
    "               CASE n.operacao_categoria WHEN 'R' THEN i.quantidade_peso ELSE 0 END,"
    "               CASE n.operacao_categoria WHEN 'R' THEN 0 ELSE i.quantidade_unitaria END,"
    "               CASE n.operacao_categoria WHEN 'R' THEN 0 ELSE i.quantidade_peso END"
    "          FROM zepra_ven__nota_fiscal n"
    "          JOIN zepra_ven__nota_fiscal_item i ON i.sequencial_nota = n.sequencial_nota"
    "          JOIN zepra_ven__produto p ON p.sequencial_produto = i.sequencial_produto"
    "         WHERE n.codigo_almoxarifado = ?4 AND n.data_faturamento >= ?1 AND n.data_faturamento < ?2"
    "           AND n.situacao_nota = 'N' AND (?3 = 0 OR p.codigo_material = ?3))"
    " GROUP BY codigo_material ORDER BY codigo_material",
    // Permission
    "SELECT 1 FROM zepra__usuario_empresa WHERE usuario = ?1 AND codigo_empresa = ?2",
};

}  // namespace

RoutineQueries::RoutineQueries(sqlite3* db) : m_db(db) {}

RoutineQueries::~RoutineQueries() = default;

void RoutineQueries::release() {
  for (auto& prepared : m_statements) {
    prepared.reset();
  }
}

// Adds up the terms of a whole-table query (material, term) per material, in
// the order the query gives them: as SQLite's sum() adds the same terms in
// the one-material query, so both give the same figure to the last bit. A
// material whose terms are all null has no sum, as sum() gives null.
std::unordered_map<std::int64_t, double> RoutineQueries::sumsByMaterial(
    Query query, const std::function<void(SqliteStatement&)>& bind) {
  SqliteStatement& terms = statement(query);
  bind(terms);
  std::unordered_map<std::int64_t, double> sums;
  while (terms.step()) {
    if (terms.isNull(1)) continue;
    if (const auto key = materialKey(terms)) sums[*key] += terms.real(1);
  }
  terms.reset();
  return sums;
}

SqliteStatement& RoutineQueries::statement(Query query) {
  auto& prepared = m_statements[static_cast<std::size_t>(query)];
  if (!prepared) {
    prepared = std::make_unique<SqliteStatement>(m_db, querySql[static_cast<std::size_t>(query)]);
  }
  return *prepared;
}

double RoutineQueries::averageCost(std::int64_t material, double day, std::int64_t company) {
  SqliteStatement& query = statement(Query::AverageCost);
  query.bind(1, material).bind(2, endOfDay(day)).bind(3, company);
  double cost = 0;
  if (query.step() && !query.isNull(1) && query.real(1) > 0) {
    // As Oracle's NUMBER rounds: an average exactly half-way at the 4th
    // decimal goes up, though its binary value lies just below.
    cost = oracompat::roundDecimal(query.real(0) / query.real(1), 4);
  }
  query.reset();
  return cost;
}

double RoutineQueries::lastEntryValue(std::int64_t material, double moment) {
  SqliteStatement& query = statement(Query::LastEntry);
  query.bind(1, material).bind(2, moment);
  const double value = query.step() ? query.real(0) : 0.0;
  query.reset();
  return value;
}

double RoutineQueries::requestedQuantity(std::int64_t material, std::int64_t warehouse, std::int64_t company,
                                         double day, std::int64_t leftOutRequest, bool wholeQuantity,
                                         std::uint64_t execution) {
  const auto bindOthers = [&](SqliteStatement& query) {
    query.bind(2, warehouse).bind(3, company).bind(4, endOfDay(day)).bind(5, leftOutRequest);
    query.bind(6, wholeQuantity ? 1 : 0);
  };
  const auto batched =
      m_requested.find(execution, {warehouse, company, endOfDay(day), leftOutRequest, wholeQuantity}, material,
                       [&] { return sumsByMaterial(Query::RequestedAll, bindOthers); });
  if (batched) return *batched == nullptr ? 0.0 : **batched;
  SqliteStatement& query = statement(Query::Requested);
  query.bind(1, material);
  bindOthers(query);
  const double quantity = query.step() ? query.real(0) : 0.0;
  query.reset();
  return quantity;
}

double RoutineQueries::pendingQuantity(std::int64_t material, std::int64_t company, std::uint64_t execution) {
  const auto batched = m_pending.find(execution, company, material, [&] {
    return sumsByMaterial(Query::PendingAll, [&](SqliteStatement& query) { query.bind(2, company); });
  });
  if (batched) return *batched == nullptr ? 0.0 : **batched;
  SqliteStatement& query = statement(Query::Pending);
  query.bind(1, material).bind(2, company);
  const double quantity = query.step() ? query.real(0) : 0.0;
  query.reset();
  return quantity;
}

std::optional<StockBalance> RoutineQueries::currentStock(std::int64_t company, std::int64_t warehouse,
                                                         std::int64_t material, std::uint64_t execution) {
  const auto batched = m_balances.find(execution, {company, warehouse}, material, [&] {
    SqliteStatement& query = statement(Query::CurrentAll);
    query.bind(1, company).bind(2, warehouse);
    std::unordered_map<std::int64_t, StockBalance> balances;
    while (query.step()) {
      if (const auto key = materialKey(query)) balances[*key] = StockBalance{query.real(1), query.real(2)};
    }
    query.reset();
    return balances;
  });
  if (batched) return *batched == nullptr ? std::nullopt : std::optional<StockBalance>(**batched);
  SqliteStatement& query = statement(Query::Current);
  query.bind(1, company).bind(2, warehouse).bind(3, material);
  std::optional<StockBalance> balance;
  if (query.step()) {
    balance = StockBalance{query.real(0), query.real(1)};
  }
  query.reset();
  return balance;
}

std::vector<AvailableStock> RoutineQueries::availableStock(std::int64_t warehouse, std::int64_t material,
                                                           std::uint64_t execution) {
  const auto batched = m_available.find(execution, warehouse, material, [&] {
    SqliteStatement& query = statement(Query::AvailableAll);
    query.bind(1, warehouse);
    std::unordered_map<std::int64_t, std::vector<AvailableStock>> stock;
    while (query.step()) {
      if (const auto key = materialKey(query)) {
        stock[*key].push_back(
            {query.integer(1), query.integer(2), query.real(3), query.real(4), query.real(5), query.real(6)});
      }
    }
    query.reset();
    return stock;
  });
  if (batched) return *batched == nullptr ? std::vector<AvailableStock>{} : **batched;
  SqliteStatement& query = statement(Query::Available);
  query.bind(1, warehouse).bind(2, material);
  std::vector<AvailableStock> rows;
  while (query.step()) {
    rows.push_back({query.integer(0), query.integer(1), query.real(2), query.real(3), query.real(4), query.real(5)});
  }
  query.reset();
  return rows;
}

std::vector<StockAccountLine> RoutineQueries::stockAccount(double firstDay, double lastDay, StockAccountKind kind,
                                                           std::int64_t material, std::int64_t warehouse) {
  SqliteStatement& query = statement(Query::Account);
  query.bind(1, std::floor(firstDay)).bind(2, endOfDay(lastDay)).bind(3, material).bind(4, warehouse);
  std::vector<StockAccountLine> lines;
  while (query.step()) {
    StockAccountLine line{query.integer(0), query.real(1), query.real(2), query.real(3), query.real(4)};
    if (kind == StockAccountKind::EntriesOnly) {
      line.quantityOut = line.weightOut = 0;
    } else if (kind == StockAccountKind::ExitsOnly) {
      line.quantityIn = line.weightIn = 0;
    }
    if (line.quantityIn != 0 || line.weightIn != 0 || line.quantityOut != 0 || line.weightOut != 0) {
      lines.push_back(line);
    }
  }
  query.reset();
  return lines;
}

bool RoutineQueries::companyPermitted(const std::string& user, std::int64_t company) {
  SqliteStatement& query = statement(Query::Permission);
  query.bind(1, user).bind(2, company);
  const bool permitted = query.step();
  query.reset();
  return permitted;
}

}  // namespace suitedb
