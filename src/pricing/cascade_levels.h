// The order in which the dependent-table pass prices the tables below a
// reference table. By default only the tables based directly on it are
// priced. When the analyst asks for every level, the tables based on those
// follow, level by level: each table once, after its last base was priced,
// levels in order and ascending keys within a level. A table reached again
// through a base that leads back to it (a cycle: the reference table based
// on one of its descendants or on itself) is priced at its first reach,
// marked, and its dependents are not entered again.
//
//   const std::vector<CascadeTable> order = planCascade(reference, CascadeScope::AllLevels, dependentsOf);
//   for (const CascadeTable& table : order) ... price table.key from table.base ...
//
// Each reached table's dependents are asked for once; an error of
// dependentsOf leaves planCascade.
#pragma once

#include <functional>
#include <vector>

namespace pricing {

// Which tables below the reference table the pass prices.
enum class CascadeScope {
  DirectDependents,  // those based directly on it
  AllLevels,         // every level below it
};

struct CascadeTable {
  double key = 0;
  double base = 0;     // the base it is priced from (the last of its bases to be priced)
  int level = 1;       // 1: based directly on the reference table
  bool cycle = false;  // reached again through a base leading back to it
};

// Keys of the tables based on a table, in ascending order.
using DependentsOf = std::function<std::vector<double>(double key)>;

// The tables to price, in the order the pass prices them.
std::vector<CascadeTable> planCascade(double reference, CascadeScope scope, const DependentsOf& dependentsOf);

}  // namespace pricing
