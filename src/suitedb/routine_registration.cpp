// Registration of the development database's routines, synonyms and role
// check on a dialect connection, and the logon check; see suite_database.h.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <memory>

#include "oracompat/connection.h"
#include "oracompat/error.h"
#include "suitedb/database_users.h"
#include "suitedb/routine_arguments.h"
#include "suitedb/routine_queries.h"
#include "suitedb/schema.h"
#include "suitedb/suite_database.h"

namespace suitedb {

namespace {

using oracompat::Null;
using oracompat::RoutineContext;
using oracompat::Value;
using Arguments = std::span<const Value>;
using Rows = std::vector<std::vector<Value>>;
using Queries = std::shared_ptr<RoutineQueries>;

constexpr const char* companyVariable = "ZEPRA.PKG_ZEPRA.EMPRESA";

// SQLite completes closing a connection only when all its statements are
// finalized, and destroys the registered routines (which own RoutineQueries)
// only after that. The close trace runs first, so the statements go there.
int releaseOnClose(unsigned event, void* context, void*, void*) {
  if (event == SQLITE_TRACE_CLOSE) {
    static_cast<RoutineQueries*>(context)->release();
  }
  return 0;
}

// The connected user for views (ZEPRA.EMPRESAS_PERMITIDAS), which the dialect
// does not translate.
void sessionUser(sqlite3_context* context, int, sqlite3_value**) {
  auto* connection = static_cast<oracompat::Connection*>(sqlite3_user_data(context));
  const std::string& user = connection->state().user;
  sqlite3_result_text(context, user.c_str(), static_cast<int>(user.size()), SQLITE_TRANSIENT);
}

// ZEPRA.SET_NLS_PARAMETERS: the Brazilian settings of the suite's sessions.
void setLanguageParameters(RoutineContext& routine, Arguments) {
  auto& variables = routine.connection.state().variables;
  variables["NLS_LANGUAGE"] = std::string("BRAZILIAN PORTUGUESE");
  variables["NLS_TERRITORY"] = std::string("BRAZIL");
  variables["NLS_DATE_FORMAT"] = std::string("DD/MM/YYYY");
  variables["NLS_NUMERIC_CHARACTERS"] = std::string(",.");
}

// ZEPRA.PKG_ZEPRA.SET_EMPRESA: a whole company code from 0 (none) to the
// largest the company tables hold, or null.
void setCompany(RoutineContext& routine, Arguments arguments) {
  constexpr double largestCompany = 99'999'999;  // codigo_empresa NUMBER(8)
  const auto company = numberArgument(arguments[0]);
  Value stored = Null{};
  if (company) {
    if (!(*company >= 0 && *company <= largestCompany) || std::trunc(*company) != *company) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%.15g", *company);
      throw oracompat::Error::numbered(20001, std::string("Código de empresa inválido: ") + shown);
    }
    stored = static_cast<std::int64_t>(*company);
  }
  routine.connection.state().variables[companyVariable] = stored;
}

// ZEPRA.PKG_ZEPRA.GET_EMPRESA: the stored company; null before any.
Value company(RoutineContext& routine, Arguments) {
  auto& variables = routine.connection.state().variables;
  const auto found = variables.find(companyVariable);
  return found == variables.end() ? Value(Null{}) : found->second;
}

void registerSessionRoutines(oracompat::Connection& connection) {
  connection.addProcedure("ZEPRA.SET_NLS_PARAMETERS", {0, 0, setLanguageParameters});
  connection.addProcedure("ZEPRA.PKG_ZEPRA.SET_EMPRESA", {1, 1, setCompany});
  connection.addFunction("ZEPRA.PKG_ZEPRA.GET_EMPRESA", {0, 0, false, company});
  const int result = sqlite3_create_function_v2(connection.handle(), "suitedb_session_user", 0,
                                                SQLITE_UTF8 | SQLITE_INNOCUOUS, &connection, sessionUser, nullptr,
                                                nullptr, nullptr);
  if (result != SQLITE_OK) {
    throw oracompat::Error(0, std::string("registering the session user: ") + sqlite3_errstr(result));
  }
}

// Scalar functions answer null when a required argument is null. They only
// read the database: a statement that calls one with the same arguments row
// after row (the worksheet: once per billing day of a product) runs it once
// (answersFromSnapshot, the last member), and those that read stock and
// purchases keep what they read in the statement's snapshot.
void registerScalarRoutines(oracompat::Connection& connection, const Queries& queries) {
  connection.addFunction(
      "ZEPRA.PERMISSAO_EMPRESA", {1, 1, false, [queries](RoutineContext& routine, Arguments values) {
        const auto code = codeArgument(values[0]);
        if (!code) return Value(Null{});
        return Value(std::int64_t{queries->companyPermitted(routine.connection.state().user, *code) ? 1 : 0});
      }, true});
  connection.addFunction("ZEPRA_MAT.CUSTO_MEDIO", {3, 3, false, [queries](RoutineContext& routine, Arguments values) {
                           if (anyNull(values)) return Value(Null{});
                           return Value(queries->averageCost(routine.snapshot, *codeArgument(values[0]),
                                                             *numberArgument(values[1]), *codeArgument(values[2])));
                         }, true});
  connection.addFunction("ZEPRA_MAT.VALOR_ULTIMA_COMPRA",
                         {2, 2, false, [queries](RoutineContext& routine, Arguments values) {
                           if (anyNull(values)) return Value(Null{});
                           return Value(queries->lastEntryValue(routine.snapshot, *codeArgument(values[0]),
                                                                *numberArgument(values[1])));
                         }, true});
  // The request to leave out and the whole-quantity switch read null as 0.
  connection.addFunction(
      "ZEPRA_MAT.PKG_SOLICITACAO_COMPRA.QUANTIDADE_SOLICITACAO",
      {6, 6, false, [queries](RoutineContext& routine, Arguments values) {
         if (anyNull(values.first(4))) return Value(Null{});
         return Value(queries->requestedQuantity(routine.snapshot, *codeArgument(values[0]), *codeArgument(values[1]),
                                                 *codeArgument(values[2]), *numberArgument(values[3]),
                                                 codeArgument(values[4]).value_or(0),
                                                 codeArgument(values[5]).value_or(0) == 1));
       }, true});
  connection.addFunction("ZEPRA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE",
                         {2, 2, false, [queries](RoutineContext& routine, Arguments values) {
                           if (anyNull(values)) return Value(Null{});
                           return Value(queries->pendingQuantity(routine.snapshot, *codeArgument(values[0]),
                                                                 *codeArgument(values[1])));
                         }, true});
}

// Table functions give no row when a required argument is null.
void registerTableRoutines(oracompat::Connection& connection, const Queries& queries) {
  connection.addTableFunction(
      "ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL",
      {{"PESO", "QUANTIDADE"}, 4, [queries](RoutineContext& routine, Arguments values, Rows& rows) {
         if (anyNull(values.first(3))) return;
         const auto balance = queries->currentStock(routine.snapshot, *codeArgument(values[0]),
                                                    *codeArgument(values[1]), *codeArgument(values[2]));
         if (balance) rows.push_back({balance->weight, balance->quantity});
       }});
  connection.addTableFunction(
      "ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_COMERCIAL_DISPONIVEL",
      {{"SEQUENCIAL_PRODUTO", "CODIGO_EMPRESA", "PESO_DISPONIVEL", "QUANTIDADE_DISPONIVEL", "PESO_TRANSITO",
        "QUANTIDADE_TRANSITO"},
       4,
       [queries](RoutineContext& routine, Arguments values, Rows& rows) {
         if (anyNull(values.first(2))) return;
         for (const AvailableStock& stock :
              queries->availableStock(routine.snapshot, *codeArgument(values[0]), *codeArgument(values[1]))) {
           rows.push_back({stock.productKey, stock.company, stock.availableWeight, stock.availableQuantity,
                           stock.transitWeight, stock.transitQuantity});
         }
       }});
  // Arguments: first day, last day, kind (1, 2 or 3; ORA-20001 otherwise),
  // user (kept for the suite's signature: every user sees the same account),
  // material (0: all), warehouse.
  connection.addTableFunction(
      "ZEPRA_MAT.PPL_CONTA_CORRENTE_ESTOQUE.FNC_CONTA_CORRENTE_ESTOQUE",
      {{"CODIGO_MATERIAL", "QUANTIDADE_ENTRADA", "PESO_ENTRADA", "QUANTIDADE_SAIDA", "PESO_SAIDA"},
       6,
       [queries](RoutineContext&, Arguments values, Rows& rows) {
         if (anyNull(values.first(2)) || oracompat::isNull(values[5])) return;
         const std::int64_t kind = codeArgument(values[2]).value_or(1);
         if (kind < 1 || kind > 3) {
           throw oracompat::Error::numbered(20001, "Tipo de movimento inválido: " + std::to_string(kind));
         }
         const auto lines =
             queries->stockAccount(*numberArgument(values[0]), *numberArgument(values[1]),
                                   static_cast<StockAccountKind>(kind), codeArgument(values[4]).value_or(0),
                                   *codeArgument(values[5]));
         for (const StockAccountLine& line : lines) {
           rows.push_back({line.material, line.quantityIn, line.weightIn, line.quantityOut, line.weightOut});
         }
       }});
}

void requireDevelopmentDatabase(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'suitedb__database_user'", -1, &statement,
                         nullptr) == SQLITE_OK) {
    found = sqlite3_step(statement) == SQLITE_ROW;
  }
  sqlite3_finalize(statement);
  if (!found) {
    throw oracompat::Error(0, "the database is no development suite database (it has no database users);"
                              " create one with: suitedb create FILE");
  }
}

}  // namespace

void registerRoutines(oracompat::Connection& connection) {
  auto queries = std::make_shared<RoutineQueries>(connection.handle());
  registerSessionRoutines(connection);
  registerScalarRoutines(connection, queries);
  registerTableRoutines(connection, queries);
  for (const SchemaObject& object : schemaObjects()) {
    connection.addSynonym(object.name, object.schema, object.name);
  }
  // The accounts' password hashes and the generation notes are the
  // database's own: no statement may read or change them.
  connection.hideInternalTables("suitedb__");
  connection.setRoleCheck([](oracompat::Connection& checked, const std::string& role, const std::string& password) {
    checkRolePassword(checked.handle(), role, password);
  });
  sqlite3_trace_v2(connection.handle(), SQLITE_TRACE_CLOSE, releaseOnClose, queries.get());
}

void prepareConnection(oracompat::Connection& connection, const std::string& user, const std::string& password) {
  requireDevelopmentDatabase(connection.handle());
  checkLogon(connection.handle(), user, password);
  connection.state().user = normalisedAccountName(user);
  registerRoutines(connection);
}

}  // namespace suitedb
