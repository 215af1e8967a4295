// The development suite database: a SQLite file that stands in for the suite's
// Oracle database in the demo, the tests and the benchmarks.
//
// API summary
// - createDevelopmentDatabase(path, options): writes a new database file with
//   the schema, deterministic demo data (demo_data.h), one database user, the
//   password of the role ZEPRA_USER and the sequences. Refuses an existing file.
// - writeDevelopmentData(db, options): the same on an open SQLite handle,
//   without the sequences (those need the dialect layer); for fixtures.
// - prepareConnection(connection, user, password): what a logon does on a
//   connection opened with oracompat::Connection::open: checks the database
//   user and password (ORA-01017 "ORA-01017: invalid username/password; logon
//   denied" otherwise), sets state().user (what USER returns, upper case) and
//   registers every stored routine, table function, synonym and the role check
//   (SET ROLE ZEPRA_USER IDENTIFIED BY ...: ORA-01979 for a wrong password).
//   Call it once per connection, before any statement.
// - registerRoutines(connection): the registration part of prepareConnection
//   alone, for tests that set state().user themselves.
//
// Routines registered (their meaning: routine_queries.h):
//   ZEPRA.SET_NLS_PARAMETERS, ZEPRA.PKG_ZEPRA.SET_EMPRESA(empresa) and
//   ZEPRA.PKG_ZEPRA.GET_EMPRESA (the session's company, per connection),
//   ZEPRA.PERMISSAO_EMPRESA(empresa), ZEPRA_MAT.CUSTO_MEDIO,
//   ZEPRA_MAT.VALOR_ULTIMA_COMPRA, ZEPRA_MAT.PKG_SOLICITACAO_COMPRA.
//   QUANTIDADE_SOLICITACAO, ZEPRA_MAT.PKG_ORDEM_COMPRA.QUANTIDADE_PENDENTE, the
//   table functions ZEPRA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL and
//   PPL_SALDO_COMERCIAL_DISPONIVEL and ZEPRA_MAT.PPL_CONTA_CORRENTE_ESTOQUE.
//   FNC_CONTA_CORRENTE_ESTOQUE; the view ZEPRA.EMPRESAS_PERMITIDAS (companies of
//   the connected user) and ZEPRA_VEN.V_RELACAO_FATURAMENTO (billing lines,
//   returns negative); a public synonym for every table and view.
#pragma once

#include <cstdint>
#include <string>

#include "suitedb/demo_data.h"

struct sqlite3;

namespace oracompat {
class Connection;
}

namespace suitedb {

inline constexpr const char* defaultUser = "DEMO";
inline constexpr const char* defaultPassword = "demo";
// For the development database only; an installation sets its own.
inline constexpr const char* defaultRolePassword = "DESENVOLVIMENTO2024ZEPRAUSER1";
inline constexpr const char* applicationRole = "ZEPRA_USER";

struct CreateOptions {
  int products = 2000;
  std::uint64_t seed = 1;
  int today = 0;  // day number the data is relative to; 0: the local today
  std::string user = defaultUser;
  std::string password = defaultPassword;
  std::string rolePassword = defaultRolePassword;
};

// Throws oracompat::Error (the file exists, SQLite failures) or
// std::invalid_argument (bad options: fewer than 20 products, an empty user or
// password, a role password that is not letters and digits only); a partly
// written file is removed.
DemoSummary createDevelopmentDatabase(const std::string& path, const CreateOptions& options);
DemoSummary writeDevelopmentData(sqlite3* db, const CreateOptions& options);

void prepareConnection(oracompat::Connection& connection, const std::string& user, const std::string& password);
void registerRoutines(oracompat::Connection& connection);

}  // namespace suitedb
