// The order in which the FROM items of one query block are written in
// SQLite, once (+) joins have become LEFT JOINs: SQLite rejects an ON clause
// that names a table to its right, and a table function can only read the
// tables placed before it.
#pragma once

#include <cstddef>
#include <vector>

namespace oracompat {

struct JoinNode {
  bool optional = false;                // the (+) side of an outer join
  std::vector<std::size_t> dependsOn;   // items that must come before this one
};

// A topological order of the nodes: among the items that may come next,
// preserved items before optional ones, each in written order. Throws Error
// ORA-01416 when the dependencies form a cycle (two tables outer-joined to
// each other).
std::vector<std::size_t> orderJoinNodes(const std::vector<JoinNode>& nodes);

}  // namespace oracompat
