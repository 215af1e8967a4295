// Query blocks: FROM items (tables, derived tables, TABLE() row sources),
// the (+) outer joins turned into LEFT JOINs in dependency order, ROWNUM
// limits, select lists with Oracle's column names, set operations, ORDER BY
// with Oracle's placing of NULLs.
#include <algorithm>
#include <functional>
#include <string_view>
#include <tuple>

#include "oracompat/connection.h"
#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/join_order.h"
#include "oracompat/stored_names.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

namespace {

void splitConjunction(const Expression* expression, std::vector<const Expression*>& terms) {
  if (expression == nullptr) return;
  if (expression->kind == ExpressionKind::Binary && expression->text == "AND") {
    splitConjunction(expression->children[0].get(), terms);
    splitConjunction(expression->children[1].get(), terms);
    return;
  }
  terms.push_back(expression);
}

// Column names of an expression tree, outside subqueries; marked tells
// whether a name carries (+). forbidden is the construct under which a (+)
// may not stand, when any.
struct NameUse {
  const Expression* name;
  const char* forbidden;
};

void collectNames(const Expression& expression, const char* forbidden, std::vector<NameUse>& names,
                  bool& hasSubquery) {
  if (expression.kind == ExpressionKind::Name) {
    names.push_back(NameUse{&expression, forbidden});
    return;
  }
  if (expression.query) hasSubquery = true;
  const char* inner = forbidden;
  if (expression.kind == ExpressionKind::Binary && expression.text == "OR") inner = "OR";
  if (expression.kind == ExpressionKind::InList) inner = "IN";
  for (const auto& child : expression.children) collectNames(*child, inner, names, hasSubquery);
}

// A comparison with a bare column on one side: false, never true, when the
// column is NULL, so it keeps no null-extended row of the column's table.
bool isNullRejectingComparison(const Expression& term) {
  static constexpr std::string_view kComparisons[] = {"=", "<>", "<", "<=", ">", ">="};
  if (term.kind != ExpressionKind::Binary) return false;
  bool comparison = false;
  for (std::string_view op : kComparisons) comparison = comparison || term.text == op;
  return comparison;
}

// An optional item that a plain comparison on one of its columns filters
// (f.codigo_familia = m.codigo_familia beside g.codigo_familia =
// m.codigo_familia(+)) loses every null-extended row: the join is inner, as
// Oracle reads it too. Written as inner, its conditions become ordinary ones
// and SQLite may use all of them to look the item up, and the items it was
// joined to may turn inner in their turn.
void makeFilteredJoinsInner(std::vector<JoinNode>& nodes, std::vector<std::vector<const Expression*>>& joinTerms,
                            std::vector<const Expression*>& filters,
                            const std::function<int(const Expression&)>& sourceOf) {
  auto rejectedSource = [&](const Expression& term, std::size_t candidate) {
    if (!isNullRejectingComparison(term)) return false;
    for (const auto& side : term.children) {
      if (side->kind == ExpressionKind::Name && !side->outerJoin && sourceOf(*side) == static_cast<int>(candidate)) {
        return true;
      }
    }
    return false;
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t candidate = 0; candidate < nodes.size(); ++candidate) {
      if (!nodes[candidate].optional) continue;
      bool rejected = false;
      for (const Expression* term : filters) rejected = rejected || rejectedSource(*term, candidate);
      for (std::size_t other = 0; other < nodes.size() && !rejected; ++other) {
        if (nodes[other].optional) continue;
        for (const Expression* term : joinTerms[other]) rejected = rejected || rejectedSource(*term, candidate);
      }
      if (!rejected) continue;
      nodes[candidate].optional = false;
      changed = true;
    }
  }
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (nodes[index].optional) continue;
    filters.insert(filters.end(), joinTerms[index].begin(), joinTerms[index].end());
    joinTerms[index].clear();
  }
}

}  // namespace

std::string Generator::storedTableName(const NamePath& path, std::size_t offset) const {
  std::string stored;
  if (path.size() == 2) {
    stored = mappedName(path[0].text, path[1].text);
  } else if (path.size() != 1) {
    fail(offset, "table name with more than two parts");
  } else if (const auto target = m_catalog.synonymTarget(path[0].text)) {
    stored = *target;
  } else {
    stored = lowerCase(path[0].text);
  }
  if (m_catalog.isInternalTable(stored)) {
    std::string written;
    for (const NamePart& part : path) written += (written.empty() ? "" : ".") + part.text;
    throw Error::numbered(942, "table or view does not exist (" + written + ") at " + describePosition(m_source, offset));
  }
  return stored;
}

Generator::Source Generator::tableSource(const FromItem& item) {
  Source source;
  const NamePath& path = item.table;
  source.alias = item.hasAlias ? item.alias : path.back().text;
  if (path.size() == 1 && !path[0].quoted && path[0].text == "DUAL" && !m_catalog.synonymTarget("DUAL")) {
    source.dual = true;
    source.sql = "(SELECT 'X' AS \"DUMMY\") AS " + quoteIdentifier(source.alias);
    source.columns = std::vector<OutputColumn>{{"DUMMY", ValueType::Text}};
    return source;
  }
  const std::string stored = storedTableName(path, item.offset);
  source.sql = quoteIdentifier(stored) + " AS " + quoteIdentifier(source.alias);
  if (const auto columns = m_catalog.tableColumns(stored)) {
    std::vector<OutputColumn> outputs;
    const int reading = m_readings++;
    for (const CatalogColumn& column : *columns) {
      m_origins.push_back(Origin{reading, stored, column.name, column.distinctValues > 0 && column.notNull});
      outputs.push_back(OutputColumn{column.name, typeOfDeclaration(column.declaredType), column.notNull,
                                     column.distinctValues, static_cast<int>(m_origins.size()) - 1});
    }
    source.columns = std::move(outputs);
  }
  return source;
}

GeneratedQuery Generator::query(const Query& query, const Scope* outer) {
  if (query.cores.size() == 1) return core(query.cores[0], outer, &query.orderBy, false);
  GeneratedQuery result;
  std::vector<std::vector<int>> branchOrigins;
  for (std::size_t index = 0; index < query.cores.size(); ++index) {
    GeneratedQuery branch = core(query.cores[index], outer, nullptr, true);
    if (index == 0) branchOrigins.resize(branch.columns.size());
    for (std::size_t column = 0; column < branch.columns.size() && column < branchOrigins.size(); ++column) {
      branchOrigins[column].push_back(branch.columns[column].origin);
    }
    if (index == 0) {
      result.columns = branch.columns;
    } else {
      if (branch.columns.size() != result.columns.size()) {
        fail(query.cores[index].offset, 1789, "query block has incorrect number of result columns");
      }
      for (std::size_t column = 0; column < branch.columns.size(); ++column) {
        if (result.columns[column].type == ValueType::Unknown) result.columns[column].type = branch.columns[column].type;
        result.columns[column].distinctValues =
            std::min(result.columns[column].distinctValues, branch.columns[column].distinctValues);
      }
      const std::string& op = query.setOperators[index - 1];
      result.sql += " " + (op == "MINUS" ? std::string("EXCEPT") : op) + " ";
    }
    result.sql += branch.sql;
  }
  std::map<std::vector<int>, int> readings;
  for (std::size_t column = 0; column < result.columns.size(); ++column) {
    result.columns[column].origin = compoundOrigin(branchOrigins[column], readings);
  }
  noteCompoundDecisions(readings);
  if (!query.orderBy.empty()) result.sql += orderBy(query.orderBy, nullptr, result.columns);
  return result;
}

std::string Generator::orderBy(const std::vector<OrderItem>& items, const Scope* scope,
                               const std::vector<OutputColumn>& columns) {
  std::string sql = " ORDER BY ";
  for (std::size_t index = 0; index < items.size(); ++index) {
    const OrderItem& item = items[index];
    const Expression& expression = *item.expression;
    if (index > 0) sql += ", ";
    if (expression.kind == ExpressionKind::Number) {
      const int position = std::atoi(expression.text.c_str());
      if (position < 1 || position > static_cast<int>(columns.size())) {
        fail(expression.begin, 1785, "ORDER BY item must be the number of a SELECT-list expression");
      }
      sql += expression.text;
    } else if (expression.kind == ExpressionKind::Name && expression.path.size() == 1 &&
               std::any_of(columns.begin(), columns.end(),
                           [&](const OutputColumn& column) { return column.name == expression.path[0].text; })) {
      sql += quoteIdentifier(expression.path[0].text);
    } else if (scope != nullptr) {
      sql += this->expression(expression, scope).sql;
      // Without a NULL to place, SQLite's own order is Oracle's, and an index
      // on the column can serve it where a NULLS clause would force a sort.
      if (expression.kind == ExpressionKind::Name) {
        const ColumnTarget target = resolveColumn(expression.path, scope);
        if (target.depth == 0 && target.notNull) {
          sql += item.descending ? " DESC" : " ASC";
          continue;
        }
      }
    } else {
      fail(expression.begin, "unsupported construct ORDER BY expression over a set operation");
    }
    // Oracle sorts NULL as the largest value.
    const bool nullsFirst = item.nulls == OrderItem::Nulls::Default ? item.descending
                                                                     : item.nulls == OrderItem::Nulls::First;
    sql += item.descending ? " DESC" : " ASC";
    sql += nullsFirst ? " NULLS FIRST" : " NULLS LAST";
  }
  return sql;
}

struct Generator::Block {
  explicit Block(const SelectCore& selectCore) : core(selectCore) {}

  const SelectCore& core;
  Scope scope;
  // Per FROM item: the table function it calls, when it calls one.
  std::vector<const RoutineEntry*> functions;
  std::vector<JoinNode> nodes;
  // Per FROM item: the (+) conditions that join it, when it is optional.
  std::vector<std::vector<const Expression*>> joinTerms;
  std::vector<const Expression*> filters;  // the WHERE conditions
  std::string limit;                       // from ROWNUM, when any
  bool hasAggregate = false;
};

// The FROM item of this block a column name points at, or -1.
int Generator::sourceInBlock(const Expression& name, const Scope& scope) const {
  const ColumnTarget target = resolveColumn(name.path, &scope);
  return target.depth == 0 ? static_cast<int>(target.source) : -1;
}

// The (+) markers have been read by then: the condition is generated without
// them.
std::string Generator::condition(const Expression& term, const Scope& scope) {
  const bool consumed = m_outerJoinMarkersRead;
  m_outerJoinMarkersRead = true;
  std::string sql = expression(term, &scope).sql;
  m_outerJoinMarkersRead = consumed;
  return sql;
}

void Generator::blockSources(Block& block, const Scope* outer) {
  const SelectCore& core = block.core;
  block.scope.parent = outer;
  block.functions.assign(core.from.size(), nullptr);
  for (std::size_t index = 0; index < core.from.size(); ++index) {
    const FromItem& item = core.from[index];
    Source source;
    switch (item.kind) {
      case FromItem::Kind::Table:
        source = tableSource(item);
        break;
      case FromItem::Kind::Derived: {
        const GeneratedQuery derived = query(*item.derived, outer);
        source.alias = item.hasAlias ? item.alias : std::string();
        source.sql = "(" + derived.sql + ")" + (item.hasAlias ? " AS " + quoteIdentifier(item.alias) : "");
        source.columns = derived.columns;
        for (OutputColumn& column : *source.columns) column.notNull = false;
        break;
      }
      case FromItem::Kind::TableFunction: {
        std::string qualified;
        for (const NamePart& part : item.function->path) qualified += (qualified.empty() ? "" : ".") + part.text;
        const RoutineEntry* routine = m_catalog.findRoutine(qualified);
        readsUncacheable();
        if (routine == nullptr || routine->kind != RoutineEntry::Kind::TableFunction) {
          throw Error::numbered(904, qualified + ": invalid identifier (no such table function) at " +
                               describePosition(m_source, item.function->begin));
        }
        if (static_cast<int>(item.function->children.size()) != routine->minArguments) {
          fail(item.function->begin, 6553,
               "PLS-306: wrong number or types of arguments in call to '" + qualified + "'");
        }
        block.functions[index] = routine;
        source.alias = item.hasAlias ? item.alias : item.function->path.back().text;
        std::vector<OutputColumn> columns;
        for (const std::string& column : routine->columns) columns.push_back(OutputColumn{column, ValueType::Unknown});
        source.columns = std::move(columns);
        break;
      }
    }
    block.scope.sources.push_back(std::move(source));
  }

  block.nodes.assign(core.from.size(), JoinNode{});
  // Table functions read the items their arguments name.
  for (std::size_t index = 0; index < core.from.size(); ++index) {
    if (block.functions[index] == nullptr) continue;
    const auto& arguments = core.from[index].function->children;
    std::vector<NameUse> names;
    bool hasSubquery = false;
    for (const auto& argument : arguments) collectNames(*argument, nullptr, names, hasSubquery);
    for (const NameUse& use : names) {
      const int source = sourceInBlock(*use.name, block.scope);
      if (source >= 0) block.nodes[index].dependsOn.push_back(static_cast<std::size_t>(source));
    }
    std::string sql = quoteIdentifier(block.functions[index]->sqliteName) + "(";
    for (std::size_t argument = 0; argument < arguments.size(); ++argument) {
      if (argument > 0) sql += ", ";
      sql += expression(*arguments[argument], &block.scope).sql;
    }
    block.scope.sources[index].sql = sql + ") AS " + quoteIdentifier(block.scope.sources[index].alias);
  }
}

// A ROWNUM comparison becomes the block's LIMIT; false when the term is
// none.
bool Generator::readRownumLimit(const Expression& term, Block& block) {
  if (term.kind != ExpressionKind::Binary) return false;
  const Expression& left = *term.children[0];
  const Expression& right = *term.children[1];
  auto isRownum = [](const Expression& side) {
    return side.kind == ExpressionKind::Name && side.path.size() == 1 && !side.path[0].quoted &&
           side.path[0].text == "ROWNUM";
  };
  const bool rownumLeft = isRownum(left);
  const bool rownumRight = isRownum(right);
  if (!rownumLeft && !rownumRight) return false;
  const Expression& bound = rownumLeft ? right : left;
  std::string op = term.text;
  if (rownumRight) op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
  if (bound.kind != ExpressionKind::Number && bound.kind != ExpressionKind::Bind) {
    fail(term.begin, "unsupported construct ROWNUM compared with an expression");
  }
  if (!block.limit.empty()) fail(term.begin, "unsupported construct ROWNUM used twice");
  const std::string value = expression(bound, &block.scope).sql;
  if (op == "<=") {
    block.limit = value;
  } else if (op == "<") {
    block.limit = "(" + value + ") - 1";
  } else if (op == "=" && bound.kind == ExpressionKind::Number) {
    block.limit = std::atof(bound.text.c_str()) == 1.0 ? "1" : "0";
  } else {
    fail(term.begin, "unsupported construct ROWNUM " + term.text);
  }
  return true;
}

// WHERE: ROWNUM limits, (+) join conditions, plain conditions.
void Generator::blockConditions(Block& block) {
  std::vector<const Expression*> terms;
  splitConjunction(block.core.where.get(), terms);
  block.joinTerms.assign(block.core.from.size(), {});
  for (const Expression* term : terms) {
    if (readRownumLimit(*term, block)) continue;
    std::vector<NameUse> names;
    bool hasSubquery = false;
    collectNames(*term, nullptr, names, hasSubquery);
    int optional = -1;
    for (const NameUse& use : names) {
      if (!use.name->outerJoin) continue;
      if (use.forbidden != nullptr) {
        throw Error::numbered(1719, "outer join operator (+) not allowed in operand of " +
                              std::string(use.forbidden) + " at " + describePosition(m_source, use.name->begin));
      }
      const int source = sourceInBlock(*use.name, block.scope);
      if (source < 0) {
        fail(use.name->begin, "(+) on a column of no table of this query block");
      }
      if (optional >= 0 && optional != source) {
        throw Error::numbered(1468, "a predicate may reference only one outer-joined table at " +
                              describePosition(m_source, use.name->begin));
      }
      optional = source;
    }
    if (optional < 0) {
      block.filters.push_back(term);
      continue;
    }
    if (hasSubquery) {
      throw Error::numbered(1799, "a column may not be outer-joined to a subquery at " +
                            describePosition(m_source, term->begin));
    }
    JoinNode& node = block.nodes[static_cast<std::size_t>(optional)];
    node.optional = true;
    for (const NameUse& use : names) {
      const int source = sourceInBlock(*use.name, block.scope);
      if (source >= 0 && source != optional) node.dependsOn.push_back(static_cast<std::size_t>(source));
    }
    block.joinTerms[static_cast<std::size_t>(optional)].push_back(term);
  }

  makeFilteredJoinsInner(block.nodes, block.joinTerms, block.filters,
                         [&](const Expression& name) { return sourceInBlock(name, block.scope); });
}

// The FROM clause: the items in dependency order, optional ones as LEFT
// JOINs on their (+) conditions.
std::string Generator::blockFrom(Block& block) {
  Scope& scope = block.scope;
  std::string fromSql;
  if (scope.sources.size() == 1 && scope.sources[0].dual) return fromSql;
  const std::vector<std::size_t> order = orderJoinNodes(block.nodes);
  for (std::size_t position = 0; position < order.size(); ++position) {
    const std::size_t index = order[position];
    const Source& source = scope.sources[index];
    const std::vector<const Expression*>& joinTerms = block.joinTerms[index];
    if (position == 0) {
      fromSql = " FROM " + source.sql;
      // An optional item with nothing before it is an ordinary filter.
      for (const Expression* term : joinTerms) block.filters.push_back(term);
      continue;
    }
    if (!block.nodes[index].optional) {
      fromSql += ", " + source.sql;
      continue;
    }
    if (scope.sources[index].columns) {
      for (OutputColumn& column : *scope.sources[index].columns) column.notNull = false;
    }
    fromSql += " LEFT JOIN " + source.sql + " ON ";
    for (std::size_t term = 0; term < joinTerms.size(); ++term) {
      if (term > 0) fromSql += " AND ";
      fromSql += condition(*joinTerms[term], scope);
    }
  }
  return fromSql;
}

std::string Generator::blockSelectList(Block& block, GeneratedQuery& result) {
  const SelectCore& core = block.core;
  std::string selectSql = core.distinct ? "SELECT DISTINCT " : "SELECT ";
  bool firstItem = true;
  auto addColumn = [&](const std::string& sql, const OutputColumn& column) {
    if (!firstItem) selectSql += ", ";
    firstItem = false;
    selectSql += sql + " AS " + quoteIdentifier(column.name);
    result.columns.push_back(column);
  };
  for (const SelectItem& item : core.items) {
    if (item.star) {
      bool matched = false;
      for (const Source& source : block.scope.sources) {
        if (!item.starQualifier.empty() && source.alias != item.starQualifier.back().text) continue;
        matched = true;
        const std::string qualifier = source.alias.empty() ? std::string() : quoteIdentifier(source.alias) + ".";
        if (!source.columns) {
          if (!firstItem) selectSql += ", ";
          firstItem = false;
          selectSql += qualifier + "*";
          continue;
        }
        for (const OutputColumn& column : *source.columns) {
          addColumn(qualifier + quoteIdentifier(column.name),
                    OutputColumn{column.name, column.type, false, column.distinctValues, column.origin});
        }
      }
      if (!matched) {
        std::string qualifier;
        for (const NamePart& part : item.starQualifier) qualifier += (qualifier.empty() ? "" : ".") + part.text;
        throw Error::numbered(904, qualifier + ".*: invalid identifier at " +
                             describePosition(m_source, item.offset));
      }
      continue;
    }
    if (containsAggregate(*item.expression)) block.hasAggregate = true;
    const Generated generated = expression(*item.expression, &block.scope);
    addColumn(generated.sql, OutputColumn{item.alias.empty() ? columnName(*item.expression) : item.alias,
                                          generated.type, false, generated.distinctValues, generated.origin});
  }
  return selectSql;
}

// WHERE, GROUP BY, HAVING, ORDER BY and LIMIT.
std::string Generator::blockTail(Block& block, const std::vector<OrderItem>* order,
                                 const std::vector<OutputColumn>& columns) {
  const SelectCore& core = block.core;
  noteJoinDecisions(block.filters, block.scope, block.nodes);
  std::string sql;
  if (!block.filters.empty()) {
    sql += " WHERE ";
    for (std::size_t index = 0; index < block.filters.size(); ++index) {
      if (index > 0) sql += " AND ";
      sql += condition(*block.filters[index], block.scope);
    }
  }
  if (!core.groupBy.empty()) {
    // The groups are the same in any key order, but SQLite sorts the rows on
    // the keys as listed and compares key by key: a key that tells most rows
    // apart ends most comparisons at once (a unique column of the largest
    // table first), and numbers compare faster than texts. Oracle promises no
    // order of groups either.
    std::vector<Generated> keys;
    for (const auto& key : core.groupBy) keys.push_back(expression(*key, &block.scope));
    const auto rank = [](const Generated& key) {
      return std::make_tuple(-key.distinctValues, key.type == ValueType::Text);
    };
    std::stable_sort(keys.begin(), keys.end(),
                     [&rank](const Generated& left, const Generated& right) { return rank(left) < rank(right); });
    dropDeterminedKeys(keys);
    sql += " GROUP BY ";
    for (std::size_t index = 0; index < keys.size(); ++index) {
      if (index > 0) sql += ", ";
      sql += keys[index].sql;
    }
  }
  if (core.having) sql += " HAVING " + expression(*core.having, &block.scope).sql;
  const bool ordered = order != nullptr && !order->empty();
  if (ordered) sql += orderBy(*order, &block.scope, columns);
  if (!block.limit.empty()) {
    // ROWNUM counts rows before grouping, DISTINCT and ORDER BY of its own
    // block; LIMIT would count after them.
    if (ordered || core.distinct || !core.groupBy.empty() || block.hasAggregate) {
      fail(core.offset, "unsupported construct ROWNUM in a query block with ORDER BY, GROUP BY, DISTINCT or an "
                        "aggregate (put the ordered query in an inline view)");
    }
    // Over an ordered inline view the rows arrive in the view's order: SQLite
    // keeps a subquery's ORDER BY when the query around it has a LIMIT.
    sql += " LIMIT " + block.limit;
  }
  return sql;
}

GeneratedQuery Generator::core(const SelectCore& core, const Scope* outer, const std::vector<OrderItem>* order,
                               bool wrapLimit) {
  const bool markersRead = m_outerJoinMarkersRead;
  m_outerJoinMarkersRead = false;
  Block block(core);
  // The order of the phases matters: the FROM clause makes the columns of
  // outer-joined items nullable before ORDER BY reads them, and a text with
  // several faults reports the same one first.
  blockSources(block, outer);
  blockConditions(block);
  const std::string fromSql = blockFrom(block);
  GeneratedQuery result;
  const std::string selectSql = blockSelectList(block, result);
  std::string sql = selectSql + fromSql + blockTail(block, order, result.columns);
  // A LIMIT inside a set operation must keep to its own branch.
  if (!block.limit.empty() && wrapLimit) sql = "SELECT * FROM (" + sql + ")";
  result.sql = std::move(sql);
  m_outerJoinMarkersRead = markersRead;
  return result;
}

}  // namespace oracompat
