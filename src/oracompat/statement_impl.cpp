// Running translated statements: binding by name, stepping through rows,
// and the transaction rules of anonymous blocks.
#include "oracompat/statement_impl.h"

#include <sqlite3.h>

#include <span>
#include <unordered_map>

#include "oracompat/connection_impl.h"
#include "oracompat/stored_names.h"
#include "oracompat/translator.h"

namespace oracompat {


// One prepared SQLite statement and, for each parameter of the translation,
// its SQLite index (0 when this statement does not use it).
struct PreparedSql {
  sqlite3_stmt* statement = nullptr;
  std::vector<int> parameterIndexes;
};

struct PreparedPlan {
  PreparedSql main;                                          // Query, Dml
  std::unordered_map<const BlockStep*, PreparedSql> steps;  // Block

  ~PreparedPlan() {
    sqlite3_finalize(main.statement);
    for (auto& entry : steps) sqlite3_finalize(entry.second.statement);
  }
};

void PreparedPlanDeleter::operator()(PreparedPlan* plan) const { delete plan; }

namespace {

// SYSDATE is one reading per statement, also while a routine it calls runs
// statements of its own, and so is the number of the execution: each
// statement puts its own in place while it steps and gives back the ones it
// found.
class StatementTimeScope {
 public:
  StatementTimeScope(Connection::Impl& impl, double time, std::uint64_t execution)
      : m_impl(impl), m_savedTime(impl.statementTime), m_savedExecution(impl.currentExecution) {
    impl.statementTime = time;
    impl.currentExecution = execution;
  }
  ~StatementTimeScope() {
    m_impl.statementTime = m_savedTime;
    m_impl.currentExecution = m_savedExecution;
  }
  StatementTimeScope(const StatementTimeScope&) = delete;
  StatementTimeScope& operator=(const StatementTimeScope&) = delete;

 private:
  Connection::Impl& m_impl;
  double m_savedTime;
  std::uint64_t m_savedExecution;
};

// Values of loop record fields, by SQLite parameter name (":name").
using LoopValues = std::vector<std::pair<std::string, Value>>;

class StatementImpl final : public Statement {
 public:
  StatementImpl(Connection::Impl& impl, std::shared_ptr<CachedTranslation> cached, PreparedPlanPointer plan)
      : m_impl(impl),
        m_cached(std::move(cached)),
        m_translation(*m_cached->translation),
        m_plan(std::move(plan)),
        m_values(m_translation.parameterNames.size()),
        m_bound(m_translation.parameterNames.size(), false) {}

  ~StatementImpl() override {
    if (m_plan->main.statement != nullptr) {
      sqlite3_reset(m_plan->main.statement);
      sqlite3_clear_bindings(m_plan->main.statement);
    }
    m_cached->idle.push_back(std::move(m_plan));
  }

  const std::vector<std::string>& parameterNames() const override { return m_translation.parameterNames; }

  void bind(std::string_view name, const Value& value) override {
    const auto& names = m_translation.parameterNames;
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (sameName(names[index], name)) {
        m_values[index] = value;
        m_bound[index] = true;
        return;
      }
    }
    throw Error::numbered(1036, "illegal variable name/number (" + std::string(name) + ")");
  }

  bool returnsRows() const override { return m_translation.kind == Translation::Kind::Query; }

  void execute() override {
    for (std::size_t index = 0; index < m_bound.size(); ++index) {
      if (!m_bound[index]) {
        throw Error::numbered(1008, "not all variables bound (" + m_translation.parameterNames[index] + ")");
      }
    }
    if (!m_impl.injectedFaults.empty()) checkInjectedFaults(m_impl, m_cached->oracleText);
    m_hasRow = false;
    m_changes = 0;
    m_impl.pendingError.reset();
    if (m_translation.usesSysdate || m_translation.kind == Translation::Kind::Block) {
      m_time = (m_impl.clock ? m_impl.clock : base::localClock())->now();
    }
    m_execution = ++m_impl.executionCount;
    const StatementTimeScope timeScope(m_impl, m_time, m_execution);
    switch (m_translation.kind) {
      case Translation::Kind::Query:
        runQuery();
        break;
      case Translation::Kind::Dml:
        runDml();
        break;
      case Translation::Kind::Block:
        runBlock();
        break;
      case Translation::Kind::SetRole:
        setRole();
        break;
      case Translation::Kind::Commit:
        commitAll();
        break;
      case Translation::Kind::Rollback:
        rollbackAll();
        break;
    }
  }

  bool hasRow() const override { return m_hasRow; }

  void next() override {
    if (!m_hasRow) return;
    const StatementTimeScope timeScope(m_impl, m_time, m_execution);
    step(m_plan->main.statement);
  }

  int columnCount() const override {
    if (m_translation.kind != Translation::Kind::Query) return 0;
    return sqlite3_column_count(m_plan->main.statement);
  }

  const std::string& columnName(int index) const override {
    checkColumn(index);
    return (*m_columnNames)[static_cast<std::size_t>(index)];
  }

  std::string columnDeclaredType(int index) const override {
    checkColumn(index);
    const char* declared = sqlite3_column_decltype(m_plan->main.statement, index);
    if (declared != nullptr) return upperCase(declared);
    const auto& expressionTypes = m_translation.expressionTypes;
    const auto position = static_cast<std::size_t>(index);
    return m_columnNames == &m_translation.columnNames && position < expressionTypes.size()
               ? expressionTypes[position]
               : std::string();
  }

  Value column(int index) const override {
    checkColumn(index);
    if (!m_hasRow) throw Error::numbered(1002, "fetch out of sequence (no current row)");
    sqlite3_stmt* statement = m_plan->main.statement;
    switch (sqlite3_column_type(statement, index)) {
      case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(statement, index));
      case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
      }
      default:
        return Null{};
    }
  }

  std::int64_t changes() const override { return m_changes; }

  // Prepares the main statement (Query, Dml) when the plan is new.
  void prepareMain() {
    if (m_translation.kind != Translation::Kind::Query && m_translation.kind != Translation::Kind::Dml) return;
    if (m_plan->main.statement == nullptr) m_plan->main = prepareSql(m_translation.sql);
    if (m_translation.kind == Translation::Kind::Query) {
      const int count = sqlite3_column_count(m_plan->main.statement);
      if (static_cast<int>(m_translation.columnNames.size()) == count) {
        m_columnNames = &m_translation.columnNames;
        return;
      }
      for (int index = 0; index < count; ++index) {
        m_ownColumnNames.push_back(upperCase(sqlite3_column_name(m_plan->main.statement, index)));
      }
    }
  }

 private:
  static bool sameName(const std::string& upperName, std::string_view name) {
    if (upperName.size() != name.size()) return false;
    for (std::size_t index = 0; index < name.size(); ++index) {
      if (upperLetter(name[index]) != upperName[index]) return false;
    }
    return true;
  }

  void checkColumn(int index) const {
    if (m_translation.kind != Translation::Kind::Query || index < 0 ||
        index >= static_cast<int>(m_columnNames->size())) {
      throw Error::numbered(1007, "variable not in select list (column index " + std::to_string(index) + ")");
    }
  }

  PreparedSql prepareSql(const std::string& sql) {
    PreparedSql prepared;
    if (sqlite3_prepare_v3(m_impl.db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &prepared.statement, nullptr) != SQLITE_OK) {
      throw m_impl.failure(sqlite3_extended_errcode(m_impl.db));
    }
    for (const std::string& name : m_translation.parameterNames) {
      prepared.parameterIndexes.push_back(sqlite3_bind_parameter_index(prepared.statement, (":" + name).c_str()));
    }
    return prepared;
  }

  void bindAll(const PreparedSql& prepared, const LoopValues* loopValues) {
    sqlite3_stmt* statement = prepared.statement;
    for (std::size_t index = 0; index < prepared.parameterIndexes.size(); ++index) {
      const int position = prepared.parameterIndexes[index];
      if (position > 0) bindValue(statement, position, m_values[index]);
    }
    if (loopValues == nullptr) return;
    for (const auto& [name, value] : *loopValues) {
      const int position = sqlite3_bind_parameter_index(statement, name.c_str());
      if (position > 0) bindValue(statement, position, value);
    }
  }

  // Steps once; true on a row. Throws the database's error.
  bool step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) {
      m_hasRow = true;
      return true;
    }
    m_hasRow = false;
    if (result == SQLITE_DONE) return false;
    const int code = sqlite3_extended_errcode(m_impl.db);
    Error error = m_impl.failure(code == SQLITE_OK ? result : code);
    sqlite3_reset(statement);
    throw error;
  }

  void runQuery() {
    sqlite3_stmt* statement = m_plan->main.statement;
    sqlite3_reset(statement);
    bindAll(m_plan->main, nullptr);
    step(statement);
  }

  void runDml() {
    sqlite3_stmt* statement = m_plan->main.statement;
    sqlite3_reset(statement);
    bindAll(m_plan->main, nullptr);
    while (step(statement)) {
    }
    m_changes = sqlite3_changes64(m_impl.db);
    sqlite3_reset(statement);
  }

  PreparedSql& preparedStep(const BlockStep& blockStep) {
    auto found = m_plan->steps.find(&blockStep);
    if (found != m_plan->steps.end()) return found->second;
    return m_plan->steps.emplace(&blockStep, prepareSql(blockStep.sql)).first->second;
  }

  // An anonymous block is one statement for its caller: on error its work
  // since its last COMMIT is undone, and COMMITs it ran stay.
  //
  // Outside an explicit transaction the block runs in a transaction of its
  // own that takes the write lock at its start (and again after each of its
  // COMMITs), waiting for it within the busy timeout. A deferred transaction
  // that read first could not take the lock later once another connection
  // had written: it would fail at once, whatever the timeout.
  void runBlock() {
    const bool ownTransaction = sqlite3_get_autocommit(m_impl.db) != 0;
    if (ownTransaction) m_impl.execute("BEGIN IMMEDIATE");
    m_impl.execute("SAVEPOINT oracompat_block");
    // Most blocks end with their own COMMIT: their transaction ends there,
    // without a new one opened (and its write lock taken) only to be closed.
    const std::vector<BlockStep>& steps = m_translation.steps;
    const bool endsWithCommit = ownTransaction && !m_impl.explicitTransaction && !steps.empty() &&
                                steps.back().kind == BlockStep::Kind::Commit;
    const std::span<const BlockStep> body(steps.data(), steps.size() - (endsWithCommit ? 1 : 0));
    try {
      runSteps(body, nullptr);
      if (endsWithCommit) {
        m_impl.execute("RELEASE oracompat_block");
        if (sqlite3_get_autocommit(m_impl.db) == 0) m_impl.execute("COMMIT");
        return;
      }
    } catch (...) {
      undoBlock();
      if (ownTransaction && sqlite3_get_autocommit(m_impl.db) == 0) {
        sqlite3_exec(m_impl.db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      throw;
    }
    m_impl.execute("RELEASE oracompat_block");
    if (ownTransaction && !m_impl.explicitTransaction && sqlite3_get_autocommit(m_impl.db) == 0) {
      m_impl.execute("COMMIT");
    }
  }

  void undoBlock() {
    if (sqlite3_get_autocommit(m_impl.db) != 0) return;
    sqlite3_exec(m_impl.db, "ROLLBACK TO oracompat_block", nullptr, nullptr, nullptr);
    sqlite3_exec(m_impl.db, "RELEASE oracompat_block", nullptr, nullptr, nullptr);
  }

  void runSteps(std::span<const BlockStep> steps, const LoopValues* loopValues) {
    for (const BlockStep& blockStep : steps) {
      switch (blockStep.kind) {
        case BlockStep::Kind::Sql:
          runStepSql(blockStep, loopValues);
          break;
        case BlockStep::Kind::Commit:
          m_impl.execute("RELEASE oracompat_block");
          if (sqlite3_get_autocommit(m_impl.db) == 0) m_impl.execute("COMMIT");
          m_impl.execute("BEGIN IMMEDIATE");
          m_impl.execute("SAVEPOINT oracompat_block");
          break;
        case BlockStep::Kind::Rollback:
          if (sqlite3_get_autocommit(m_impl.db) == 0) m_impl.execute("ROLLBACK");
          m_impl.execute("BEGIN IMMEDIATE");
          m_impl.execute("SAVEPOINT oracompat_block");
          break;
        case BlockStep::Kind::ForLoop:
          runLoop(blockStep, loopValues);
          break;
      }
    }
  }

  void runStepSql(const BlockStep& blockStep, const LoopValues* loopValues) {
    m_impl.currentExecution = ++m_impl.executionCount;  // the steps before may have written
    PreparedSql& prepared = preparedStep(blockStep);
    sqlite3_reset(prepared.statement);
    bindAll(prepared, loopValues);
    while (step(prepared.statement)) {
    }
    m_changes += sqlite3_changes64(m_impl.db);
    sqlite3_reset(prepared.statement);
  }

  // The cursor's rows are all read before the body runs, so the body's
  // changes never show up in the loop (Oracle's read consistency).
  void runLoop(const BlockStep& loop, const LoopValues* outerValues) {
    m_impl.currentExecution = ++m_impl.executionCount;
    PreparedSql& cursor = preparedStep(loop);
    sqlite3_reset(cursor.statement);
    bindAll(cursor, outerValues);
    std::vector<std::vector<Value>> rows;
    const int columns = sqlite3_column_count(cursor.statement);
    while (step(cursor.statement)) {
      std::vector<Value> row;
      for (int index = 0; index < columns; ++index) {
        row.push_back(readValue(sqlite3_column_value(cursor.statement, index)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(cursor.statement);
    for (const auto& row : rows) {
      LoopValues values = outerValues == nullptr ? LoopValues{} : *outerValues;
      for (std::size_t index = 0; index < loop.recordParameters.size() && index < row.size(); ++index) {
        values.emplace_back(":" + loop.recordParameters[index], row[index]);
      }
      runSteps(loop.body, &values);
    }
  }

  void setRole() {
    if (!m_impl.roleCheck) throw Error::numbered(1919, "role '" + m_translation.role + "' does not exist");
    m_impl.roleCheck(m_impl.connection, m_translation.role, m_translation.password);
  }

  void commitAll() {
    if (sqlite3_get_autocommit(m_impl.db) == 0) m_impl.execute("COMMIT");
    if (m_impl.explicitTransaction) m_impl.execute("BEGIN IMMEDIATE");
  }

  void rollbackAll() {
    if (sqlite3_get_autocommit(m_impl.db) == 0) m_impl.execute("ROLLBACK");
    if (m_impl.explicitTransaction) m_impl.execute("BEGIN IMMEDIATE");
  }

  Connection::Impl& m_impl;
  std::shared_ptr<CachedTranslation> m_cached;
  const Translation& m_translation;
  PreparedPlanPointer m_plan;
  std::vector<Value> m_values;
  std::vector<bool> m_bound;
  // The translation's names, or names read from SQLite when a * over an
  // unknown table left them open.
  std::vector<std::string> m_ownColumnNames;
  const std::vector<std::string>* m_columnNames = &m_ownColumnNames;
  bool m_hasRow = false;
  std::int64_t m_changes = 0;
  double m_time = 0.0;  // SYSDATE of this statement's execution
  std::uint64_t m_execution = 0;
};

}  // namespace

std::unique_ptr<Statement> prepareStatement(Connection::Impl& impl, std::string_view oracleText) {
  std::shared_ptr<CachedTranslation> cached = impl.cache.find(oracleText);
  if (cached == nullptr) {
    cached = std::make_shared<CachedTranslation>();
    impl.tableColumnsCache.clear();  // columns as they are now
    cached->translation = translate(oracleText, impl.catalog);
    // A SET ROLE text holds a password: it is not kept.
    if (cached->translation->kind != Translation::Kind::SetRole) {
      cached->oracleText = oracleText;
      impl.cache.insert(std::string(oracleText), cached);
    }
  }
  PreparedPlanPointer plan;
  if (!cached->idle.empty()) {
    plan = std::move(cached->idle.back());
    cached->idle.pop_back();
  } else {
    plan.reset(new PreparedPlan);
  }
  auto statement = std::make_unique<StatementImpl>(impl, std::move(cached), std::move(plan));
  statement->prepareMain();
  return statement;
}

}  // namespace oracompat
