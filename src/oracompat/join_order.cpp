// Topological order of FROM items: see join_order.h.
#include "oracompat/join_order.h"

#include "oracompat/error.h"

namespace oracompat {

std::vector<std::size_t> orderJoinNodes(const std::vector<JoinNode>& nodes) {
  const std::size_t count = nodes.size();
  std::vector<std::size_t> waitingFor(count, 0);
  std::vector<std::vector<std::size_t>> dependents(count);
  for (std::size_t node = 0; node < count; ++node) {
    for (std::size_t dependency : nodes[node].dependsOn) {
      // Self-dependencies and out-of-range indices are ignored.
      if (dependency == node || dependency >= count) continue;
      ++waitingFor[node];
      dependents[dependency].push_back(node);
    }
  }
  std::vector<bool> placed(count, false);
  std::vector<std::size_t> order;
  // Each round takes the first ready preserved item, else the first ready optional one. With item
  // 0 optional, item 1 preserved and no dependencies, the order is 1, 0.
  while (order.size() < count) {
    std::size_t chosen = count;
    for (std::size_t node = 0; node < count && chosen == count; ++node) {
      if (!placed[node] && waitingFor[node] == 0 && !nodes[node].optional) chosen = node;
    }
    for (std::size_t node = 0; node < count && chosen == count; ++node) {
      if (!placed[node] && waitingFor[node] == 0) chosen = node;
    }
    // Items remain but none is ready, so the dependencies loop.
    if (chosen == count) throw Error::numbered(1416, "two tables cannot be outer-joined to each other");
    placed[chosen] = true;
    order.push_back(chosen);
    // Placing an item frees one wait of each item that depends on it.
    for (std::size_t dependent : dependents[chosen]) --waitingFor[dependent];
  }
  return order;
}

}  // namespace oracompat
