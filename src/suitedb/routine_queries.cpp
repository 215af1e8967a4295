// The stored routines' queries; see routine_queries.h for their meaning.
#include "suitedb/routine_queries.h"

#include <cmath>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>

#include "oracompat/number_text.h"
#include "suitedb/sqlite_statement.h"

namespace suitedb {

namespace {

// The first moment after the day: "up to the day" includes all of it.
double endOfDay(double day) { return std::floor(day) + 1; }

// The material of a row read for every material, as routines are asked for
// it: none for a code that is no whole number, which no call can name.
std::optional<std::int64_t> materialKey(const SqliteStatement& query) {
  // A stored 12.5 reads as integer 12 but real 12.5, so the row is dropped; a stored 12 reads the
  // same both ways and keeps key 12.
  if (query.isNull(0)) return std::nullopt;
  const std::int64_t key = query.integer(0);
  if (query.real(0) != static_cast<double>(key)) return std::nullopt;
  return key;
}

// Indexed by the value of Query, so entries must stay in that enum's order. Placeholders are
// numbered so a whole-table query binds only what it uses: Requested and Pending never bind ?1,
// and Account treats material 0 as every material.
constexpr std::array<const char*, 8> querySql = {
    // AverageCost
    "SELECT sum(quantidade * valor_unitario), sum(quantidade) FROM zepra_mat__entrada_material"
    " WHERE codigo_material = ?1 AND data_entrada < ?2 AND codigo_empresa = ?3 AND cancelado = 0",
    // LastEntry
    "SELECT valor_unitario FROM zepra_mat__entrada_material"
    " WHERE codigo_material = ?1 AND data_entrada <= ?2 AND cancelado = 0"
    " ORDER BY data_entrada DESC, sequencial_entrada DESC LIMIT 1",
    // Requested: the terms of every material, added up per material in C++
    "SELECT i.codigo_material, CASE WHEN ?6 THEN i.quantidade ELSE max(i.quantidade - i.quantidade_atendida, 0) END"
    "  FROM zepra_mat__item_solicitacao_compra i"
    "  JOIN zepra_mat__solicitacao_compra s ON s.numero_solicitacao = i.numero_solicitacao"
    " WHERE s.codigo_almoxarifado = ?2 AND s.codigo_empresa = ?3"
    "   AND s.data_solicitacao < ?4 AND s.situacao = 'A' AND s.numero_solicitacao <> ?5"
    " ORDER BY i.codigo_material, i.rowid",
    // Pending: the terms of every material, added up per material in C++
    "SELECT i.codigo_material, max(i.quantidade - i.quantidade_recebida, 0) FROM zepra_mat__item_compra i"
    "  JOIN zepra_mat__ordem_compra o"
    "    ON o.ano_ordem_compra = i.ano_ordem_compra AND o.numero_ordem_compra = i.numero_ordem_compra"
    " WHERE o.codigo_empresa = ?2 AND o.situacao = 'A' AND i.cancelado = 0"
    " ORDER BY i.codigo_material, i.ano_ordem_compra, i.numero_ordem_compra, i.rowid",
    // Current: the balance of every material
    "SELECT s.codigo_material, s.peso, s.quantidade FROM zepra_mat__saldo_estoque s"
    "  JOIN zepra_mat__almoxarifado a ON a.codigo_almoxarifado = s.codigo_almoxarifado"
    " WHERE s.codigo_almoxarifado = ?2 AND a.codigo_empresa = ?1",
    // Available: the products of every material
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

// Statements are prepared on first use, not here.
RoutineQueries::RoutineQueries(sqlite3* db) : m_db(db) {}

RoutineQueries::~RoutineQueries() = default;

// Drops every prepared statement; statement() prepares a query again the next time it is needed.
void RoutineQueries::release() {
  for (auto& prepared : m_statements) {
    prepared.reset();
  }
}

// Adds up the terms of a whole-table query (material, term) per material, in
// the order the query gives them (each material's in the order of its
// index). A material whose terms are all null has no sum, as sum() gives
// null.
RoutineQueries::ByMaterial<double> RoutineQueries::sumsByMaterial(
    Query query, const std::function<void(SqliteStatement&)>& bind) {
  // bind sets the parameters before the first step. Rows with a null term are skipped, and a
  // material's first term adds to 0, so terms 3, null and 4.5 of material 7 give 7.5.
  SqliteStatement& terms = statement(query);
  bind(terms);
  ByMaterial<double> sums;
  while (terms.step()) {
    if (terms.isNull(1)) continue;
    if (const auto key = materialKey(terms)) sums[*key] += terms.real(1);
  }
  // Reset so the cached statement can be bound and stepped again by the next call.
  terms.reset();
  return sums;
}

// One statement per Query, prepared the first time it is asked for and reused until release().
SqliteStatement& RoutineQueries::statement(Query query) {
  auto& prepared = m_statements[static_cast<std::size_t>(query)];
  if (!prepared) {
    prepared = std::make_unique<SqliteStatement>(m_db, querySql[static_cast<std::size_t>(query)]);
  }
  return *prepared;
}

namespace {

// The answer kept for one material among the others' (worked out by
// lookUp when first asked for), for routines whose reading for every
// material costs as much as reading each.
template <typename Answer, typename LookUp>
Answer keptAnswer(oracompat::StatementSnapshot& snapshot, const void* owner, std::span<const oracompat::Value> key,
                  std::int64_t material, LookUp&& lookUp) {
  // The snapshot's map for this owner and key, made empty by the factory when there is none yet.
  auto& answers = snapshot.answers<std::unordered_map<std::int64_t, Answer>>(
      owner, key, [] { return std::unordered_map<std::int64_t, Answer>{}; });
  const auto found = answers.find(material);
  if (found != answers.end()) return found->second;
  // Only a miss runs the query. Its answer, zero included, is kept, so asking for one material
  // twice in a snapshot queries once.
  Answer answer = lookUp();
  answers.emplace(material, answer);
  return answer;
}

// A material's answer among every material's, which readAll gives once per
// snapshot; absent when the material has none.
template <typename Answers, typename ReadAll>
const typename Answers::mapped_type* answerAmongAll(oracompat::StatementSnapshot& snapshot, const void* owner,
                                                    std::span<const oracompat::Value> key, std::int64_t material,
                                                    ReadAll&& readAll) {
  const Answers& answers = snapshot.answers<Answers>(owner, key, readAll);
  // A material with no row in the whole-table answer gets null, which each caller turns into its
  // own default.
  const auto found = answers.find(material);
  return found == answers.end() ? nullptr : &found->second;
}

}  // namespace

double RoutineQueries::averageCost(oracompat::StatementSnapshot& snapshot, std::int64_t material, double day,
                                   std::int64_t company) {
  // Keyed by the end of the day rather than the moment, so 45000.3 and 45000.8 share one answer
  // (both give 45001); the material stays out of the key because the map is per material.
  const std::array<oracompat::Value, 2> key{endOfDay(day), company};
  // The address of the query's slot keeps this routine's answers apart from other routines'
  // answers in the same snapshot.
  return keptAnswer<double>(snapshot, &m_statements[static_cast<std::size_t>(Query::AverageCost)], key, material,
                            [&] {
                              SqliteStatement& query = statement(Query::AverageCost);
                              query.bind(1, material).bind(2, endOfDay(day)).bind(3, company);
                              double cost = 0;
                              // No entries, or a total quantity that is null or not above zero,
                              // give a cost of 0. Entries of 10 at 2.00 and 30 at 3.00 give 110 /
                              // 40 = 2.75.
                              if (query.step() && !query.isNull(1) && query.real(1) > 0) {
                                // As Oracle's NUMBER rounds: an average exactly half-way at the
                                // 4th decimal goes up, though its binary value lies just below.
                                cost = oracompat::roundDecimal(query.real(0) / query.real(1), 4);
                              }
                              query.reset();
                              return cost;
                            });
}

// Keyed by the exact moment rather than its day, because the query counts entries up to that very
// moment; no entry gives 0, and a tie on the date goes to the higher entry key.
double RoutineQueries::lastEntryValue(oracompat::StatementSnapshot& snapshot, std::int64_t material,
                                      double moment) {
  const std::array<oracompat::Value, 1> key{moment};
  return keptAnswer<double>(snapshot, &m_statements[static_cast<std::size_t>(Query::LastEntry)], key, material,
                            [&] {
                              SqliteStatement& query = statement(Query::LastEntry);
                              query.bind(1, material).bind(2, moment);
                              const double value = query.step() ? query.real(0) : 0.0;
                              query.reset();
                              return value;
                            });
}

double RoutineQueries::requestedQuantity(oracompat::StatementSnapshot& snapshot, std::int64_t material,
                                         std::int64_t warehouse, std::int64_t company, double day,
                                         std::int64_t leftOutRequest, bool wholeQuantity) {
  // Every argument but the material is in the key, the flag as 0 or 1, so calls that differ in any
  // of them read the table separately.
  const std::array<oracompat::Value, 5> key{warehouse, company, endOfDay(day), leftOutRequest,
                                            std::int64_t{wholeQuantity ? 1 : 0}};
  const double* quantity = answerAmongAll<ByMaterial<double>>(
      snapshot, &m_statements[static_cast<std::size_t>(Query::Requested)], key, material, [&] {
        return sumsByMaterial(Query::Requested, [&](SqliteStatement& query) {
          query.bind(2, warehouse).bind(3, company).bind(4, endOfDay(day)).bind(5, leftOutRequest);
          // With the flag, an item counts in full; without it, only what is still open, never
          // below zero: 100 requested and 70 met give 30, while 120 met give 0.
          query.bind(6, wholeQuantity ? 1 : 0);
        });
      });
  // A material with no open requests counts as 0.
  return quantity == nullptr ? 0.0 : *quantity;
}

double RoutineQueries::pendingQuantity(oracompat::StatementSnapshot& snapshot, std::int64_t material,
                                       std::int64_t company) {
  const std::array<oracompat::Value, 1> key{company};
  // Items of the company's open orders that are not cancelled count what is still to be received,
  // floored at zero and summed per material.
  const double* quantity = answerAmongAll<ByMaterial<double>>(
      snapshot, &m_statements[static_cast<std::size_t>(Query::Pending)], key, material, [&] {
        return sumsByMaterial(Query::Pending, [&](SqliteStatement& query) { query.bind(2, company); });
      });
  return quantity == nullptr ? 0.0 : *quantity;
}

std::optional<StockBalance> RoutineQueries::currentStock(oracompat::StatementSnapshot& snapshot,
                                                         std::int64_t company, std::int64_t warehouse,
                                                         std::int64_t material) {
  const std::array<oracompat::Value, 2> key{company, warehouse};
  // The join on the warehouse table means a warehouse of another company gives no rows, and every
  // material then has none.
  const StockBalance* balance = answerAmongAll<ByMaterial<StockBalance>>(
      snapshot, &m_statements[static_cast<std::size_t>(Query::Current)], key, material, [&] {
        SqliteStatement& query = statement(Query::Current);
        query.bind(1, company).bind(2, warehouse);
        ByMaterial<StockBalance> balances;
        while (query.step()) {
          // Should a material have two balance rows, the later one read replaces the earlier.
          if (const auto found = materialKey(query)) balances[*found] = StockBalance{query.real(1), query.real(2)};
        }
        query.reset();
        return balances;
      });
  // None when the material has no balance row there.
  return balance == nullptr ? std::nullopt : std::optional<StockBalance>(*balance);
}

// One entry per product of the material, with weight and quantity net of reservations and the
// in-transit figures kept apart; an empty list when the material has no balance in the warehouse.
std::vector<AvailableStock> RoutineQueries::availableStock(oracompat::StatementSnapshot& snapshot,
                                                           std::int64_t warehouse, std::int64_t material) {
  const std::array<oracompat::Value, 1> key{warehouse};
  const auto* stock = answerAmongAll<ByMaterial<std::vector<AvailableStock>>>(
      snapshot, &m_statements[static_cast<std::size_t>(Query::Available)], key, material, [&] {
        SqliteStatement& query = statement(Query::Available);
        query.bind(1, warehouse);
        ByMaterial<std::vector<AvailableStock>> rows;
        while (query.step()) {
          if (const auto found = materialKey(query)) {
            rows[*found].push_back(
                {query.integer(1), query.integer(2), query.real(3), query.real(4), query.real(5), query.real(6)});
          }
        }
        query.reset();
        return rows;
      });
  return stock == nullptr ? std::vector<AvailableStock>{} : *stock;
}

// Unlike the routines above, nothing is kept in a snapshot, so each call runs the query. The
// period runs from the start of firstDay to the end of lastDay: 45000.7 to 45002.2 covers the
// moments from 45000 up to, but not including, 45003.
std::vector<StockAccountLine> RoutineQueries::stockAccount(double firstDay, double lastDay, StockAccountKind kind,
                                                           std::int64_t material, std::int64_t warehouse) {
  SqliteStatement& query = statement(Query::Account);
  query.bind(1, std::floor(firstDay)).bind(2, endOfDay(lastDay)).bind(3, material).bind(4, warehouse);
  std::vector<StockAccountLine> lines;
  while (query.step()) {
    // Return notes count as stock in, and every other category of normal note, sales and
    // transfers, as stock out; cancelled and rejected notes do not count at all.
    StockAccountLine line{query.integer(0), query.real(1), query.real(2), query.real(3), query.real(4)};
    // The kind clears the side it leaves out before the empty check, so with EntriesOnly a
    // material that only sold drops out.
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

// True when at least one row links the user to the company; the statement is reset either way so
// it can be reused.
bool RoutineQueries::companyPermitted(const std::string& user, std::int64_t company) {
  SqliteStatement& query = statement(Query::Permission);
  query.bind(1, user).bind(2, company);
  const bool permitted = query.step();
  query.reset();
  return permitted;
}

}  // namespace suitedb
