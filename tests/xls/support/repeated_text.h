// A piece of text written out the given number of times, for the long texts
// the writer and the sheet names must cut.
#pragma once

#include <cstddef>
#include <string>

namespace xls_test {

inline std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t index = 0; index < count; ++index) text += piece;
  return text;
}

}  // namespace xls_test
