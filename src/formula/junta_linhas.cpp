// Line joining for stored price formulas.
#include "formula/junta_linhas.h"

namespace formula {

namespace {

// Blanks and control characters: every byte up to the space. Bytes of UTF-8
// sequences are all above it, so trimming by byte never cuts a character.
bool isBlankOrControl(char character) {
  return static_cast<unsigned char>(character) <= 0x20;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string JuntaLinhas(std::string_view text) {
  std::string result;
  if (text.empty()) return result;
  result.reserve(text.size() + 1);
  std::size_t lineStart = 0;
  while (true) {
    const std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
    const std::string_view line =
        text.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
    result.append(trimmed(line));
    result.push_back(' ');
    if (lineEnd == std::string_view::npos) break;
    lineStart = lineEnd + 1;
    if (text[lineEnd] == '\r' && lineStart < text.size() && text[lineStart] == '\n') ++lineStart;
  }
  return std::string(trimmed(result));
}

}  // namespace formula
