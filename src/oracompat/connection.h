// One session of the Oracle dialect on an embedded SQLite database file.
//
// A Connection owns one sqlite3 handle. Statement texts are Oracle SQL or
// anonymous PL/SQL blocks exactly as the module sends them to Oracle; each
// distinct text is translated once (and its SQLite statements prepared once)
// and reused from a cache.
//
// All Oracle schemas live in the one database file: a table, view or sequence
// SCHEMA.NAME is stored under mappedName("SCHEMA", "NAME"). Unqualified names
// are resolved through synonyms (addSynonym), then taken as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/clock.h"
#include "oracompat/error.h"
#include "oracompat/statement_snapshot.h"
#include "oracompat/value.h"

struct sqlite3;

namespace oracompat {

class Connection;
class Statement;

// The stored name of SCHEMA.NAME: lower case, schema and name joined by "__"
// ("ZEPRA_VEN", "TABELA_PRECO" -> "zepra_ven__tabela_preco").
std::string mappedName(std::string_view schema, std::string_view name);

// What a stored routine implemented in C++ sees of its caller.
struct RoutineContext {
  Connection& connection;
  // Where a routine that reads the database keeps what it read, so that
  // every call of one statement gets the same answers.
  StatementSnapshot& snapshot;
};

// A scalar function: SCHEMA.F(args), SCHEMA.PKG.F(args), or bare SCHEMA.PKG.F
// when it takes no argument.
struct ScalarFunction {
  int minArguments = 0;
  int maxArguments = 0;
  bool deterministic = false;  // true only for pure functions
  std::function<Value(RoutineContext&, std::span<const Value>)> body;
  // True for a function that only reads the database: a call with the
  // arguments of its previous call gets that call's answer, without running
  // the body, while the statement snapshot holds. The worksheet calls the
  // cost and purchase routines once per billing day of a product.
  bool answersFromSnapshot = false;
};

// A procedure called from a PL/SQL block: BEGIN SCHEMA.PKG.P(args); END;
struct Procedure {
  int minArguments = 0;
  int maxArguments = 0;
  std::function<void(RoutineContext&, std::span<const Value>)> body;
};

// A pipelined table function used as TABLE(SCHEMA.PKG.F(args)) in FROM.
struct TableFunction {
  std::vector<std::string> columns;  // result columns, in order, as named in statements
  int argumentCount = 0;
  // Appends the result rows (each with columns.size() values) to rows.
  std::function<void(RoutineContext&, std::span<const Value>, std::vector<std::vector<Value>>& rows)> body;
};

// Per-connection state that routines and the dialect read: the connected user
// (what USER returns) and free variables of stored packages (the session's
// company, for instance).
struct SessionState {
  std::string user;
  std::unordered_map<std::string, Value> variables;
};

// Checks SET ROLE name IDENTIFIED BY password; throws Error (ORA-01979 for a
// wrong password, ORA-01919 for an unknown role) to refuse.
using RoleCheck = std::function<void(Connection&, const std::string& role, const std::string& password)>;

class Connection {
 public:
  // Opens (creating when missing) the database file. Throws Error on failure.
  static std::unique_ptr<Connection> open(const std::string& path);
  // Opens a database file that must exist, for a logon: nothing is written to
  // the file until logon (which may only read: check that the file is the
  // expected database and the credentials) has returned, so a wrong file or a
  // refused logon leaves the file as it was. Throws Error on failure.
  static std::unique_ptr<Connection> openExisting(const std::string& path,
                                                  const std::function<void(Connection&)>& logon);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const;
  SessionState& state();

  // Registration of the routines the development database supplies. Names are
  // qualified as statements write them ("ZEPRA.PKG_ZEPRA.SET_EMPRESA"), any
  // letter case.
  void addFunction(const std::string& qualifiedName, ScalarFunction function);
  void addProcedure(const std::string& qualifiedName, Procedure procedure);
  void addTableFunction(const std::string& qualifiedName, TableFunction function);
  void addSynonym(const std::string& name, const std::string& schema, const std::string& target);
  void setRoleCheck(RoleCheck check);
  // Statements naming a stored table whose name starts with the prefix fail
  // with ORA-00942, as for a table the user cannot see (the database's own
  // accounts, for instance). The dialect's own tables are always hidden.
  void hideInternalTables(const std::string& storedNamePrefix);

  // What SYSDATE reads (a day number, local time); null, the default, reads
  // base::localClock(). One reading is taken per statement or block execution.
  void setClock(std::shared_ptr<const base::Clock> clock);

  // Creates a persistent sequence SCHEMA.NAME (kept in the database file;
  // NEXTVAL survives reconnection). No effect when it exists.
  void createSequence(const std::string& qualifiedName, std::int64_t firstValue = 1);

  // Translates (cached) and prepares an Oracle statement or block. Throws Error
  // naming the construct and its position when the text is not understood.
  std::unique_ptr<Statement> prepare(std::string_view oracleText);

  // Test seam: the occurrence-th execution (counted from 1) of a statement or
  // block whose text contains textContains (letter case ignored) fails with
  // error before anything of it runs. Each fault fires once.
  void injectFault(std::string textContains, int occurrence, Error error);
  void clearInjectedFaults();

  // Explicit transactions. Outside of one, every statement commits on its own.
  void begin();
  void commit();
  void rollback();
  bool inTransaction() const;

  struct Impl;

 private:
  explicit Connection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

// A Statement belongs to the Connection that prepared it and must be
// destroyed before it.
class Statement {
 public:
  virtual ~Statement() = default;

  // Parameter names in upper case, in order of first appearance (":1" is "1").
  virtual const std::vector<std::string>& parameterNames() const = 0;
  // Binds by name, letter case ignored; a name used several times takes one
  // value. Throws Error for a name the statement does not have.
  virtual void bind(std::string_view name, const Value& value) = 0;
  // Binds a date-time (days since 1899-12-30). Dates are plain reals here; a
  // driver whose database has a date type sends them as dates.
  virtual void bindDateTime(std::string_view name, double dayNumber) { bind(name, Value(dayNumber)); }

  // True for a SELECT (rows to read); false for DML, blocks, SET ROLE, COMMIT.
  virtual bool returnsRows() const = 0;

  // Runs the statement from the start with the current binds. For a query the
  // first row (if any) is then current.
  virtual void execute() = 0;
  // Query only: true while a row is current; next() moves on.
  virtual bool hasRow() const = 0;
  virtual void next() = 0;
  virtual int columnCount() const = 0;
  // Column name as the statement gives it: unquoted aliases upper case,
  // quoted aliases as written.
  virtual const std::string& columnName(int index) const = 0;
  // Declared type of the column's source ("NUMBER(14,4)", "DATE", ...), empty
  // when the engine does not know one (expressions). Date expressions
  // (SYSDATE, TRUNC(date), date + days) report "DATE".
  virtual std::string columnDeclaredType(int index) const = 0;
  virtual Value column(int index) const = 0;
  // Rows changed by the last DML statement.
  virtual std::int64_t changes() const = 0;
};

}  // namespace oracompat
