// Expressions: names resolved to columns, loop records, sequences and
// routines; operators with Oracle's meaning (|| skips NULL, / is a real
// division); comparisons of numbers with text binds converted as Oracle
// converts them; scalar subqueries checked to give one row.
#include <algorithm>
#include <array>

#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/stored_names.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

namespace {

// The six comparison operators; binary() sends these through comparedOperand so a bind is
// converted against the other side's type, while every other non-logical operator goes through
// arithmeticOperand.
bool isComparison(const std::string& op) {
  return op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// Joins the parts' text with dots, dropping whether each part was quoted; for example, parts PKG
// and F give "PKG.F". The result is the key for catalog routine lookups and the name shown in
// error messages.
std::string joinedPath(const NamePath& path) {
  std::string text;
  for (const NamePart& part : path) text += (text.empty() ? "" : ".") + part.text;
  return text;
}

}  // namespace

// Doubles each embedded double quote; for example, a"b becomes "a""b".
std::string quoteIdentifier(std::string_view name) {
  std::string result = "\"";
  for (char character : name) {
    if (character == '"') result += '"';
    result += character;
  }
  return result + "\"";
}

// Doubles each embedded single quote; for example, it's becomes 'it''s'.
std::string quoteString(std::string_view text) {
  std::string result = "'";
  for (char character : text) {
    if (character == '\'') result += '\'';
    result += character;
  }
  return result + "'";
}

// Matches the upper-case name exactly, so a lower-case spelling is not taken as an aggregate here.
bool isAggregateFunction(std::string_view name) {
  return name == "SUM" || name == "COUNT" || name == "MAX" || name == "MIN" || name == "AVG";
}

// Only an unquoted one-part call counts. The search follows children only, so an aggregate inside
// a nested query, which is held in query rather than children, is not found. scalarSubquery uses
// this to tell whether its first item always yields one row.
bool containsAggregate(const Expression& expression) {
  if (expression.kind == ExpressionKind::Call && expression.path.size() == 1 && !expression.path[0].quoted &&
      isAggregateFunction(expression.path[0].text)) {
    return true;
  }
  for (const auto& child : expression.children) {
    if (containsAggregate(*child)) return true;
  }
  return false;
}

// Substring tests run in order: text words first, then date words, then number words. So
// VARCHAR2(10) is Text, TIMESTAMP(6) is Date and NUMBER(10,2) is Number. A declaration matching
// none of them is Unknown.
ValueType typeOfDeclaration(std::string_view declaredType) {
  const std::string upper = upperCase(declaredType);
  if (upper.find("CHAR") != std::string::npos || upper.find("CLOB") != std::string::npos ||
      upper.find("TEXT") != std::string::npos) {
    return ValueType::Text;
  }
  if (upper.find("DATE") != std::string::npos || upper.find("TIMESTAMP") != std::string::npos) {
    return ValueType::Date;
  }
  static constexpr std::array kNumberWords = {"NUMBER", "INT", "NUMERIC", "DECIMAL", "FLOAT", "REAL", "DOUBLE"};
  for (const char* word : kNumberWords) {
    if (upper.find(word) != std::string::npos) return ValueType::Number;
  }
  return ValueType::Unknown;
}

// Always throws, with error code 0 and the source position appended, so code after a call to it is
// never reached.
void Generator::fail(std::size_t offset, const std::string& what) const {
  throw Error(0, what + " at " + describePosition(m_source, offset));
}

// Same as above, but the error carries an Oracle error number.
void Generator::fail(std::size_t offset, int code, const std::string& what) const {
  throw Error::numbered(code, what + " at " + describePosition(m_source, offset));
}

// A plain name keeps its last part as written. Any other expression is named from its source
// slice; for example, a + b gives A+B and upper('x y') gives UPPER('x y').
std::string Generator::columnName(const Expression& expression) const {
  if (expression.kind == ExpressionKind::Name) return expression.path.back().text;
  // Oracle names an expression by its text: upper case, blanks removed
  // outside quotes.
  const std::string_view text = m_source.substr(expression.begin, expression.end - expression.begin);
  std::string name;
  char quote = 0;
  for (char character : text) {
    // Inside a quoted run, characters are copied untouched until the same quote character closes
    // it, so case and blanks inside literals survive.
    if (quote != 0) {
      name += character;
      if (character == quote) quote = 0;
      continue;
    }
    if (character == '\'' || character == '"') {
      quote = character;
      name += character;
    } else if (character == ' ' || character == '\t' || character == '\r' || character == '\n') {
      continue;
    } else {
      name += upperLetter(character);
    }
  }
  return name;
}

// Scopes are searched from the innermost outwards, and depth counts how many parents were climbed.
// The qualifier is the second-to-last part of the path. Within a scope, sources are tried in index
// order and the first match wins.
Generator::ColumnTarget Generator::resolveColumn(const NamePath& path, const Scope* scope) const {
  const std::string& column = path.back().text;
  const std::string* qualifier = path.size() >= 2 ? &path[path.size() - 2].text : nullptr;
  int depth = 0;
  for (const Scope* current = scope; current != nullptr; current = current->parent, ++depth) {
    for (std::size_t index = 0; index < current->sources.size(); ++index) {
      const Source& source = current->sources[index];
      if (qualifier != nullptr && source.alias != *qualifier) continue;
      // A source with no column list cannot be checked. A qualified name is accepted against it
      // with an Unknown type, while an unqualified name moves on to the next source.
      if (!source.columns) {
        if (qualifier != nullptr) return ColumnTarget{depth, index, ValueType::Unknown};
        continue;
      }
      for (const OutputColumn& candidate : *source.columns) {
        if (candidate.name == column) {
          return ColumnTarget{depth, index, candidate.type, candidate.notNull, candidate.distinctValues,
                              candidate.origin};
        }
      }
      // The alias matched but the column is not listed; the name is still bound to that source
      // with an Unknown type instead of failing.
      if (qualifier != nullptr) return ColumnTarget{depth, index, ValueType::Unknown};
    }
  }
  // Nothing matched, so the default-constructed target is returned.
  return ColumnTarget{};
}

// Only two-part names such as REC.FIELD are considered. A table alias of the same name in any
// enclosing scope wins over the loop record. Among loops of the same name, the innermost (last
// pushed) is taken.
const Generator::LoopRecord* Generator::loopRecord(const NamePath& path, const Scope* scope) const {
  if (path.size() != 2 || m_loops.empty()) return nullptr;
  for (const Scope* current = scope; current != nullptr; current = current->parent) {
    for (const Source& source : current->sources) {
      if (source.alias == path[0].text) return nullptr;  // a table alias hides the record
    }
  }
  for (auto loop = m_loops.rbegin(); loop != m_loops.rend(); ++loop) {
    if (loop->name == path[0].text) return &*loop;
  }
  return nullptr;
}

// Turns one AST node into SQL text plus a ValueType guess. Literals and NULL map directly. A bind
// becomes :name with an Unknown type, so any conversion it needs is decided by the operand it
// meets.
Generator::Generated Generator::expression(const Expression& expression, const Scope* scope) {
  switch (expression.kind) {
    case ExpressionKind::Number:
      return {expression.text, ValueType::Number};
    case ExpressionKind::String:
      return {quoteString(expression.text), ValueType::Text};
    case ExpressionKind::Null:
      return {"NULL", ValueType::Unknown};
    case ExpressionKind::Bind:
      return {":" + expression.text, ValueType::Unknown};
    case ExpressionKind::Name:
      return name(expression, scope);
    case ExpressionKind::Call:
      return call(expression, scope);
    case ExpressionKind::Unary: {
      const Generated operand = this->expression(*expression.children[0], scope);
      // A NOT and every other predicate below are typed Number, the representation of truth values
      // here. A unary sign keeps its operand's type.
      if (expression.text == "NOT") return {"(NOT " + operand.sql + ")", ValueType::Number};
      return {"(" + expression.text + operand.sql + ")", operand.type};
    }
    case ExpressionKind::Binary:
      return binary(expression, scope);
    case ExpressionKind::IsNull:
      return {"(" + this->expression(*expression.children[0], scope).sql +
                  (expression.negated ? " IS NOT NULL)" : " IS NULL)"),
              ValueType::Number};
    // Only the bounds are converted against the tested value's type. The value itself is passed
    // with Unknown, so it is never converted; for example, price BETWEEN :a AND :b with a Number
    // price wraps :a and :b in oracompat_to_number.
    case ExpressionKind::Between: {
      const Generated value = this->expression(*expression.children[0], scope);
      const Generated low = this->expression(*expression.children[1], scope);
      const Generated high = this->expression(*expression.children[2], scope);
      return {"(" + comparedOperand(*expression.children[0], value, ValueType::Unknown) +
                  (expression.negated ? " NOT BETWEEN " : " BETWEEN ") +
                  comparedOperand(*expression.children[1], low, value.type) + " AND " +
                  comparedOperand(*expression.children[2], high, value.type) + ")",
              ValueType::Number};
    }
    // Each list item is converted against the tested value's type; the tested value is emitted as
    // is.
    case ExpressionKind::InList: {
      const Generated value = this->expression(*expression.children[0], scope);
      std::string sql = "(" + value.sql + (expression.negated ? " NOT IN (" : " IN (");
      for (std::size_t index = 1; index < expression.children.size(); ++index) {
        if (index > 1) sql += ", ";
        const Generated item = this->expression(*expression.children[index], scope);
        sql += comparedOperand(*expression.children[index], item, value.type);
      }
      return {sql + "))", ValueType::Number};
    }
    case ExpressionKind::InQuery: {
      const Generated value = this->expression(*expression.children[0], scope);
      const GeneratedQuery subquery = query(*expression.query, scope);
      // The subquery must give exactly one column, otherwise ORA-00913 is raised. Its row count is
      // not checked.
      if (subquery.columns.size() != 1) fail(expression.query->offset, 913, "too many values");
      return {"(" + value.sql + (expression.negated ? " NOT IN (" : " IN (") + subquery.sql + "))",
              ValueType::Number};
    }
    // The runtime function takes the pattern (children[1]) first and the tested value second, plus
    // an optional escape as the third argument.
    case ExpressionKind::Like: {
      std::string sql = std::string(expression.negated ? "(NOT " : "(") + "oracompat_like(" +
                        this->expression(*expression.children[1], scope).sql + ", " +
                        this->expression(*expression.children[0], scope).sql;
      if (expression.children.size() > 2) sql += ", " + this->expression(*expression.children[2], scope).sql;
      return {sql + "))", ValueType::Number};
    }
    case ExpressionKind::Exists: {
      const GeneratedQuery subquery = query(*expression.query, scope);
      return {std::string(expression.negated ? "(NOT EXISTS (" : "(EXISTS (") + subquery.sql + "))",
              ValueType::Number};
    }
    case ExpressionKind::Case: {
      // A bind on either side of a WHEN of a simple CASE converts like a
      // comparison with it.
      std::size_t index = 0;
      // Children are laid out as an optional operand, then WHEN/THEN pairs, then an optional ELSE
      // last; whenEnd stops the pair loop before the ELSE.
      const Expression* operandExpression = expression.caseHasOperand ? expression.children[index++].get() : nullptr;
      const Generated operand = operandExpression ? this->expression(*operandExpression, scope) : Generated{};
      const std::size_t whenEnd = expression.children.size() - (expression.caseHasElse ? 1 : 0);
      ValueType resultType = ValueType::Unknown;
      ValueType searchType = ValueType::Unknown;
      std::string branches;
      for (; index + 1 < whenEnd; index += 2) {
        const Generated when = this->expression(*expression.children[index], scope);
        const Generated then = this->expression(*expression.children[index + 1], scope);
        // The result type is the first known THEN type, falling back to the ELSE. The search type
        // is the first known WHEN type, used to convert a bind operand.
        if (resultType == ValueType::Unknown) resultType = then.type;
        if (searchType == ValueType::Unknown) searchType = when.type;
        // In a simple CASE, each WHEN is converted against the operand's type; in a searched CASE,
        // WHEN conditions are emitted unchanged.
        branches += " WHEN " + (operandExpression ? comparedOperand(*expression.children[index], when, operand.type)
                                                  : when.sql) +
                    " THEN " + then.sql;
      }
      if (expression.caseHasElse) {
        const Generated otherwise = this->expression(*expression.children.back(), scope);
        if (resultType == ValueType::Unknown) resultType = otherwise.type;
        branches += " ELSE " + otherwise.sql;
      }
      // For example, CASE :b WHEN 1 THEN ... takes Number from the WHEN, so the head becomes CASE
      // oracompat_to_number(:b).
      const std::string head =
          operandExpression ? "CASE " + comparedOperand(*operandExpression, operand, searchType) : "CASE";
      return {head + branches + " END", resultType};
    }
    case ExpressionKind::Subquery:
      return scalarSubquery(expression, scope);
  }
  // Reached only for a kind not handled by the switch; fail throws, so no return follows.
  fail(expression.begin, "unsupported expression");
}

// A text bind compared with a number converts as in Oracle (ORA-01722 when
// it is no number); SQLite would compare the text itself.
std::string Generator::comparedOperand(const Expression& operand, const Generated& generated, ValueType otherType) {
  // Only binds are converted, and only against a Number. A text literal or text column compared
  // with a number is left to SQLite. Two binds compared with each other stay unconverted, since
  // both are Unknown.
  if (operand.kind == ExpressionKind::Bind && otherType == ValueType::Number) {
    return "oracompat_to_number(" + generated.sql + ")";
  }
  return generated.sql;
}

// Text in arithmetic converts as in Oracle (ORA-01722 when it is no number);
// SQLite would take its numeric prefix, or 0.
std::string Generator::arithmeticOperand(const Expression& operand, const Generated& generated) {
  // Unlike comparisons, a bind is converted whatever the other operand is, as is any operand typed
  // Text, such as a string literal or a CHAR column.
  if (operand.kind == ExpressionKind::Bind || generated.type == ValueType::Text) {
    return "oracompat_to_number(" + generated.sql + ")";
  }
  return generated.sql;
}

// Resolution order matters: loop record field, sequence NEXTVAL, catalog routine,
// SYSDATE/USER/ROWNUM, then column. A name that matches a catalog routine is therefore called, not
// read as a column.
Generator::Generated Generator::name(const Expression& expression, const Scope* scope) {
  const NamePath& path = expression.path;
  if (const LoopRecord* loop = loopRecord(path, scope)) {
    const auto found = std::find(loop->columns.begin(), loop->columns.end(), path[1].text);
    if (found == loop->columns.end()) {
      fail(expression.begin, "PLS-00302: component '" + path[1].text + "' of the loop record " + loop->name +
                                 " must be declared");
    }
    // columns and parameters are parallel, so the field's position picks its bind parameter.
    return {":" + loop->parameters[static_cast<std::size_t>(found - loop->columns.begin())], ValueType::Unknown};
  }
  // For example, HR.ORDERS_SEQ.NEXTVAL gives the sequence HR.ORDERS_SEQ. Marking open scalar
  // subqueries uncacheable keeps a kept result from hiding a new sequence value.
  if (path.size() >= 2 && !path.back().quoted && (path.back().text == "NEXTVAL" || path.back().text == "CURRVAL")) {
    if (path.back().text == "CURRVAL") fail(expression.begin, "unsupported construct CURRVAL");
    if (path.size() > 3) fail(expression.begin, "sequence name with more than two parts");
    std::string sequence;
    for (std::size_t index = 0; index + 1 < path.size(); ++index) {
      if (index > 0) sequence += ".";
      sequence += path[index].text;
    }
    const std::string stored = storedSequenceName(sequence);
    readsUncacheable();
    return {"oracompat_nextval(" + quoteString(stored) + ")", ValueType::Number};
  }
  const std::string qualified = joinedPath(path);
  // A routine named without parentheses is accepted only if it is a function that needs no
  // arguments; it is emitted as a call with none.
  if (const RoutineEntry* routine = m_catalog.findRoutine(qualified)) {
    readsUncacheable();
    if (routine->kind != RoutineEntry::Kind::Function) {
      fail(expression.begin, qualified + " is not a function");
    }
    if (routine->minArguments > 0) {
      fail(expression.begin, 6553, "PLS-306: wrong number or types of arguments in call to '" + qualified + "'");
    }
    return {quoteIdentifier(routine->sqliteName) + "()", ValueType::Unknown};
  }
  if (path.size() == 1 && !path[0].quoted) {
    const std::string& word = path[0].text;
    // The flag records that the translated SQL reads oracompat_sysdate().
    if (word == "SYSDATE") {
      m_translation.usesSysdate = true;
      return {"oracompat_sysdate()", ValueType::Date};
    }
    if (word == "USER") return {"oracompat_user()", ValueType::Text};
    if (word == "ROWNUM") fail(expression.begin, "unsupported construct ROWNUM outside 'ROWNUM <= n' in WHERE");
  }
  if (path.size() > 3) fail(expression.begin, "name with more than three parts: " + qualified);
  if (expression.outerJoin && !m_outerJoinMarkersRead) {
    // Reaching here means the marker was not consumed by the join analysis.
    fail(expression.begin, 1705, "an outer join cannot be specified on this column");
  }
  // Only the qualifier and the column are written, so a three-part S.T.C becomes "T"."C".
  const ColumnTarget target = resolveColumn(path, scope);
  std::string sql;
  if (path.size() >= 2) sql = quoteIdentifier(path[path.size() - 2].text) + ".";
  sql += quoteIdentifier(path.back().text);
  noteColumn(path, target, scope, sql);
  // A column from an outer scope keeps only its type; distinct-value and origin details pass
  // upward only for the current scope.
  if (target.depth != 0) return {sql, target.type};
  return {sql, target.type, target.distinctValues, target.origin};
}

// Catalog routines are tried first; their argument count must lie within the routine's minimum and
// maximum, and * is rejected. Arguments pass unconverted and the result type is Unknown. Only an
// unquoted one-part name falls through to the built-in table.
Generator::Generated Generator::call(const Expression& expression, const Scope* scope) {
  const std::string qualified = joinedPath(expression.path);
  if (const RoutineEntry* routine = m_catalog.findRoutine(qualified)) {
    readsUncacheable();
    if (routine->kind == RoutineEntry::Kind::TableFunction) {
      fail(expression.begin, "table function " + qualified + " outside TABLE() in FROM");
    }
    if (routine->kind == RoutineEntry::Kind::Procedure) {
      fail(expression.begin, "procedure " + qualified + " used as a function");
    }
    const int count = static_cast<int>(expression.children.size());
    if (expression.star || count < routine->minArguments || count > routine->maxArguments) {
      fail(expression.begin, 6553, "PLS-306: wrong number or types of arguments in call to '" + qualified + "'");
    }
    std::string sql = quoteIdentifier(routine->sqliteName) + "(";
    for (std::size_t index = 0; index < expression.children.size(); ++index) {
      if (index > 0) sql += ", ";
      sql += this->expression(*expression.children[index], scope).sql;
    }
    return {sql + ")", ValueType::Unknown};
  }
  if (expression.path.size() == 1 && !expression.path[0].quoted) {
    return builtin(expression, expression.path[0].text, scope);
  }
  throw Error::numbered(904, qualified + ": invalid identifier (no such function) at " +
                       describePosition(m_source, expression.begin));
}

Generator::Generated Generator::binary(const Expression& expression, const Scope* scope) {
  const std::string& op = expression.text;
  if (op == "||") {
    // Flatten a || b || c into one call: NULL operands are skipped.
    std::vector<const Expression*> operands;
    // Right is pushed before left so that left is popped first, keeping source order; for example,
    // ((a || b) || c) gives operands a, b, c in one oracompat_concat call.
    std::vector<const Expression*> pending{&expression};
    while (!pending.empty()) {
      const Expression* current = pending.back();
      pending.pop_back();
      if (current->kind == ExpressionKind::Binary && current->text == "||") {
        pending.push_back(current->children[1].get());
        pending.push_back(current->children[0].get());
      } else {
        operands.push_back(current);
      }
    }
    std::string sql = "oracompat_concat(";
    for (std::size_t index = 0; index < operands.size(); ++index) {
      if (index > 0) sql += ", ";
      sql += this->expression(*operands[index], scope).sql;
    }
    return {sql + ")", ValueType::Text};
  }
  const Generated left = this->expression(*expression.children[0], scope);
  const Generated right = this->expression(*expression.children[1], scope);
  if (op == "AND" || op == "OR") return {"(" + left.sql + " " + op + " " + right.sql + ")", ValueType::Number};
  // Division goes to oracompat_divide without operand conversion.
  if (op == "/") return {"oracompat_divide(" + left.sql + ", " + right.sql + ")", ValueType::Number};
  if (isComparison(op)) {
    return {"(" + comparedOperand(*expression.children[0], left, right.type) + " " + op + " " +
                comparedOperand(*expression.children[1], right, left.type) + ")",
            ValueType::Number};
  }
  // Date +/- non-date and non-date + Date give Date; anything else, date - date included, gives
  // Number. For example, SYSDATE - 1 is Date and SYSDATE - hired is Number.
  ValueType type = ValueType::Number;
  if ((op == "+" || op == "-") && left.type == ValueType::Date && right.type != ValueType::Date) type = ValueType::Date;
  if (op == "+" && right.type == ValueType::Date && left.type != ValueType::Date) type = ValueType::Date;
  return {"(" + arithmeticOperand(*expression.children[0], left) + " " + op + " " +
              arithmeticOperand(*expression.children[1], right) + ")",
          type};
}

// Marks every scalar subquery currently being generated, enclosing ones included, so none of them
// is wrapped in the result cache.
void Generator::readsUncacheable() {
  for (Correlation& correlation : m_correlations) correlation.cacheable = false;
}

// A column that a scalar subquery being written reads from a block around
// it is part of its correlation. Only qualified names are taken: at the
// subquery's place an unqualified one might name another column.
void Generator::noteColumn(const NamePath& path, const ColumnTarget& target, const Scope* scope,
                           const std::string& sql) {
  // Returns early when no scalar subquery is open or the column did not resolve to a scope.
  if (m_correlations.empty() || target.depth < 0) return;
  // distance counts scopes from here up to the one the subquery sits in. A target at depth >=
  // distance lies at or outside that scope; for example, with distance 1, depth 0 is inside the
  // subquery and depth 1 is outside.
  for (Correlation& correlation : m_correlations) {
    int distance = 0;
    const Scope* current = scope;
    while (current != nullptr && current != correlation.outer) {
      current = current->parent;
      ++distance;
    }
    if (current == nullptr || target.depth < distance) continue;
    if (path.size() < 2) {
      correlation.cacheable = false;
    } else if (std::find(correlation.columns.begin(), correlation.columns.end(), sql) == correlation.columns.end()) {
      correlation.columns.push_back(sql);
    }
  }
}

// A correlated scalar subquery keeps its last result with the values of
// the columns it reads from outside, as Oracle's scalar subquery caching
// does, and runs again only when they change: rows of one product in a row
// come out of a per-day grouping one after the other.
Generator::Generated Generator::scalarSubquery(const Expression& expression, const Scope* scope) {
  // The correlation is pushed before the body is generated, so names inside it register their
  // outer reads, and it is popped right after.
  const Query& subquery = *expression.query;
  m_correlations.push_back(Correlation{scope, {}, true});
  const GeneratedQuery generated = query(subquery, scope);
  Correlation correlation = std::move(m_correlations.back());
  m_correlations.pop_back();
  // What the subquery reads from outside the enclosing subqueries, it reads
  // from outside them too.
  for (Correlation& enclosing : m_correlations) {
    // Only uncacheability is passed up to the enclosing subqueries; the inner subquery's outside
    // columns are not added to theirs.
    if (!correlation.cacheable) enclosing.cacheable = false;
  }
  if (generated.columns.size() != 1) fail(subquery.offset, 913, "too many values");
  // An aggregate without GROUP BY always gives exactly one row; anything
  // else is checked to give at most one (ORA-01427).
  const bool oneRow = subquery.cores.size() == 1 && subquery.cores[0].groupBy.empty() &&
                      !subquery.cores[0].items[0].star && containsAggregate(*subquery.cores[0].items[0].expression);
  // Otherwise, LIMIT 2 reads at most two rows, and oracompat_single_row receives their count with
  // the first column, referenced by its quoted output name.
  std::string sql = oneRow ? "(" + generated.sql + ")"
                           : "(SELECT oracompat_single_row(count(*), " + quoteIdentifier(generated.columns[0].name) +
                                 ") FROM (SELECT * FROM (" + generated.sql + ") LIMIT 2))";
  // Only a cacheable subquery that reads at least one outside column is wrapped. Each wrapped
  // subquery gets the next site number in this translation; for example, site 3 reading "o"."DAY"
  // probes oracompat_subquery_kept(3, "o"."DAY"), or else evaluates the query and hands the value
  // to oracompat_subquery_keep(3, ...).
  if (correlation.cacheable && !correlation.columns.empty()) {
    const std::string site = std::to_string(++m_translation.cachedSubqueries);
    std::string probe = "oracompat_subquery_kept(" + site;
    for (const std::string& column : correlation.columns) probe += ", " + column;
    sql = "CASE WHEN " + probe + ") THEN oracompat_subquery_result(" + site + ") ELSE oracompat_subquery_keep(" +
          site + ", " + sql + ") END";
  }
  return {sql, generated.columns[0].type};
}

}  // namespace oracompat
