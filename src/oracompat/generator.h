// Generation of SQLite SQL from the syntax tree (the translator's second
// half). The generator resolves every name against the FROM items of the
// query blocks around it and against the routine registry, so that
// sequences, routines, loop records and columns each get their own SQL, and
// it turns (+) joins into LEFT JOINs ordered by dependency.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "oracompat/ast.h"
#include "oracompat/catalog.h"
#include "oracompat/number_column.h"
#include "oracompat/translation.h"

namespace oracompat {

struct JoinNode;

enum class ValueType { Unknown, Number, Text, Date };

struct OutputColumn {
  std::string name;  // as Oracle names it
  ValueType type = ValueType::Unknown;
  // Never NULL in this block's rows: a NOT NULL column of a stored table that
  // no outer join makes optional. False for anything derived from it.
  bool notNull = false;
  // A unique column of a stored table, or a plain reference to one through
  // inline views (in every branch of a compound query): about how many
  // distinct values it takes (the fewest of the branches'); 0 for others.
  // GROUP BY compares the column with the most first.
  std::int64_t distinctValues = 0;
  // A plain column: where it was read (Generator::m_origins); -1 for anything
  // computed.
  int origin = -1;
};

struct GeneratedQuery {
  std::string sql;
  std::vector<OutputColumn> columns;
};

class Generator {
 public:
  Generator(std::string_view source, const Catalog& catalog, Translation& translation)
      : m_source(source), m_catalog(catalog), m_translation(translation) {}

  void statement(const ast::Statement& statement);

  // Whether the dialect knows the built-in function (the name in upper
  // case). None of them has side effects or reads the database.
  static bool isBuiltinFunction(std::string_view name) { return findBuiltin(name) != nullptr; }

 private:
  // A FROM item of a query block, as names see it.
  struct Source {
    std::string alias;  // how columns qualify it
    std::string sql;    // the FROM-clause text, alias included
    std::optional<std::vector<OutputColumn>> columns;  // nothing when unknown
    bool dual = false;
  };
  struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
  };
  // Where a column name points.
  struct ColumnTarget {
    int depth = -1;  // 0: this block, 1: the block around it, ...; -1: unresolved
    std::size_t source = 0;
    ValueType type = ValueType::Unknown;
    bool notNull = false;
    std::int64_t distinctValues = 0;
    int origin = -1;
  };
  struct LoopRecord {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> parameters;
  };
  struct Generated {
    std::string sql;
    ValueType type = ValueType::Unknown;
    std::int64_t distinctValues = 0;  // a plain reference to a unique column of this block's sources
    int origin = -1;                  // a plain reference to a column of this block's sources
  };

  // queries (generator_query.cpp)
  GeneratedQuery query(const ast::Query& query, const Scope* outer);
  GeneratedQuery core(const ast::SelectCore& core, const Scope* outer, const std::vector<ast::OrderItem>* orderBy,
                      bool wrapLimit);
  // A query block while it is generated, phase by phase: its FROM items,
  // its conditions sorted into joins and filters, its select list, its tail.
  struct Block;
  void blockSources(Block& block, const Scope* outer);
  void blockConditions(Block& block);
  bool readRownumLimit(const ast::Expression& term, Block& block);
  std::string blockFrom(Block& block);
  std::string blockSelectList(Block& block, GeneratedQuery& result);
  std::string blockTail(Block& block, const std::vector<ast::OrderItem>* orderBy,
                        const std::vector<OutputColumn>& columns);
  int sourceInBlock(const ast::Expression& name, const Scope& scope) const;
  std::string condition(const ast::Expression& term, const Scope& scope);
  Source tableSource(const ast::FromItem& item);
  std::string storedTableName(const ast::NamePath& path, std::size_t offset) const;
  std::string orderBy(const std::vector<ast::OrderItem>& items, const Scope* scope,
                      const std::vector<OutputColumn>& columns);

  // expressions (generator_expression.cpp)
  Generated expression(const ast::Expression& expression, const Scope* scope);
  Generated name(const ast::Expression& expression, const Scope* scope);
  Generated call(const ast::Expression& expression, const Scope* scope);
  Generated builtin(const ast::Expression& expression, const std::string& function, const Scope* scope);
  // built-in functions' table (generator_builtin.cpp)
  struct BuiltinCall;
  struct BuiltinFunction;
  static const BuiltinFunction* findBuiltin(std::string_view name);
  Generated binary(const ast::Expression& expression, const Scope* scope);
  Generated scalarSubquery(const ast::Expression& expression, const Scope* scope);
  std::string comparedOperand(const ast::Expression& operand, const Generated& generated, ValueType otherType);
  std::string arithmeticOperand(const ast::Expression& operand, const Generated& generated);
  ColumnTarget resolveColumn(const ast::NamePath& path, const Scope* scope) const;
  const LoopRecord* loopRecord(const ast::NamePath& path, const Scope* scope) const;
  std::string columnName(const ast::Expression& expression) const;

  // statements (generator_statement.cpp)
  std::string insert(const ast::Insert& insert);
  std::string update(const ast::Update& update);
  std::string remove(const ast::Delete& remove);
  std::vector<BlockStep> block(const std::vector<ast::BlockStatementPointer>& statements);
  std::string procedureCall(const ast::Expression& call);
  std::string tableColumnsValue(const ast::Expression& value, const Scope* scope, ValueType columnType,
                                const std::optional<NumberColumn>& limits);
  std::string insertedRows(const ast::Query& rows, const std::vector<std::optional<NumberColumn>>& limits);

  [[noreturn]] void fail(std::size_t offset, const std::string& what) const;
  // The same for an error Oracle numbers: "ORA-%05d: what at <position>".
  [[noreturn]] void fail(std::size_t offset, int code, const std::string& what) const;

  std::string_view m_source;
  const Catalog& m_catalog;
  Translation& m_translation;
  std::vector<LoopRecord> m_loops;  // FOR loops around the statement being generated
  int m_loopCounter = 0;
  // True while the WHERE terms of a block are written, whose (+) markers
  // the join analysis has already read.
  bool m_outerJoinMarkersRead = false;
  // The scalar subqueries being written, innermost last: the columns of the
  // blocks around each that it reads, as SQL, and whether its result depends
  // on nothing else (no routine, no sequence), so that it may be kept.
  struct Correlation {
    const Scope* outer = nullptr;
    std::vector<std::string> columns;
    bool cacheable = true;
  };
  std::vector<Correlation> m_correlations;
  // Where plain columns were read: a column of a stored table in one reading
  // of it (a FROM item; for a compound query's column, the same column of the
  // same table in every branch, one reading per combination of the branches'
  // readings). Two columns of one reading come from the same row, so a
  // column that identifies the row determines the other.
  struct Origin {
    int reading = -1;
    std::string table;
    std::string column;
    bool determinesRow = false;  // unique and declared NOT NULL
  };
  std::vector<Origin> m_origins;
  int m_readings = 0;
  // A reading's row decides another's (generator_keys.cpp): in every row of
  // the block that joins them, the first row goes with one row of the second.
  // via names the columns it goes through, "TABLE.COLUMN=TABLE.COLUMN", a
  // chain of them joined by ";".
  struct Decision {
    int reading = -1;
    std::string via;
  };
  std::map<int, std::vector<Decision>> m_decisions;
  void noteJoinDecisions(const std::vector<const ast::Expression*>& filters, const Scope& scope,
                         const std::vector<JoinNode>& nodes);
  int compoundOrigin(const std::vector<int>& branchOrigins, std::map<std::vector<int>, int>& readings);
  void noteCompoundDecisions(const std::map<std::vector<int>, int>& readings);
  using DecisionPaths = std::map<int, std::set<std::string>>;
  DecisionPaths decisionPaths(int reading, int& budget) const;
  bool decides(int reading, int other) const;
  // Leaves out the GROUP BY keys that an earlier key's row determines.
  void dropDeterminedKeys(std::vector<Generated>& keys) const;
  // Noted on every open correlation: a routine or sequence is read.
  void readsUncacheable();
  void noteColumn(const ast::NamePath& path, const ColumnTarget& target, const Scope* scope, const std::string& sql);
};

// Helpers shared by the generator's files.
std::string quoteIdentifier(std::string_view name);
std::string quoteString(std::string_view text);
ValueType typeOfDeclaration(std::string_view declaredType);
// SUM, COUNT, MAX, MIN or AVG (the name in upper case).
bool isAggregateFunction(std::string_view name);
// True when the expression calls SUM, COUNT, MAX, MIN or AVG outside subqueries.
bool containsAggregate(const ast::Expression& expression);

}  // namespace oracompat
