// Moving WHERE conditions into inline views; see filter_pushdown.h.
#include "oracompat/filter_pushdown.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "oracompat/generator.h"

namespace oracompat {

namespace {

using ast::Expression;
using ast::ExpressionKind;
using ast::ExpressionPointer;
using ast::FromItem;
using ast::NamePath;
using ast::Query;
using ast::SelectCore;
using ast::SelectItem;

bool isWord(const NamePath& path, std::string_view word) {
  return path.size() == 1 && !path[0].quoted && path[0].text == word;
}

// Values of the session and the statement, the same wherever they are read.
bool isSessionValue(const NamePath& path) { return isWord(path, "USER") || isWord(path, "SYSDATE"); }

// Names whose value depends on where they are read, or that change state.
bool isPositional(const NamePath& path) {
  if (isWord(path, "ROWNUM") || isWord(path, "LEVEL")) return true;
  return path.size() >= 2 && !path.back().quoted && (path.back().text == "NEXTVAL" || path.back().text == "CURRVAL");
}

// The name that qualifies an item's columns; empty for an inline view
// without alias.
std::string itemName(const FromItem& item) {
  if (item.hasAlias) return item.alias;
  if (item.kind == FromItem::Kind::Table && !item.table.empty()) return item.table.back().text;
  return {};
}

std::vector<ExpressionPointer> conjuncts(ExpressionPointer expression) {
  std::vector<ExpressionPointer> terms;
  if (!expression) return terms;
  if (expression->kind == ExpressionKind::Binary && expression->text == "AND") {
    for (auto& child : expression->children) {
      for (auto& term : conjuncts(std::move(child))) terms.push_back(std::move(term));
    }
    return terms;
  }
  terms.push_back(std::move(expression));
  return terms;
}

ExpressionPointer conjunction(std::vector<ExpressionPointer> terms) {
  ExpressionPointer result;
  for (auto& term : terms) {
    if (!result) {
      result = std::move(term);
      continue;
    }
    auto both = std::make_unique<Expression>();
    both->kind = ExpressionKind::Binary;
    both->text = "AND";
    both->begin = std::min(result->begin, term->begin);
    both->end = std::max(result->end, term->end);
    both->children.push_back(std::move(result));
    both->children.push_back(std::move(term));
    result = std::move(both);
  }
  return result;
}

// Calls f on every expression of a block's own level, nested queries left out.
template <typename Visit>
bool anyAtLevel(const Expression& expression, const Visit& visit) {
  if (visit(expression)) return true;
  return std::any_of(expression.children.begin(), expression.children.end(),
                     [&](const ExpressionPointer& child) { return anyAtLevel(*child, visit); });
}

template <typename Visit>
bool anyInBlock(const SelectCore& core, const Visit& visit) {
  const auto check = [&](const ExpressionPointer& expression) { return expression && anyAtLevel(*expression, visit); };
  return std::any_of(core.items.begin(), core.items.end(),
                     [&](const SelectItem& item) { return check(item.expression); }) ||
         check(core.where) || check(core.having) || std::any_of(core.groupBy.begin(), core.groupBy.end(), check);
}

bool numbersRows(const Expression& expression) {
  return expression.kind == ExpressionKind::Name && isPositional(expression.path);
}

bool aggregates(const Expression& expression) {
  return expression.kind == ExpressionKind::Call && expression.path.size() == 1 && !expression.path[0].quoted &&
         isAggregateFunction(expression.path[0].text);
}

// Where a term's names lead. A term can move into an inline view when all
// its own columns belong to that view and nothing in it stops the move.
struct TermNames {
  struct Column {
    Expression* name;
    std::size_t item;  // index in the block's FROM
  };
  bool movable = true;
  std::vector<Column> columns;
  std::set<std::string> innerNames;  // FROM names declared inside the term's subqueries
};

class TermReader {
 public:
  TermReader(const SelectCore& block, TermNames& names) : m_block(block), m_names(names) {}

  void expression(Expression& expression) {
    if (!m_names.movable) return;
    if (expression.outerJoin) {
      m_names.movable = false;
      return;
    }
    switch (expression.kind) {
      case ExpressionKind::Name:
        name(expression);
        return;
      case ExpressionKind::Call:
        if (expression.path.size() != 1 || expression.path[0].quoted) {
          m_names.movable = false;
          return;
        }
        // A registered routine may have side effects, and is called as often
        // as Oracle would call it only where written.
        if (isAggregateFunction(expression.path[0].text) ? m_scopes.empty()
                                                         : !Generator::isBuiltinFunction(expression.path[0].text)) {
          m_names.movable = false;
          return;
        }
        break;
      default:
        break;
    }
    for (auto& child : expression.children) this->expression(*child);
    if (expression.query) query(*expression.query);
  }

 private:
  void name(Expression& expression) {
    const NamePath& path = expression.path;
    if (isPositional(path)) {
      m_names.movable = false;
    } else if (isSessionValue(path)) {
      // the same value at every level
    } else if (path.size() == 1) {
      // Unqualified: the block's only item when read at the block's level;
      // inside a subquery it may be the subquery's own column, which only
      // the catalog could tell.
      if (m_scopes.empty() && m_block.from.size() == 1) {
        m_names.columns.push_back({&expression, 0});
      } else {
        m_names.movable = false;
      }
    } else if (path.size() == 2) {
      for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        if (scope->count(path[0].text) != 0) return;  // a subquery's own column
      }
      for (std::size_t index = 0; index < m_block.from.size(); ++index) {
        if (itemName(m_block.from[index]) == path[0].text) {
          m_names.columns.push_back({&expression, index});
          return;
        }
      }
      m_names.movable = false;  // a query further out
    } else {
      m_names.movable = false;
    }
  }

  void query(Query& query) {
    for (SelectCore& core : query.cores) {
      std::set<std::string> scope;
      for (const FromItem& item : core.from) {
        const std::string declared = itemName(item);
        if (!declared.empty()) scope.insert(declared);
      }
      m_names.innerNames.insert(scope.begin(), scope.end());
      m_scopes.push_back(std::move(scope));
      for (FromItem& item : core.from) {
        if (item.derived) this->query(*item.derived);
        if (item.function) expression(*item.function);
      }
      for (SelectItem& item : core.items) {
        if (item.expression) expression(*item.expression);
      }
      if (core.where) expression(*core.where);
      for (auto& group : core.groupBy) expression(*group);
      if (core.having) expression(*core.having);
      m_scopes.pop_back();
    }
    for (auto& order : query.orderBy) {
      if (order.expression) expression(*order.expression);
    }
  }

  const SelectCore& m_block;
  TermNames& m_names;
  std::vector<std::set<std::string>> m_scopes;
};

std::string outputName(const SelectItem& item) {
  if (!item.alias.empty()) return item.alias;
  if (item.expression && item.expression->kind == ExpressionKind::Name) return item.expression->path.back().text;
  return {};
}

bool isIdentifier(std::string_view text) {
  if (text.empty() || !((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'))) return false;
  return std::all_of(text.begin(), text.end(), [](char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '#';
  });
}

enum class Presence { Yes, No, Unknown };

const FromItem* starSource(const SelectCore& core, const SelectItem& star) {
  if (star.starQualifier.empty()) return core.from.size() == 1 ? &core.from[0] : nullptr;
  if (star.starQualifier.size() != 1) return nullptr;
  for (const FromItem& item : core.from) {
    if (itemName(item) == star.starQualifier[0].text) return &item;
  }
  return nullptr;
}

Presence exposes(const Query& query, const std::string& column);

// The inline view whose column of that name a star of the block brings in:
// Yes with the view, No, or Unknown (a star over a table, or two views that
// both have the column).
struct StarColumn {
  Presence presence = Presence::No;
  const FromItem* source = nullptr;
};

StarColumn starColumn(const SelectCore& core, const std::string& column) {
  StarColumn found;
  for (const SelectItem& item : core.items) {
    if (!item.star) continue;
    const FromItem* source = starSource(core, item);
    if (source == nullptr || !source->derived) return {Presence::Unknown, nullptr};
    const Presence here = exposes(*source->derived, column);
    if (here == Presence::Unknown || (here == Presence::Yes && found.source != nullptr)) {
      return {Presence::Unknown, nullptr};
    }
    if (here == Presence::Yes) found = {Presence::Yes, source};
  }
  return found;
}

// Whether the query's result has a column of that name (as the first branch
// of a compound names them).
Presence exposes(const Query& query, const std::string& column) {
  const SelectCore& core = query.cores.front();
  for (const SelectItem& item : core.items) {
    if (!item.star && outputName(item) == column) return Presence::Yes;
  }
  return starColumn(core, column).presence;
}

// The plain column, qualified, that an inline view's query passes through
// as its result column; nothing when the column is computed, ambiguous or
// cannot be placed for certain.
std::optional<NamePath> passedThrough(const SelectCore& core, const std::string& column) {
  if (!isIdentifier(column)) return std::nullopt;
  const SelectItem* explicitItem = nullptr;
  for (const SelectItem& item : core.items) {
    if (item.star || outputName(item) != column) continue;
    if (explicitItem != nullptr) return std::nullopt;
    explicitItem = &item;
  }
  if (explicitItem != nullptr) {
    if (starColumn(core, column).presence != Presence::No) return std::nullopt;
    const Expression& expression = *explicitItem->expression;
    if (expression.kind != ExpressionKind::Name || isPositional(expression.path) ||
        isSessionValue(expression.path)) {
      return std::nullopt;
    }
    if (expression.path.size() == 2) {
      const bool own = std::any_of(core.from.begin(), core.from.end(),
                                   [&](const FromItem& item) { return itemName(item) == expression.path[0].text; });
      return own ? std::optional<NamePath>(expression.path) : std::nullopt;
    }
    // Unqualified: certain only for an inline view that has the column.
    if (expression.path.size() != 1 || core.from.size() != 1 || !core.from[0].derived) return std::nullopt;
    const std::string qualifier = itemName(core.from[0]);
    if (qualifier.empty() || exposes(*core.from[0].derived, expression.path[0].text) != Presence::Yes) {
      return std::nullopt;
    }
    return NamePath{{qualifier, false}, expression.path[0]};
  }
  const StarColumn star = starColumn(core, column);
  if (star.presence != Presence::Yes || itemName(*star.source).empty()) return std::nullopt;
  return NamePath{{itemName(*star.source), false}, {column, false}};
}

// Whether a qualified column is one of the block's GROUP BY expressions.
bool groupsBy(const SelectCore& core, const NamePath& column) {
  return std::any_of(core.groupBy.begin(), core.groupBy.end(), [&](const ExpressionPointer& group) {
    if (group->kind != ExpressionKind::Name) return false;
    if (group->path.size() == 2) return group->path[0].text == column[0].text && group->path[1].text == column[1].text;
    return group->path.size() == 1 && core.from.size() == 1 && itemName(core.from[0]) == column[0].text &&
           group->path[0].text == column[1].text;
  });
}

// Whether a term may be moved into the query; the view's columns the term
// reads are then rewritten as the query's own.
bool moveInto(Query& query, ExpressionPointer& term, TermNames& names) {
  if (query.cores.size() != 1) return false;
  SelectCore& core = query.cores.front();
  if (core.distinct || anyInBlock(core, numbersRows)) return false;
  if (core.groupBy.empty() && anyInBlock(core, aggregates)) return false;
  std::vector<NamePath> replacements;
  for (const TermNames::Column& column : names.columns) {
    auto replacement = passedThrough(core, column.name->path.back().text);
    if (!replacement || names.innerNames.count((*replacement)[0].text) != 0) return false;
    if (!core.groupBy.empty() && !groupsBy(core, *replacement)) return false;
    replacements.push_back(std::move(*replacement));
  }
  for (std::size_t index = 0; index < names.columns.size(); ++index) {
    names.columns[index].name->path = std::move(replacements[index]);
  }
  std::vector<ExpressionPointer> terms = conjuncts(std::move(core.where));
  terms.push_back(std::move(term));
  core.where = conjunction(std::move(terms));
  return true;
}

// The items an outer join may extend with nulls: those marked with (+).
std::set<std::string> optionalItems(const std::vector<ExpressionPointer>& terms, bool& unplaced) {
  std::set<std::string> optional;
  std::vector<const Expression*> pending;
  for (const auto& term : terms) pending.push_back(term.get());
  while (!pending.empty()) {
    const Expression* expression = pending.back();
    pending.pop_back();
    if (expression->outerJoin) {
      if (expression->path.size() == 2) {
        optional.insert(expression->path[0].text);
      } else {
        unplaced = true;
      }
    }
    for (const auto& child : expression->children) pending.push_back(child.get());
  }
  return optional;
}

void pushDownQuery(Query& query);

void pushDownExpression(Expression& expression) {
  for (auto& child : expression.children) pushDownExpression(*child);
  if (expression.query) pushDownQuery(*expression.query);
}

void pushDownCore(SelectCore& core) {
  if (core.where && !anyInBlock(core, numbersRows)) {
    std::vector<ExpressionPointer> terms = conjuncts(std::move(core.where));
    bool unplaced = false;
    const std::set<std::string> optional = optionalItems(terms, unplaced);
    std::vector<ExpressionPointer> kept;
    for (auto& term : terms) {
      TermNames names;
      TermReader(core, names).expression(*term);
      bool moved = false;
      if (names.movable && !unplaced && !names.columns.empty()) {
        const std::size_t item = names.columns.front().item;
        const bool oneItem = std::all_of(names.columns.begin(), names.columns.end(),
                                         [&](const TermNames::Column& column) { return column.item == item; });
        FromItem& target = core.from[item];
        if (oneItem && target.derived && optional.count(itemName(target)) == 0) {
          moved = moveInto(*target.derived, term, names);
        }
      }
      if (!moved) kept.push_back(std::move(term));
    }
    core.where = conjunction(std::move(kept));
  }
  for (FromItem& item : core.from) {
    if (item.derived) pushDownQuery(*item.derived);
  }
  for (SelectItem& item : core.items) {
    if (item.expression) pushDownExpression(*item.expression);
  }
  if (core.where) pushDownExpression(*core.where);
  if (core.having) pushDownExpression(*core.having);
}

void pushDownQuery(Query& query) {
  for (SelectCore& core : query.cores) pushDownCore(core);
}

}  // namespace

void pushDownFilters(ast::Query& query) { pushDownQuery(query); }

}  // namespace oracompat
