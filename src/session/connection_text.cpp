// Parsing of the host's connection text and its conversion to UTF-8.
#include "session/connection_text.h"

#include <array>
#include <cstdint>

namespace session {
namespace {

// Only ASCII letters change, so bytes of multibyte characters stay as they are and the comparison
// does not depend on the locale.
char asciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

bool sameNameIgnoringCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t position = 0; position < left.size(); ++position) {
    if (asciiUpper(left[position]) != asciiUpper(right[position])) return false;
  }
  return true;
}

// Strict check: lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF, and any stray continuation byte, fail at
// once.
bool isValidUtf8(std::string_view bytes) {
  std::size_t position = 0;
  while (position < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[position]);
    int continuationCount = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++position;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuationCount = 1;
      codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuationCount = 2;
      codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuationCount = 3;
      codePoint = lead & 0x07u;
    } else {
      return false;
    }
    // The continuation bytes sit at position+1 to position+continuationCount, so that index must
    // be below the size: a lone "\xC3" gives 0 + 1 >= 1 and fails.
    if (position + continuationCount >= bytes.size()) return false;
    for (int offset = 1; offset <= continuationCount; ++offset) {
      const auto continuation = static_cast<unsigned char>(bytes[position + offset]);
      if ((continuation & 0xC0u) != 0x80u) return false;
      codePoint = (codePoint << 6) | (continuation & 0x3Fu);
    }
    // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
    static constexpr std::array<std::uint32_t, 4> smallestByLength{0, 0x80, 0x800, 0x10000};
    // E0 80 80 decodes to 0, below 0x800, and is rejected as overlong; C2 80 gives exactly 0x80
    // and passes.
    if (codePoint < smallestByLength[continuationCount]) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    if (codePoint > 0x10FFFF) return false;
    position += continuationCount + 1;
  }
  return true;
}

// Writes at most three bytes; the callers here pass a byte value or a table entry, all below
// 0x10000.
void appendUtf8(std::string& text, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    text.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// Windows-1252 code points of the bytes 0x80 to 0x9F; the five bytes the code
// page leaves undefined map to the C1 control of the same value, as Windows does.
constexpr std::array<std::uint16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// The lines are views into text, which must outlive them; "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t position = 0;
  while (position < text.size()) {
    const char character = text[position];
    if (character != '\r' && character != '\n') {
      ++position;
      continue;
    }
    lines.push_back(text.substr(start, position - start));
    ++position;
    // CR followed by LF is one line break, not two.
    if (character == '\r' && position < text.size() && text[position] == '\n') ++position;
    start = position;
  }
  // A last line without a break is kept; a text ending in a break adds nothing.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

ConnectionText parseConnectionText(std::string_view text) {
  struct Key {
    std::string_view name;
    std::string ConnectionText::*field;
    bool seen = false;
  };
  std::array<Key, 4> keys{{{"SERVER NAME", &ConnectionText::serverName},
                           {"USER NAME", &ConnectionText::userName},
                           {"PASSWORD", &ConnectionText::password},
                           {"DEFAULT COMPANY", &ConnectionText::defaultCompany}}};
  ConnectionText result;
  for (const std::string_view line : splitLines(text)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, equals);
    for (Key& key : keys) {
      // The seen flag keeps the first line of each name. Names are not trimmed, so "SERVER NAME
      // =x" matches no key.
      if (key.seen || !sameNameIgnoringCase(name, key.name)) continue;
      key.seen = true;
      // The value is everything after the first "=": "PASSWORD=a=b" gives "a=b".
      result.*key.field = std::string(line.substr(equals + 1));
    }
  }
  return result;
}

std::string connectionTextToUtf8(std::string_view bytes) {
  // Plain ASCII is valid UTF-8 and is returned unchanged.
  if (isValidUtf8(bytes)) return std::string(bytes);
  std::string text;
  // Only a hint: bytes 0xA0 to 0xFF take two bytes and some table entries three, such as 0x80
  // giving U+20AC.
  text.reserve(bytes.size() * 2);
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80 && value <= 0x9F) {
      appendUtf8(text, kWindows1252High[value - 0x80]);
    } else {
      // Bytes outside 0x80 to 0x9F keep their value as code point: 0xE9 becomes U+00E9, written C3
      // A9.
      appendUtf8(text, value);
    }
  }
  return text;
}

}  // namespace session
