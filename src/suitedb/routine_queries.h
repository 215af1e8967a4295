// The stored routines of the development database, computed in C++ over its
// tables. One RoutineQueries serves one connection and keeps its SQLite
// statements prepared. Every answer is kept in the calling statement's
// snapshot (oracompat/statement_snapshot.h), so a statement sees the
// database as it stood when it started, whatever it writes meanwhile: the
// stock, purchase-request and purchase-order routines read the answers for
// every material at the first call (a look-up alone costs a whole SQLite
// statement run, most of it starting and finishing, and the worksheet asks
// for every product of a price table); the two cost routines, whose reading
// for every material costs as much as the look-ups, add each material's
// answer to the snapshot as it is first asked for.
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
#include <unordered_map>
#include <vector>

#include "oracompat/statement_snapshot.h"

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

  // snapshot: the calling statement's (oracompat::RoutineContext).
  double averageCost(oracompat::StatementSnapshot& snapshot, std::int64_t material, double day,
                     std::int64_t company);
  double lastEntryValue(oracompat::StatementSnapshot& snapshot, std::int64_t material, double moment);
  double requestedQuantity(oracompat::StatementSnapshot& snapshot, std::int64_t material, std::int64_t warehouse,
                           std::int64_t company, double day, std::int64_t leftOutRequest, bool wholeQuantity);
  double pendingQuantity(oracompat::StatementSnapshot& snapshot, std::int64_t material, std::int64_t company);
  std::optional<StockBalance> currentStock(oracompat::StatementSnapshot& snapshot, std::int64_t company,
                                           std::int64_t warehouse, std::int64_t material);
  std::vector<AvailableStock> availableStock(oracompat::StatementSnapshot& snapshot, std::int64_t warehouse,
                                             std::int64_t material);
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
    Pending,
    Current,
    Available,
    Account,
    Permission,
    Count
  };
  template <typename Answer>
  using ByMaterial = std::unordered_map<std::int64_t, Answer>;
  SqliteStatement& statement(Query query);
  ByMaterial<double> sumsByMaterial(Query query, const std::function<void(SqliteStatement&)>& bind);

  sqlite3* m_db;
  std::array<std::unique_ptr<SqliteStatement>, static_cast<std::size_t>(Query::Count)> m_statements;
};

}  // namespace suitedb
