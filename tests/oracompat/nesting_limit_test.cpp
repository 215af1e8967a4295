// Deeply nested statements: refused with a clear error before the parser,
// the generator or the tree's destruction can run out of stack; statements
// as deep as SQLite itself accepts still run.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "oracompat/error.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// Joins count copies of text. A count of 0 or less gives the empty string.
std::string repeated(const std::string& text, int count) {
  std::string result;
  for (int index = 0; index < count; ++index) result += text;
  return result;
}

struct NestingCase {
  const char* label;
  // The statement nested to the given depth.
  std::string (*statement)(int depth);
  // A depth small enough to execute for this shape of statement. Each case picks its own value.
  int depthThatRuns;
  std::string expected;  // the one value the statement at depthThatRuns gives
};

void PrintTo(const NestingCase& nestingCase, std::ostream* stream) { *stream << nestingCase.label; }

// Each parameter gets a fresh database and connection. m_connection is declared after m_database,
// so it is opened after the database exists and destroyed before it.
class StatementNesting : public ::testing::TestWithParam<NestingCase> {
 protected:
  TemporaryDatabase m_database;
  std::unique_ptr<Connection> m_connection = m_database.open();
};

// First, the statement at depthThatRuns must give exactly the expected rows. Then 8000 and 20000
// levels must each throw Error with "nested more than" in its text. An exception of another type
// is not caught here and fails the test.
TEST_P(StatementNesting, RunsInsideTheLimitAndIsRefusedFarBeyondIt) {
  EXPECT_EQ(show(run(*m_connection, GetParam().statement(GetParam().depthThatRuns))), GetParam().expected);
  for (const int depth : {8000, 20000}) {
    try {
      run(*m_connection, GetParam().statement(depth));
      // Reached only when run returns normally, that is, when the deep statement was not refused.
      ADD_FAILURE() << "depth " << depth << " was accepted";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find("nested more than"), std::string::npos) << error.what();
    }
  }
}

// Worked values: AdditionChain at 40 is 1 plus forty 1s, giving 41. ConcatenationChain at 9 is 'a'
// plus nine more, giving ten 'a'. Signs writes depth * 2 minus signs, an even count, so 20 gives
// 40 signs and the value stays 1. The last lambda names each test after its label.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementNesting,
    ::testing::Values(
        NestingCase{"Parentheses",
                    [](int depth) {
                      return "SELECT " + repeated("(", depth) + "1" + repeated(")", depth) + " x FROM dual";
                    },
                    100, show(std::vector<Row>{{Value(std::int64_t{1})}})},
        NestingCase{"AdditionChain",
                    [](int depth) { return "SELECT 1" + repeated("+1", depth) + " x FROM dual"; }, 40,
                    show(std::vector<Row>{{Value(std::int64_t{41})}})},
        NestingCase{"ConcatenationChain",
                    [](int depth) { return "SELECT 'a'" + repeated("||'a'", depth) + " x FROM dual"; }, 9,
                    show(std::vector<Row>{{Value(std::string(10, 'a'))}})},
        NestingCase{"Signs",
                    [](int depth) { return "SELECT " + repeated("- ", depth * 2) + "1 x FROM dual"; }, 20,
                    show(std::vector<Row>{{Value(std::int64_t{1})}})},
        NestingCase{"AndChain",
                    [](int depth) { return "SELECT 1 x FROM dual WHERE 1=1" + repeated(" AND 1=1", depth); }, 250,
                    show(std::vector<Row>{{Value(std::int64_t{1})}})},
        NestingCase{"Subqueries",
                    [](int depth) {
                      return repeated("SELECT x FROM (", depth) + "SELECT 1 x FROM dual" + repeated(")", depth);
                    },
                    5, show(std::vector<Row>{{Value(std::int64_t{1})}})}),
    [](const ::testing::TestParamInfo<NestingCase>& info) { return std::string(info.param.label); });

// The same refusal must hold for nested blocks. Five FOR loops over a one-row query run without
// throwing; 8000 must be refused with the same message.
TEST(BlockNesting, NestedLoopsBeyondTheLimitAreRefused) {
  TemporaryDatabase database;
  auto connection = database.open();
  auto nestedLoops = [](int depth) {
    // Each level opens with "FOR r IN ... LOOP " and closes with " END LOOP;", so the inner
    // "NULL;" sits depth loops deep inside one BEGIN ... END.
    return "BEGIN " + repeated("FOR r IN (SELECT 1 x FROM dual) LOOP ", depth) + "NULL;" +
           repeated(" END LOOP;", depth) + " END;";
  };
  EXPECT_NO_THROW(run(*connection, nestedLoops(5)));
  try {
    run(*connection, nestedLoops(8000));
    ADD_FAILURE() << "8,000 nested loops were accepted";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("nested more than"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace oracompat::testing
