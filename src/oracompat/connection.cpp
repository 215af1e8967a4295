// Connection: opening the database file, the registries the development
// database fills, sequences and explicit transactions.
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "oracompat/connection.h"
#include "base/server_name_text.h"
#include "oracompat/connection_impl.h"
#include "oracompat/file_errors.h"
#include "oracompat/generator.h"
#include "oracompat/statement_impl.h"
#include "oracompat/stored_names.h"
#include "oracompat/translator.h"

namespace oracompat {

Connection::Impl::~Impl() {
  cache.clear();
  if (nextValueStatement != nullptr) sqlite3_finalize(nextValueStatement);
  for (auto& [text, statement] : controlStatements) sqlite3_finalize(statement);
  if (db != nullptr) sqlite3_close_v2(db);
}

// The dialect's own statements (savepoints around every block, BEGIN,
// COMMIT) run several times per block: each is compiled once per connection.
void Connection::Impl::execute(const char* sql) {
  sqlite3_stmt*& statement = controlStatements[sql];
  if (statement == nullptr &&
      sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    statement = nullptr;
    throw failure(sqlite3_extended_errcode(db));
  }
  int result = SQLITE_ROW;
  while (result == SQLITE_ROW) result = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (result != SQLITE_DONE) throw failure(sqlite3_extended_errcode(db));
}

void Connection::Impl::forgetTranslations() {
  cache.clear();
  tableColumnsCache.clear();
}

const RoutineEntry* ConnectionCatalog::findRoutine(const std::string& qualifiedName) const {
  const auto found = m_impl.routines.find(qualifiedName);
  return found == m_impl.routines.end() ? nullptr : &found->second;
}

std::optional<std::string> ConnectionCatalog::synonymTarget(const std::string& name) const {
  const auto found = m_impl.synonyms.find(name);
  if (found == m_impl.synonyms.end()) return std::nullopt;
  return found->second;
}

namespace {

// About how many rows a table holds, in a logarithmic time: its largest rowid
// (rows are seldom deleted here), at least 1; 1 for a view or a table without
// rowid.
std::int64_t rowEstimate(sqlite3* db, const std::string& storedName) {
  sqlite3_stmt* statement = nullptr;
  const std::string sql = "SELECT max(rowid) FROM " + quoteIdentifier(storedName);
  std::int64_t rows = 1;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    rows = std::max<std::int64_t>(1, sqlite3_column_int64(statement, 0));
  }
  sqlite3_finalize(statement);
  return rows;
}

}  // namespace

std::optional<std::vector<CatalogColumn>> ConnectionCatalog::tableColumns(const std::string& storedName) const {
  const auto cached = m_impl.tableColumnsCache.find(storedName);
  if (cached != m_impl.tableColumnsCache.end()) return cached->second;
  sqlite3_stmt* statement = nullptr;
  // Unique: the only column of the primary key (a rowid alias has no index)
  // or of a unique index without a WHERE clause.
  static constexpr const char* kColumns =
      "SELECT c.name, c.type, c.\"notnull\","
      "       (c.pk = 1 AND (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1)"
      "       OR EXISTS (SELECT 1 FROM pragma_index_list(?1) x"
      "                   WHERE x.\"unique\" AND NOT x.partial"
      "                     AND (SELECT count(*) FROM pragma_index_info(x.name)) = 1"
      "                     AND (SELECT name FROM pragma_index_info(x.name)) = c.name)"
      "  FROM pragma_table_info(?1) c";
  if (sqlite3_prepare_v2(m_impl.db, kColumns, -1, &statement, nullptr) != SQLITE_OK) {
    throw m_impl.failure(sqlite3_extended_errcode(m_impl.db));
  }
  sqlite3_bind_text(statement, 1, storedName.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<CatalogColumn> columns;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    columns.push_back(CatalogColumn{upperCase(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))),
                                    upperCase(type == nullptr ? "" : type), sqlite3_column_int(statement, 2) != 0,
                                    sqlite3_column_int(statement, 3)});
  }
  sqlite3_finalize(statement);
  if (columns.empty()) return std::nullopt;
  std::int64_t rows = 0;
  for (CatalogColumn& column : columns) {
    if (column.distinctValues == 0) continue;
    if (rows == 0) rows = rowEstimate(m_impl.db, storedName);
    column.distinctValues = rows;
  }
  m_impl.tableColumnsCache.emplace(storedName, columns);
  return columns;
}

bool ConnectionCatalog::isInternalTable(const std::string& storedName) const {
  const std::string name = lowerCase(storedName);
  for (const std::string& prefix : m_impl.internalTablePrefixes) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

Connection::Connection(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

Connection::~Connection() = default;

namespace {

// SQLite counts its memory under a process-wide mutex on every allocation
// unless told otherwise; nothing here reads the count, and a worksheet load
// makes millions of small allocations. SQLite takes the setting only before
// it starts (later it answers SQLITE_MISUSE and changes nothing), so the
// first connection of the process makes it.
void stopMemoryStatistics() {
  static const int once = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  static_cast<void>(once);
}

// The handle alone, configured but with nothing written to the file yet.
std::unique_ptr<Connection::Impl> openHandle(Connection& owner, const std::string& path, int flags) {
  stopMemoryStatistics();
  auto impl = std::make_unique<Connection::Impl>(owner);
  // A connection serves one thread at a time, so SQLite need not lock it on
  // every call: a worksheet load makes millions of them (each routine's own
  // statements, each column and argument read).
  const int result = sqlite3_open_v2(path.c_str(), &impl->db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    const int code = impl->db != nullptr ? sqlite3_extended_errcode(impl->db) : result;
    if (auto fileError = databaseFileError(code, path)) throw *fileError;
    const std::string message = impl->db != nullptr ? sqlite3_errmsg(impl->db) : sqlite3_errstr(result);
    throw Error(0, "cannot open database " + base::serverNameForMessage(path) + ": " + message);
  }
  sqlite3_extended_result_codes(impl->db, 1);
  // Oracle refuses an unknown identifier (ORA-00904); SQLite would read an
  // unresolved double-quoted one as a string, so a misspelt column would
  // quietly become a constant.
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(impl->db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  sqlite3_busy_timeout(impl->db, 5000);
  // Up to 64 MB of pages: the worksheet statement reads most of a large
  // database's pages more than once, and the default 2 MB read them again
  // from the file each time.
  impl->execute("PRAGMA cache_size=-65536");
  registerRuntimeFunctions(*impl);
  return impl;
}

// The first writes: the journal mode and the sequence table.
void prepareForWriting(Connection::Impl& impl) {
  // WAL with NORMAL sync: nothing lost on an application crash, fast small
  // commits (every block commits on its own). A power loss may cost the last
  // commits; PRECIFICACAO_DB_SYNCHRONOUS=FULL syncs every commit instead.
  impl.execute("PRAGMA journal_mode=WAL");
  const char* synchronous = std::getenv("PRECIFICACAO_DB_SYNCHRONOUS");
  const bool full = synchronous != nullptr && std::string_view(synchronous) == "FULL";
  impl.execute(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  ensureSequenceTable(impl);
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const std::string& path) {
  std::unique_ptr<Connection> connection(new Connection(nullptr));
  connection->m_impl = openHandle(*connection, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  prepareForWriting(*connection->m_impl);
  return connection;
}

std::unique_ptr<Connection> Connection::openExisting(const std::string& path,
                                                     const std::function<void(Connection&)>& logon) {
  std::unique_ptr<Connection> connection(new Connection(nullptr));
  connection->m_impl = openHandle(*connection, path, SQLITE_OPEN_READWRITE);
  if (logon) logon(*connection);
  prepareForWriting(*connection->m_impl);
  return connection;
}

sqlite3* Connection::handle() const { return m_impl->db; }

SessionState& Connection::state() { return m_impl->state; }

void Connection::addFunction(const std::string& qualifiedName, ScalarFunction function) {
  const std::string name = routineKey(qualifiedName);
  RoutineEntry entry;
  entry.kind = RoutineEntry::Kind::Function;
  entry.sqliteName = storedRoutineName(name);
  entry.minArguments = function.minArguments;
  entry.maxArguments = function.maxArguments;
  registerScalarFunction(*m_impl, entry.sqliteName, std::move(function));
  m_impl->routines[name] = std::move(entry);
  m_impl->forgetTranslations();
}

void Connection::addProcedure(const std::string& qualifiedName, Procedure procedure) {
  const std::string name = routineKey(qualifiedName);
  RoutineEntry entry;
  entry.kind = RoutineEntry::Kind::Procedure;
  entry.sqliteName = storedRoutineName(name);
  entry.minArguments = procedure.minArguments;
  entry.maxArguments = procedure.maxArguments;
  registerProcedure(*m_impl, entry.sqliteName, std::move(procedure));
  m_impl->routines[name] = std::move(entry);
  m_impl->forgetTranslations();
}

void Connection::addTableFunction(const std::string& qualifiedName, TableFunction function) {
  const std::string name = routineKey(qualifiedName);
  RoutineEntry entry;
  entry.kind = RoutineEntry::Kind::TableFunction;
  entry.sqliteName = storedRoutineName(name);
  entry.minArguments = function.argumentCount;
  entry.maxArguments = function.argumentCount;
  for (const std::string& column : function.columns) entry.columns.push_back(upperCase(column));
  registerTableFunction(*m_impl, entry.sqliteName, std::move(function));
  m_impl->routines[name] = std::move(entry);
  m_impl->forgetTranslations();
}

void Connection::addSynonym(const std::string& name, const std::string& schema, const std::string& target) {
  m_impl->synonyms[upperCase(name)] = mappedName(schema, target);
  m_impl->forgetTranslations();
}

void Connection::hideInternalTables(const std::string& storedNamePrefix) {
  m_impl->internalTablePrefixes.push_back(lowerCase(storedNamePrefix));
  m_impl->forgetTranslations();
}

void Connection::setRoleCheck(RoleCheck check) { m_impl->roleCheck = std::move(check); }

void Connection::setClock(std::shared_ptr<const base::Clock> clock) { m_impl->clock = std::move(clock); }

void Connection::createSequence(const std::string& qualifiedName, std::int64_t firstValue) {
  createStoredSequence(*m_impl, storedSequenceName(qualifiedName), firstValue);
}

std::unique_ptr<Statement> Connection::prepare(std::string_view oracleText) {
  return prepareStatement(*m_impl, oracleText);
}

void Connection::begin() {
  if (m_impl->explicitTransaction) throw Error(0, "a transaction is already active");
  m_impl->execute("BEGIN IMMEDIATE");
  m_impl->explicitTransaction = true;
}

void Connection::commit() {
  if (sqlite3_get_autocommit(m_impl->db) == 0) m_impl->execute("COMMIT");
  m_impl->explicitTransaction = false;
}

void Connection::rollback() {
  if (sqlite3_get_autocommit(m_impl->db) == 0) m_impl->execute("ROLLBACK");
  m_impl->explicitTransaction = false;
}

bool Connection::inTransaction() const { return m_impl->explicitTransaction; }

}  // namespace oracompat
