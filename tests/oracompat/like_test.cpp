// LIKE: the matcher on its own over a table of patterns, and through a
// statement with the pattern the search dialog builds from typed text.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "oracompat/like_matcher.h"
#include "support/test_database.h"

namespace oracompat::testing {
namespace {

// One row of the table: the pattern, the text, the escape character, and whether the whole text
// must match. An escape of 0 leaves '#' an ordinary character, as the "%#%" patterns in the work
// test show.
struct LikeCase {
  const char32_t* pattern;
  const char32_t* text;
  char32_t escape;
  bool matches;
};

void PrintTo(const LikeCase& likeCase, std::ostream* stream) {
  auto narrow = [](const char32_t* text) {
    std::string result;
    for (; *text != 0; ++text) result += *text < 0x80 ? static_cast<char>(*text) : '?';
    return result;
  };
  *stream << "'" << narrow(likeCase.text) << "' LIKE '" << narrow(likeCase.pattern) << "'";
}

class LikeMatcher : public ::testing::TestWithParam<LikeCase> {};

// The pattern must cover the whole text: "abc" fails on "abcd". Letters compare exactly, so "abc"
// fails on "ABC".
TEST_P(LikeMatcher, MatchesTheWholeText) {
  EXPECT_EQ(likeMatches(GetParam().pattern, GetParam().text, GetParam().escape), GetParam().matches);
}

// With '#' as the escape, "#%" is a literal percent ("10#%" matches "10%" but not "100"), and "##"
// is a literal '#'. A lone trailing '#', as in "a#", matches "a#" here.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikeMatcher,
    ::testing::Values(LikeCase{U"", U"", 0, true}, LikeCase{U"", U"a", 0, false}, LikeCase{U"%", U"", 0, true},
                      LikeCase{U"_", U"", 0, false}, LikeCase{U"abc", U"abc", 0, true},
                      LikeCase{U"abc", U"abcd", 0, false}, LikeCase{U"abc", U"ABC", 0, false},
                      LikeCase{U"a%", U"abc", 0, true}, LikeCase{U"%c", U"abc", 0, true},
                      LikeCase{U"%b%", U"abc", 0, true}, LikeCase{U"%d%", U"abc", 0, false},
                      LikeCase{U"a_c", U"abc", 0, true}, LikeCase{U"a_c", U"ac", 0, false},
                      LikeCase{U"a%%c", U"ac", 0, true}, LikeCase{U"%a%a%", U"banana", 0, true},
                      LikeCase{U"%n_", U"banana", 0, true}, LikeCase{U"%n_n", U"banana", 0, false},
                      LikeCase{U"ação%", U"ação barata", 0, true}, LikeCase{U"a_o", U"ão", 0, false},
                      LikeCase{U"10#%", U"10%", U'#', true}, LikeCase{U"10#%", U"100", U'#', false},
                      LikeCase{U"#_%", U"_x", U'#', true}, LikeCase{U"#_%", U"ax", U'#', false},
                      LikeCase{U"a##", U"a#", U'#', true}, LikeCase{U"a#", U"a#", U'#', true},
                      LikeCase{U"%#%%", U"50% off", U'#', true}, LikeCase{U"%#%%", U"50 off", U'#', false}));

// Each '%_' pair multiplied the work of the backtracking matcher: this
// pattern against a 40-character description took longer than a minute.
std::u32string stallingPattern(int pairs) {
  // Builds n "%_" pairs followed by "%#%". The pattern needs at least n characters and then a '#'
  // somewhere after them. With n = 14, 40 'x' have no '#', so the match fails; with '#' appended
  // it succeeds. With n = 41, 41 characters must come before the '#', but only 40 do, so it fails.
  std::u32string pattern;
  for (int pair = 0; pair < pairs; ++pair) pattern += U"%_";
  return pattern + U"%#%";
}

// Nothing here times the calls. A matcher that backtracks over every split shows up only as a run
// that does not end in reasonable time.
TEST(LikeMatcherWork, ManyWildcardPairsFailQuickly) {
  const std::u32string description(40, U'x');
  EXPECT_FALSE(likeMatches(stallingPattern(14), description, 0));
  EXPECT_TRUE(likeMatches(stallingPattern(14), description + U"#", 0));
  EXPECT_FALSE(likeMatches(stallingPattern(41), description + U"#", 0));
}

// The same 14-pair pattern, bound through a statement with no ESCAPE clause. The 40 'x' hold no
// '#', so the query must give no rows.
TEST(LikeStatement, TypedSearchTextWithManyWildcardsAnswers) {
  TemporaryDatabase database;
  auto connection = database.open();
  std::string pattern;
  for (int pair = 0; pair < 14; ++pair) pattern += "%_";
  pattern += "%#%";
  const std::string description(40, 'x');
  EXPECT_EQ(show(run(*connection, "SELECT 1 achou FROM dual WHERE :descricao LIKE :padrao",
                     {{"descricao", Value(description)}, {"padrao", Value(pattern)}})),
            show(std::vector<Row>{}));
  // With ESCAPE '\', "%\%" means "ends with a literal percent", so description + "%" must give the
  // same one row as the unfiltered query.
  EXPECT_EQ(show(run(*connection, "SELECT 1 achou FROM dual WHERE :descricao LIKE :padrao ESCAPE '\\'",
                     {{"descricao", Value(description + "%")}, {"padrao", Value("%\\%")}})),
            show(run(*connection, "SELECT 1 achou FROM dual")));
}

}  // namespace
}  // namespace oracompat::testing
