// The private state of a Connection, shared by the files that implement it
// (connection, statements, runtime functions, routine registry).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "oracompat/catalog.h"
#include "oracompat/connection.h"
#include "oracompat/translation.h"
#include "oracompat/translation_cache.h"

namespace oracompat {

// Prepared SQLite statements of one cached text, reused by later Statements
// of the same text (statement_impl.cpp).
struct PreparedPlan;
struct PreparedPlanDeleter {
  void operator()(PreparedPlan* plan) const;
};
using PreparedPlanPointer = std::unique_ptr<PreparedPlan, PreparedPlanDeleter>;

struct CachedTranslation {
  std::shared_ptr<const Translation> translation;
  std::string oracleText;  // for injected faults; empty for SET ROLE
  std::vector<PreparedPlanPointer> idle;  // prepared and not in use
};

class ConnectionCatalog final : public Catalog {
 public:
  explicit ConnectionCatalog(Connection::Impl& impl) : m_impl(impl) {}
  const RoutineEntry* findRoutine(const std::string& qualifiedName) const override;
  std::optional<std::string> synonymTarget(const std::string& name) const override;
  std::optional<std::vector<CatalogColumn>> tableColumns(const std::string& storedName) const override;
  bool isInternalTable(const std::string& storedName) const override;

 private:
  Connection::Impl& m_impl;
};

// A fault a test asked for (Connection::injectFault).
struct InjectedFault {
  std::string textContains;  // upper case
  int remaining = 0;         // executions of matching texts until it fires
  Error error;
};

struct Connection::Impl {
  explicit Impl(Connection& owner) : connection(owner), catalog(*this) {}
  ~Impl();

  Connection& connection;
  sqlite3* db = nullptr;
  SessionState state;
  ConnectionCatalog catalog;
  std::unordered_map<std::string, RoutineEntry> routines;  // by upper qualified name
  std::unordered_map<std::string, std::string> synonyms;   // upper name -> stored name
  // Stored names that statements may not use start with one of these: the
  // sequences' next values and SQLite's own tables, and what
  // hideInternalTables added.
  std::vector<std::string> internalTablePrefixes{"oracompat_", "sqlite_"};
  RoleCheck roleCheck;
  std::shared_ptr<const base::Clock> clock;  // null: base::localClock()
  double statementTime = 0.0;  // SYSDATE of the statement being run
  // Numbers each execution of a statement and each step of a block; the one
  // running now, which the snapshot's answers belong to.
  std::uint64_t executionCount = 0;
  std::uint64_t currentExecution = 0;
  StatementSnapshot snapshot{db, currentExecution};
  // The last result of each correlated scalar subquery, by the subquery's
  // number in its statement; an entry of another snapshot generation is
  // stale.
  struct KeptSubquery {
    std::uint64_t generation = 0;
    std::vector<Value> columns;  // what the result was worked out for
    Value result;
    std::vector<Value> asked;    // what is being worked out now
  };
  std::vector<KeptSubquery> keptSubqueries;
  bool explicitTransaction = false;
  // The error a routine threw inside SQLite, rethrown as it was once SQLite
  // reports the failure.
  std::optional<Error> pendingError;
  TranslationCache cache;
  mutable std::unordered_map<std::string, std::vector<CatalogColumn>> tableColumnsCache;
  sqlite3_stmt* nextValueStatement = nullptr;  // prepared on first NEXTVAL
  std::vector<InjectedFault> injectedFaults;
  // Compiled statements of execute(), by text.
  std::unordered_map<std::string, sqlite3_stmt*> controlStatements;

  // Runs SQL without results; throws Error with the database's message.
  void execute(const char* sql);
  // The Error for a failed SQLite call: a routine's own error when one is
  // pending, else the database's message with the Oracle code that fits.
  Error failure(int resultCode);
  void forgetTranslations();
};

// Routine registration with SQLite (routines.cpp, table_functions.cpp).
// Throws the injected fault whose turn has come for this text (fault_injection.cpp).
void checkInjectedFaults(Connection::Impl& impl, std::string_view oracleText);

void registerScalarFunction(Connection::Impl& impl, const std::string& sqliteName, ScalarFunction function);
void registerProcedure(Connection::Impl& impl, const std::string& sqliteName, Procedure procedure);
void registerTableFunction(Connection::Impl& impl, const std::string& sqliteName, TableFunction function);

// Sequences (sequences.cpp), by stored name (storedSequenceName).
void createStoredSequence(Connection::Impl& impl, const std::string& storedName, std::int64_t firstValue);
// Consumes and returns the next value; ORA-02289 when there is no such sequence.
std::int64_t nextSequenceValue(Connection::Impl& impl, const std::string& storedName);

// Installs the runtime functions the generated SQL calls (oracompat_*).
void registerRuntimeFunctions(Connection::Impl& impl);
// Creates the sequence table when missing.
void ensureSequenceTable(Connection::Impl& impl);

Value readValue(sqlite3_value* value);
std::vector<Value> readValues(int count, sqlite3_value** values);
// Whether readValue would give values, in order, for these SQLite values;
// answered without copying them (a routine's argument check per row).
bool sameValues(int count, sqlite3_value** arguments, const std::vector<Value>& values);
void resultValue(sqlite3_context* context, const Value& value);
void bindValue(sqlite3_stmt* statement, int index, const Value& value);

}  // namespace oracompat
