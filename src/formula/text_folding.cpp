// Case and accent folding over UTF-8, limited to ASCII and Latin-1 letters.
#include "formula/text_folding.h"

namespace formula {

namespace {

// Latin-1 letters U+00C0 to U+00FF without their accent, upper case; 0 for
// the two signs in that block (multiplication and division).
constexpr char kUnaccented[64] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
                                  'D', 'N', 'O', 'O', 'O', 'O', 'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 'T', 'S',
                                  'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
                                  'D', 'N', 'O', 'O', 'O', 'O', 'O', 0,   'O', 'U', 'U', 'U', 'U', 'Y', 'T', 'Y'};

constexpr unsigned char kLatin1Lead = 0xC3;

char lowerAscii(char character) {
  return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

// Lower-case form of the character starting at `position`, written into
// `folded`; returns the number of bytes read.
std::size_t foldLowerAt(std::string_view text, std::size_t position, char folded[2], std::size_t& foldedLength) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead == kLatin1Lead && position + 1 < text.size()) {
    auto trail = static_cast<unsigned char>(text[position + 1]);
    // U+00C0..U+00DE are capitals of U+00E0..U+00FE, except U+00D7.
    if (trail >= 0x80 && trail <= 0x9E && trail != 0x97) trail = static_cast<unsigned char>(trail + 0x20);
    folded[0] = static_cast<char>(lead);
    folded[1] = static_cast<char>(trail);
    foldedLength = 2;
    return 2;
  }
  folded[0] = lowerAscii(static_cast<char>(lead));
  foldedLength = 1;
  return 1;
}

// Feeds each character of the text, upper case without accents, to take,
// stopping when take answers false. False when stopped or when the text holds
// a character outside ASCII and the Latin-1 letters.
template <typename Take>
bool foldUpperUnaccented(std::string_view text, Take take) {
  for (std::size_t position = 0; position < text.size(); ++position) {
    const auto byte = static_cast<unsigned char>(text[position]);
    if (byte < 0x80) {
      if (!take(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : static_cast<char>(byte))) {
        return false;
      }
      continue;
    }
    if (byte != kLatin1Lead || position + 1 >= text.size()) return false;
    const auto trail = static_cast<unsigned char>(text[++position]);
    if (trail < 0x80 || trail > 0xBF || kUnaccented[trail - 0x80] == 0) return false;
    if (!take(kUnaccented[trail - 0x80])) return false;
  }
  return true;
}

}  // namespace

void appendLowerCase(std::string& out, std::string_view text) {
  for (std::size_t position = 0; position < text.size();) {
    char folded[2];
    std::size_t foldedLength = 0;
    position += foldLowerAt(text, position, folded, foldedLength);
    out.append(folded, foldedLength);
  }
}

bool appendUpperUnaccented(std::string& out, std::string_view text) {
  return foldUpperUnaccented(text, [&out](char folded) {
    out.push_back(folded);
    return true;
  });
}

bool equalsUpperUnaccented(std::string_view text, std::string_view folded) {
  std::size_t matched = 0;
  const bool foldable = foldUpperUnaccented(text, [&](char character) {
    return matched < folded.size() && folded[matched++] == character;
  });
  return foldable && matched == folded.size();
}

int compareIgnoringCase(std::string_view left, std::string_view right) {
  std::size_t leftPosition = 0;
  std::size_t rightPosition = 0;
  while (leftPosition < left.size() && rightPosition < right.size()) {
    char leftFolded[2];
    char rightFolded[2];
    std::size_t leftLength = 0;
    std::size_t rightLength = 0;
    leftPosition += foldLowerAt(left, leftPosition, leftFolded, leftLength);
    rightPosition += foldLowerAt(right, rightPosition, rightFolded, rightLength);
    const std::string_view leftCharacter(leftFolded, leftLength);
    const std::string_view rightCharacter(rightFolded, rightLength);
    const int order = leftCharacter.compare(rightCharacter);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  if (leftPosition < left.size()) return 1;
  if (rightPosition < right.size()) return -1;
  return 0;
}

bool equalIgnoringCase(std::string_view left, std::string_view right) {
  // Folding keeps the length in bytes, so texts of different lengths differ.
  if (left.size() != right.size()) return false;
  for (std::size_t position = 0; position < left.size(); ++position) {
    const auto leftByte = static_cast<unsigned char>(left[position]);
    if (leftByte >= 0x80) return compareIgnoringCase(left.substr(position), right.substr(position)) == 0;
    if (lowerAscii(left[position]) != lowerAscii(right[position])) return false;
  }
  return true;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char byte : text) {
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  }
  return count;
}

}  // namespace formula
