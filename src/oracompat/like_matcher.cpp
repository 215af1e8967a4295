// LIKE as a walk over the pattern that keeps, for every text position, whether
// the pattern read so far can end there: one pass per pattern element, no
// backtracking (a backtracking matcher is exponential in the number of '%').
#include "oracompat/like_matcher.h"

#include <cstddef>
#include <vector>

namespace oracompat {

bool likeMatches(std::u32string_view pattern, std::u32string_view text, char32_t escape) {
  // reachable[position]: the pattern elements read so far can match
  // text[0, position).
  std::vector<char> reachable(text.size() + 1, 0);
  std::vector<char> next(text.size() + 1, 0);
  reachable[0] = 1;
  std::size_t patternIndex = 0;
  while (patternIndex < pattern.size()) {
    char32_t element = pattern[patternIndex];
    bool literal = true;
    if (escape != 0 && element == escape && patternIndex + 1 < pattern.size()) {
      element = pattern[++patternIndex];
    } else if (element == U'%' || element == U'_') {
      literal = false;
    }
    ++patternIndex;
    if (!literal && element == U'%') {
      // Any run: every position at or after a reachable one is reachable.
      for (std::size_t position = 1; position <= text.size(); ++position) {
        reachable[position] = static_cast<char>(reachable[position] || reachable[position - 1]);
      }
      continue;
    }
    next[0] = 0;
    bool any = false;
    for (std::size_t position = 0; position < text.size(); ++position) {
      const bool matches = reachable[position] && (!literal || text[position] == element);
      next[position + 1] = static_cast<char>(matches);
      any = any || matches;
    }
    if (!any) return false;
    reachable.swap(next);
  }
  return reachable[text.size()] != 0;
}

}  // namespace oracompat
