// The pass's order over the tables below a reference table: a depth-first
// walk tells the edges that close a cycle from the others, and the longest
// road from the reference table over the others gives each table its level,
// so that a table reached by two roads comes after both of its bases.
#include "pricing/cascade_levels.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace pricing {

namespace {

enum class Visit { Open, Closed };

class CascadeWalk {
 public:
  explicit CascadeWalk(const DependentsOf& dependentsOf) : m_dependentsOf(dependentsOf) {}

  void enter(double table) {
    m_visits[table] = Visit::Open;
    for (double dependent : m_dependentsOf(table)) {
      const auto found = m_visits.find(dependent);
      if (found == m_visits.end()) {
        m_forward.emplace_back(table, dependent);
        enter(dependent);
      } else if (found->second == Visit::Open) {
        m_closing.emplace_back(table, dependent);
      } else {
        m_forward.emplace_back(table, dependent);
      }
    }
    m_visits[table] = Visit::Closed;
    m_finished.push_back(table);
  }

  std::vector<CascadeTable> order() const {
    std::map<double, std::vector<double>> dependents;
    for (const auto& [base, dependent] : m_forward) dependents[base].push_back(dependent);
    std::map<double, CascadeTable> tables;
    const auto levelOf = [&](double table) {
      const auto found = tables.find(table);
      return found == tables.end() ? 0 : found->second.level;
    };
    // Reverse finishing order is a topological order of the edges that close
    // no cycle: a table's level is final before its dependents are reached.
    for (auto table = m_finished.rbegin(); table != m_finished.rend(); ++table) {
      const int level = levelOf(*table) + 1;
      for (double dependent : dependents[*table]) {
        const auto [entry, added] = tables.try_emplace(dependent, CascadeTable{dependent, *table, level, false});
        if (added) continue;
        // The later of two bases: the deeper one, or the larger key on one level.
        if (level > entry->second.level || (level == entry->second.level && *table > entry->second.base)) {
          entry->second.base = *table;
          entry->second.level = level;
        }
      }
    }
    std::optional<CascadeTable> returning;
    for (const auto& [base, dependent] : m_closing) {
      const auto found = tables.find(dependent);
      if (found != tables.end()) {
        found->second.cycle = true;
        continue;
      }
      // Only the reference table is reached by closing edges alone: it is
      // priced at its first reach.
      const CascadeTable reach{dependent, base, levelOf(base) + 1, true};
      if (!returning || reach.level < returning->level || (reach.level == returning->level && base < returning->base)) {
        returning = reach;
      }
    }
    std::vector<CascadeTable> ordered;
    ordered.reserve(tables.size() + 1);
    for (const auto& [key, table] : tables) ordered.push_back(table);
    if (returning) ordered.push_back(*returning);
    std::sort(ordered.begin(), ordered.end(), [](const CascadeTable& left, const CascadeTable& right) {
      return left.level != right.level ? left.level < right.level : left.key < right.key;
    });
    return ordered;
  }

 private:
  const DependentsOf& m_dependentsOf;
  std::map<double, Visit> m_visits;
  std::vector<std::pair<double, double>> m_forward;
  std::vector<std::pair<double, double>> m_closing;
  std::vector<double> m_finished;
};

}  // namespace

std::vector<CascadeTable> planCascade(double reference, CascadeScope scope, const DependentsOf& dependentsOf) {
  if (scope == CascadeScope::DirectDependents) {
    std::vector<CascadeTable> tables;
    for (double dependent : dependentsOf(reference)) tables.push_back({dependent, reference, 1, false});
    return tables;
  }
  CascadeWalk walk(dependentsOf);
  walk.enter(reference);
  return walk.order();
}

}  // namespace pricing
