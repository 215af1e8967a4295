// ASCII letter-case folding for names.
#include "dataaccess/names.h"

#include <algorithm>

namespace dataaccess {

namespace {

// Shifts only ASCII a to z, by 32; all other bytes, UTF-8 ones included, pass through unchanged.
char upper(char character) { return character >= 'a' && character <= 'z' ? static_cast<char>(character - 32) : character; }

}  // namespace

// The size test runs first, so std::equal never reads past the end of right.
bool equalsIgnoringCase(std::string_view left, std::string_view right) {
  return left.size() == right.size() &&
         std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  for (char& character : result) character = upper(character);
  return result;
}

}  // namespace dataaccess
