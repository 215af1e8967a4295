// The stored routines of the development database, computed in C++ over its
// tables. One RoutineQueries serves one connection and keeps its SQLite
// statements prepared, so each call costs one indexed look-up: the worksheet
// statement calls several routines per product and billing day. The stock,
// purchase-request and purchase-order routines answer a statement that asks
// for many materials from one read for every material (lookup_batch.h).
//
// Meaning of the routines (dates are day numbers, base/date_time.h; "up to a day"
// includes the whole day):
// - averageCost (ZEPRA_MAT.CUSTO_MEDIO): weighted average unit value of the
//   company's receipts of the material up to the day, cancelled receipts left
//   out, rounded to 4 decimals as Oracle rounds its NUMBER (on the decimal
//   value, halves away from zero); 0 without receipts.
// - lastEntryValue (ZEPRA_MAT.VALOR_ULTIMA_COMPRA): unit value of the latest
//   receipt of the material (any company) at or before the moment; 0 without.
// - requestedQuantity (PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO): quantity
//   of the material in open purchase requests of the company and warehouse
//   requested up to the day; a request number to leave out (0: none); when
//   wholeQuantity is set, attended quantities still count.
// - pendingQuantity (PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE): quantity ordered
//   and not yet received on the company's open purchase orders, cancelled
//   items left out.
// - currentStock (PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL): the balance
//   (weight, quantity) of the material in the warehouse when the warehouse
//   belongs to the company; no row otherwise. The development database keeps
//   current balances only, so the day does not change the answer.
// - availableStock (PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL): one row
//   per product of the material when the warehouse holds a balance of it: the
//   warehouse's company, the balance less reservations, and the goods in
//   transit to the warehouse. No row without a balance.
// - stockAccount (PPL_CONTA_CORRENTE_ESTOQUE.FNC_CONTA_CORRENTE_ESTOQUE): per
//   material, the warehouse's movements in the period: receipts and returns in,
//   billed sales and transfers out (cancelled documents left out). Kind 1 gives
//   both directions, 2 entries only, 3 exits only; material 0 means all.
// - companyPermitted (ZEPRA.PERMISSAO_EMPRESA): whether the user may use the
//   company.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "suitedb/lookup_batch.h"

struct sqlite3;

namespace suitedb {

class SqliteStatement;

struct StockBalance {
  double weight = 0;
  double quantity = 0;
};

struct AvailableStock {
  std::int64_t productKey = 0;
  std::int64_t company = 0;
  double availableWeight = 0;
  double availableQuantity = 0;
  double transitWeight = 0;
  double transitQuantity = 0;
};

struct StockAccountLine {
  std::int64_t material = 0;
  double quantityIn = 0;
  double weightIn = 0;
  double quantityOut = 0;
  double weightOut = 0;
};

enum class StockAccountKind { Both = 1, EntriesOnly = 2, ExitsOnly = 3 };

class RoutineQueries {
 public:
  explicit RoutineQueries(sqlite3* db);
  ~RoutineQueries();
  RoutineQueries(const RoutineQueries&) = delete;
  RoutineQueries& operator=(const RoutineQueries&) = delete;

  double averageCost(std::int64_t material, double day, std::int64_t company);
  double lastEntryValue(std::int64_t material, double moment);
  // execution: the statement execution calling (oracompat::RoutineContext),
  // 0 for none; a statement that asks for many materials gets the rest of
  // its answers from one read for every material (lookup_batch.h).
  double requestedQuantity(std::int64_t material, std::int64_t warehouse, std::int64_t company, double day,
                           std::int64_t leftOutRequest, bool wholeQuantity, std::uint64_t execution = 0);
  double pendingQuantity(std::int64_t material, std::int64_t company, std::uint64_t execution = 0);
  std::optional<StockBalance> currentStock(std::int64_t company, std::int64_t warehouse, std::int64_t material,
                                           std::uint64_t execution = 0);
  std::vector<AvailableStock> availableStock(std::int64_t warehouse, std::int64_t material,
                                             std::uint64_t execution = 0);
  std::vector<StockAccountLine> stockAccount(double firstDay, double lastDay, StockAccountKind kind,
                                             std::int64_t material, std::int64_t warehouse);
  bool companyPermitted(const std::string& user, std::int64_t company);

  // Finalizes the prepared statements; the next call prepares them again. Run
  // when the connection closes, which SQLite completes only once every
  // statement of the connection is finalized.
  void release();

 private:
  enum class Query {
    AverageCost,
    LastEntry,
    Requested,
    RequestedAll,
    Pending,
    PendingAll,
    Current,
    CurrentAll,
    Available,
    AvailableAll,
    Account,
    Permission,
    Count
  };
  SqliteStatement& statement(Query query);
  std::unordered_map<std::int64_t, double> sumsByMaterial(Query query,
                                                           const std::function<void(SqliteStatement&)>& bind);

  sqlite3* m_db;
  std::array<std::unique_ptr<SqliteStatement>, static_cast<std::size_t>(Query::Count)> m_statements;
  // Warehouse, company, end of the day, request left out, whole quantity.
  LookupBatch<std::tuple<std::int64_t, std::int64_t, double, std::int64_t, bool>, double> m_requested;
  LookupBatch<std::int64_t, double> m_pending;                           // company
  LookupBatch<std::pair<std::int64_t, std::int64_t>, StockBalance> m_balances;  // company, warehouse
  LookupBatch<std::int64_t, std::vector<AvailableStock>> m_available;    // warehouse
};

}  // namespace suitedb
