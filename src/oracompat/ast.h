// The syntax tree of the Oracle subset the module uses: queries (with
// UNION ALL, derived tables, TABLE() row sources and the (+) marker), DML,
// anonymous PL/SQL blocks, COMMIT and ROLLBACK. (SET ROLE never reaches the
// parser: see translator.cpp.)
//
// Names are kept as Oracle reads them: unquoted parts in upper case, quoted
// parts as written. Whether a dotted name is a column, a sequence or a
// routine is decided later, by the generator, which knows the registry.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace oracompat::ast {

struct Query;
using QueryPointer = std::unique_ptr<Query>;

struct NamePart {
  std::string text;
  bool quoted = false;
};
using NamePath = std::vector<NamePart>;

enum class ExpressionKind {
  Number,        // text: the literal
  String,        // text: the value ('' is NULL in Oracle)
  Null,
  Bind,          // text: parameter name, upper case
  Name,          // path; a column, a sequence pseudo-column, a routine or SYSDATE/USER/ROWNUM
  Call,          // path(arguments): a built-in or a registered function; star for COUNT(*)
  Unary,         // text: "-", "+" or "NOT"; children[0]
  Binary,        // text: operator ("+", "||", "=", "AND", ...); children[0], children[1]
  IsNull,        // children[0] IS [NOT] NULL
  Between,       // children[0] [NOT] BETWEEN children[1] AND children[2]
  InList,        // children[0] [NOT] IN (children[1..])
  InQuery,       // children[0] [NOT] IN (query)
  Like,          // children[0] [NOT] LIKE children[1] [ESCAPE children[2]]
  Exists,        // [NOT] EXISTS (query)
  Case,          // CASE [operand] WHEN .. THEN .. [ELSE ..] END: see Expression::caseOperand
  Subquery,      // (query) as a value
};

struct Expression {
  ExpressionKind kind = ExpressionKind::Null;
  std::string text;
  NamePath path;
  std::vector<std::unique_ptr<Expression>> children;
  QueryPointer query;
  bool negated = false;     // NOT BETWEEN, NOT IN, NOT LIKE, IS NOT NULL, NOT EXISTS
  bool outerJoin = false;   // Name followed by (+)
  bool distinct = false;    // Call: COUNT(DISTINCT x)
  bool star = false;        // Call: COUNT(*)
  bool hasArguments = false;  // Call written with parentheses
  // Case: children are [operand?] when, then, when, then, ..., [else?]
  bool caseHasOperand = false;
  bool caseHasElse = false;
  std::size_t begin = 0;  // source offsets of the expression's text
  std::size_t end = 0;
};
using ExpressionPointer = std::unique_ptr<Expression>;

struct SelectItem {
  ExpressionPointer expression;  // null for a star
  bool star = false;             // * or qualifier.*
  NamePath starQualifier;
  std::string alias;
  bool aliasQuoted = false;
  std::size_t offset = 0;
};

struct FromItem {
  enum class Kind { Table, Derived, TableFunction };
  Kind kind = Kind::Table;
  NamePath table;             // Table: [schema.]name
  QueryPointer derived;       // Derived
  ExpressionPointer function; // TableFunction: a Call
  std::string alias;          // upper case unless quoted
  bool hasAlias = false;
  std::size_t offset = 0;
};

struct OrderItem {
  ExpressionPointer expression;
  bool descending = false;
  enum class Nulls { Default, First, Last } nulls = Nulls::Default;
};

struct SelectCore {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<FromItem> from;
  ExpressionPointer where;
  std::vector<ExpressionPointer> groupBy;
  ExpressionPointer having;
  std::size_t offset = 0;
};

struct Query {
  std::vector<SelectCore> cores;
  std::vector<std::string> setOperators;  // between cores: "UNION ALL", "UNION", "MINUS", "INTERSECT"
  std::vector<OrderItem> orderBy;
  std::size_t offset = 0;
};

struct Assignment {
  NamePath column;
  ExpressionPointer value;
};

struct Insert {
  NamePath table;
  std::vector<NamePath> columns;
  std::vector<ExpressionPointer> values;  // VALUES (...)
  QueryPointer query;                     // or INSERT ... SELECT
};

struct Update {
  NamePath table;
  std::string alias;
  bool hasAlias = false;
  std::vector<Assignment> assignments;
  ExpressionPointer where;
};

struct Delete {
  NamePath table;
  std::string alias;
  bool hasAlias = false;
  ExpressionPointer where;
};

struct BlockStatement;
using BlockStatementPointer = std::unique_ptr<BlockStatement>;

struct BlockStatement {
  enum class Kind { Insert, Update, Delete, Call, Commit, Rollback, Null, ForLoop };
  Kind kind = Kind::Null;
  std::unique_ptr<Insert> insert;
  std::unique_ptr<Update> update;
  std::unique_ptr<Delete> remove;
  ExpressionPointer call;  // Name or Call
  // ForLoop
  std::string record;
  QueryPointer cursor;
  std::vector<BlockStatementPointer> body;
  std::size_t offset = 0;
};

struct Statement {
  enum class Kind { Query, Insert, Update, Delete, Block, Commit, Rollback };
  Kind kind = Kind::Query;
  QueryPointer query;
  std::unique_ptr<Insert> insert;
  std::unique_ptr<Update> update;
  std::unique_ptr<Delete> remove;
  std::vector<BlockStatementPointer> block;
  // The bind names of the text, upper case, in order of first appearance; a
  // name used twice is one.
  std::vector<std::string> parameterNames;
};

}  // namespace oracompat::ast
