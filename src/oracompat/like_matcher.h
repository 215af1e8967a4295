// Oracle's LIKE: '%' matches any run of characters (also none), '_' exactly
// one, an escape character makes the character after it literal; every other
// character matches itself, case-sensitively. The whole text must match.
#pragma once

#include <string_view>

namespace oracompat {

// Whether text matches pattern. escape 0 means no escape character; an escape
// character at the very end of the pattern stands for itself. Takes time
// proportional to pattern length times text length whatever the pattern, so
// typed search text can never stall the caller.
bool likeMatches(std::u32string_view pattern, std::u32string_view text, char32_t escape);

}  // namespace oracompat
