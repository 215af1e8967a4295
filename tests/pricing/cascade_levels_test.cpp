// The pass's order over the tables below a reference table, on graphs given
// as lists of dependents: the levels, a table reached by two roads, cycles,
// and that each table's dependents are read once.
#include "pricing/cascade_levels.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using pricing::CascadeScope;

using Graph = std::map<double, std::vector<double>>;

// "key/level<base" per table, "!" after a table in a cycle.
std::string describe(const std::vector<pricing::CascadeTable>& tables) {
  std::ostringstream text;
  for (const pricing::CascadeTable& table : tables) {
    text << (text.tellp() > 0 ? " " : "") << table.key << "/" << table.level << "<" << table.base
         << (table.cycle ? "!" : "");
  }
  return text.str();
}

struct PlanCase {
  const char* name;
  Graph dependents;  // reference table 1
  CascadeScope scope;
  const char* expected;
};

class PlanCascade : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanCascade, PricesEachTableOnceInLevelOrder) {
  const PlanCase& planCase = GetParam();
  std::map<double, int> reads;
  const auto dependentsOf = [&](double key) {
    ++reads[key];
    const auto found = planCase.dependents.find(key);
    return found == planCase.dependents.end() ? std::vector<double>{} : found->second;
  };
  EXPECT_EQ(describe(pricing::planCascade(1, planCase.scope, dependentsOf)), planCase.expected);
  for (const auto& [key, count] : reads) EXPECT_EQ(count, 1) << "dependents of " << key << " read again";
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, PlanCascade,
    testing::Values(
        PlanCase{"DirectOnlyByDefault", {{1, {2, 3}}, {2, {4}}}, CascadeScope::DirectDependents, "2/1<1 3/1<1"},
        // By default a table based on itself is re-priced like any other, without a word.
        PlanCase{"DirectKeepsASelfBasedReference", {{1, {1, 2}}}, CascadeScope::DirectDependents, "1/1<1 2/1<1"},
        PlanCase{"NoDependents", {}, CascadeScope::AllLevels, ""},
        // Levels first, then keys: 6 (level 2) before 5 (level 3) whatever the keys.
        PlanCase{"LevelsThenKeys",
                 {{1, {3, 7}}, {3, {8}}, {7, {6}}, {8, {5}}},
                 CascadeScope::AllLevels,
                 "3/1<1 7/1<1 6/2<7 8/2<3 5/3<8"},
        // 4 is listed under 2 (level 1) and under 5 (level 2): priced once, after 5,
        // and 9 below it follows it down.
        PlanCase{"ReachedTwiceAfterItsLastBase",
                 {{1, {2, 3}}, {2, {4}}, {3, {5}}, {5, {4}}, {4, {9}}},
                 CascadeScope::AllLevels,
                 "2/1<1 3/1<1 5/2<3 4/3<5 9/4<4"},
        PlanCase{"TwoBasesOnOneLevelTheLaterKeyLast",
                 {{1, {2, 3}}, {3, {4}}, {2, {4}}},
                 CascadeScope::AllLevels,
                 "2/1<1 3/1<1 4/2<3"},
        PlanCase{"ReferenceBasedOnItself", {{1, {1, 2}}, {2, {3}}}, CascadeScope::AllLevels, "1/1<1! 2/1<1 3/2<2"},
        // 1 -> 2 -> 3 -> 1: the reference is priced from 3 at its first reach and not entered again.
        PlanCase{"BackToTheReference",
                 {{1, {2}}, {2, {3}}, {3, {1, 4}}},
                 CascadeScope::AllLevels,
                 "2/1<1 3/2<2 1/3<3! 4/3<3"},
        // The reference reached back twice: the first reach wins.
        PlanCase{"BackToTheReferenceTwice",
                 {{1, {2, 3}}, {3, {1}}, {2, {5}}, {5, {1}}},
                 CascadeScope::AllLevels,
                 "2/1<1 3/1<1 1/2<3! 5/2<2"},
        // A cycle below the reference (a base changed while the pass read):
        // 2 is priced once, from the reference, and flagged.
        PlanCase{"CycleBelowTheReference",
                 {{1, {2}}, {2, {3}}, {3, {2}}},
                 CascadeScope::AllLevels,
                 "2/1<1! 3/2<2"}),
    [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

TEST(PlanCascadeErrors, AFailingListLeavesThePlan) {
  const auto dependentsOf = [](double key) -> std::vector<double> {
    if (key == 2) throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    return {2};
  };
  EXPECT_THROW(pricing::planCascade(1, CascadeScope::AllLevels, dependentsOf), std::runtime_error);
  EXPECT_EQ(describe(pricing::planCascade(1, CascadeScope::DirectDependents, dependentsOf)), "2/1<1");
}

}  // namespace
