// Where plain columns are read, and which rows decide which: what lets a
// GROUP BY leave out a key whose value the group has already fixed. This is
// the one rule by which keys are left out: a key read from a row that an
// earlier key's row decides.
//
// A reading is one FROM item's use of a stored table (or, for a compound
// query's column, the branches' readings together). Two columns of one
// reading come from one row. A reading's row decides another's when every row
// of the query that holds both holds the one row of the second that goes
// with the first: the same reading, or a WHERE equality A.x = B.k where B.k
// identifies B's row, or a chain of those.
//
// Within one block the chains are followed without a bound: each reading is
// visited once. A compound query needs the ways (the columns joined along)
// by which each branch's reading decides another, and those can multiply
// with every join, so that search has two bounds, each a wide margin over
// what the module's statements need; beyond either a key stays, which costs
// a longer sort and never changes a group:
// - chains of at most 8 joins: the worksheet statement's longest chain in a
//   branch of its union is 3 joins;
// - at most 2^16 steps for one compound query: the worksheet takes 16. Each
//   step writes one chain's text, so the bound keeps the translation of any
//   statement (done once per text) to milliseconds.
#include <algorithm>
#include <array>
#include <functional>
#include <set>

#include "oracompat/generator.h"
#include "oracompat/join_order.h"

namespace oracompat {

using namespace ast;

namespace {

// The bounds of the compound search; see the top of the file for their values.
constexpr int kPathStepBudget = 1 << 16;
constexpr std::size_t kLongestPath = 8;

}  // namespace

// A compound query's column is read where each branch's is when every branch
// reads the same column of the same table; the branches' readings together
// make one reading of the compound query.
int Generator::compoundOrigin(const std::vector<int>& branchOrigins, std::map<std::vector<int>, int>& readings) {
  if (branchOrigins.front() < 0) return -1;
  const Origin& first = m_origins[static_cast<std::size_t>(branchOrigins.front())];
  std::vector<int> branchReadings;
  bool determinesRow = true;
  for (const int origin : branchOrigins) {
    if (origin < 0) return -1;
    const Origin& branch = m_origins[static_cast<std::size_t>(origin)];
    if (branch.table != first.table || branch.column != first.column) return -1;
    branchReadings.push_back(branch.reading);
    determinesRow = determinesRow && branch.determinesRow;
  }
  const auto [found, added] = readings.try_emplace(branchReadings, m_readings);
  if (added) ++m_readings;
  m_origins.push_back(Origin{found->second, first.table, first.column, determinesRow});
  return static_cast<int>(m_origins.size()) - 1;
}

// In the rows of a block whose WHERE clause says A.x = B.k, where B.k
// identifies B's row, A's row decides B's. Only between items that no outer
// join makes optional, and only between numbers: a conversion or a collation
// could let one value match two keys.
void Generator::noteJoinDecisions(const std::vector<const Expression*>& filters, const Scope& scope,
                                  const std::vector<JoinNode>& nodes) {
  for (const Expression* term : filters) {
    if (term->kind != ExpressionKind::Binary || term->text != "=" || term->children.size() != 2) continue;
    std::array<int, 2> origins{-1, -1};
    for (std::size_t side = 0; side < 2; ++side) {
      const Expression& operand = *term->children[side];
      if (operand.kind != ExpressionKind::Name || operand.outerJoin) break;
      const ColumnTarget target = resolveColumn(operand.path, &scope);
      if (target.depth != 0 || target.origin < 0 || target.type != ValueType::Number ||
          target.source >= nodes.size() || nodes[target.source].optional) {
        break;
      }
      origins[side] = target.origin;
    }
    if (origins[0] < 0 || origins[1] < 0) continue;
    for (std::size_t side = 0; side < 2; ++side) {
      const Origin& decided = m_origins[static_cast<std::size_t>(origins[side])];
      const Origin& deciding = m_origins[static_cast<std::size_t>(origins[1 - side])];
      if (decided.determinesRow && decided.reading != deciding.reading) {
        m_decisions[deciding.reading].push_back(
            Decision{decided.reading, deciding.table + "." + deciding.column + "=" + decided.table + "." + decided.column});
      }
    }
  }
}

// The ways one reading's row decides others', each named by the columns
// along it, by the reading decided.
Generator::DecisionPaths Generator::decisionPaths(int reading, int& budget) const {
  DecisionPaths paths;
  std::vector<int> onPath{reading};
  const std::function<void(int, const std::string&)> follow = [&](int from, const std::string& via) {
    const auto found = m_decisions.find(from);
    if (found == m_decisions.end() || onPath.size() > kLongestPath) return;
    for (const Decision& step : found->second) {
      if (--budget < 0) return;
      if (std::find(onPath.begin(), onPath.end(), step.reading) != onPath.end()) continue;
      const std::string path = via.empty() ? step.via : via + ";" + step.via;
      paths[step.reading].insert(path);
      onPath.push_back(step.reading);
      follow(step.reading, path);
      onPath.pop_back();
    }
  };
  follow(reading, "");
  return paths;
}

// One compound reading decides another when every branch's reading decides
// the other's the same way: along the same columns of the same tables, so
// that a row read in any branch decides the same row.
void Generator::noteCompoundDecisions(const std::map<std::vector<int>, int>& readings) {
  int budget = kPathStepBudget;
  std::map<int, DecisionPaths> pathsFrom;  // by branch reading
  const auto branchPaths = [&](int from, int to) -> const std::set<std::string>* {
    auto found = pathsFrom.find(from);
    if (found == pathsFrom.end()) found = pathsFrom.emplace(from, decisionPaths(from, budget)).first;
    const auto paths = found->second.find(to);
    return paths == found->second.end() ? nullptr : &paths->second;
  };
  for (const auto& [branches, reading] : readings) {
    for (const auto& [otherBranches, other] : readings) {
      if (reading == other) continue;
      const std::set<std::string>* first = branchPaths(branches.front(), otherBranches.front());
      if (first == nullptr) continue;
      std::set<std::string> common = *first;
      for (std::size_t branch = 1; branch < branches.size() && !common.empty(); ++branch) {
        const std::set<std::string>* paths = branchPaths(branches[branch], otherBranches[branch]);
        if (paths == nullptr) {
          common.clear();
        } else {
          std::erase_if(common, [&](const std::string& path) { return !paths->contains(path); });
        }
      }
      for (const std::string& path : common) m_decisions[reading].push_back(Decision{other, path});
    }
  }
}

// True when the row of one reading decides the other's, directly or in turn.
bool Generator::decides(int reading, int other) const {
  if (reading == other) return true;
  std::vector<int> pending{reading};
  std::set<int> seen{reading};
  while (!pending.empty()) {
    const auto found = m_decisions.find(pending.back());
    pending.pop_back();
    if (found == m_decisions.end()) continue;
    for (const Decision& step : found->second) {
      if (step.reading == other) return true;
      if (seen.insert(step.reading).second) pending.push_back(step.reading);
    }
  }
  return false;
}

// A key read from a row that an earlier key's row decides (the same row, or
// one joined to it on its identifying column) has one value in each group
// already: SQLite takes it from any row of the group.
void Generator::dropDeterminedKeys(std::vector<Generated>& keys) const {
  std::vector<Generated> kept;
  for (Generated& key : keys) {
    const bool determined =
        key.origin >= 0 && std::any_of(kept.begin(), kept.end(), [&](const Generated& earlier) {
          if (earlier.origin < 0) return false;
          const Origin& origin = m_origins[static_cast<std::size_t>(earlier.origin)];
          return origin.determinesRow &&
                 decides(origin.reading, m_origins[static_cast<std::size_t>(key.origin)].reading);
        });
    if (!determined) kept.push_back(std::move(key));
  }
  keys = std::move(kept);
}

}  // namespace oracompat
