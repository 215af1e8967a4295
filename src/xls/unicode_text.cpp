// UTF-8 / UTF-16 conversion and BIFF8 string encodings.
#include "xls/unicode_text.h"

#include <cstdint>

namespace xls {
namespace {

// Every malformed UTF-8 sequence becomes this one unit, so the output stays well-formed whatever
// bytes come in.
constexpr char16_t kReplacement = 0xFFFD;

// Values below 0x10000 take one unit and higher ones a surrogate pair. For example, U+1F600 less
// 0x10000 is 0xF600, which gives a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00 +
// 0x200 = 0xDE00. Callers pass only checked values or kReplacement.
void appendCodePoint(std::u16string& out, std::uint32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
    return;
  }
  codePoint -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The output is cleared first, so a reused buffer keeps nothing from its previous text.
void utf8ToUtf16(std::string_view utf8, std::u16string& out) {
  out.clear();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t position = 0;
  while (position < size) {
    const unsigned char lead = bytes[position];
    if (lead < 0x80) {
      out.push_back(lead);
      ++position;
      continue;
    }
    // Length stays 0 for a stray continuation byte or a lead byte of 0xF8 and up, and that byte
    // then counts as a one-byte malformed sequence.
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
      minimum = 0x10000;
    }
    // A malformed sequence is replaced as a whole up to the first byte that
    // cannot continue it, which then starts the next character.
    std::size_t consumed = 1;
    bool valid = length != 0;
    while (valid && consumed < length) {
      // The byte that breaks the sequence is not consumed. E2 82 41 gives one U+FFFD for E2 82 and
      // then 'A'.
      if (position + consumed >= size || !isContinuation(bytes[position + consumed])) {
        valid = false;
        break;
      }
      codePoint = (codePoint << 6) | (bytes[position + consumed] & 0x3F);
      ++consumed;
    }
    // This rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum) and leads F5 to F7,
    // which pass the mask but decode above 0x10FFFF. It also rejects encoded surrogates such as ED
    // A0 80, which decodes to 0xD800.
    if (valid && (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) {
      valid = false;
    }
    appendCodePoint(out, valid ? codePoint : kReplacement);
    position += consumed;
  }
}

// With maxUnits 31 and a high surrogate at index 30, only 30 units are kept, so no lone half
// remains. A maxUnits of 0 empties the text.
void truncateUtf16(std::u16string& text, std::size_t maxUnits) {
  if (text.size() <= maxUnits) return;
  std::size_t cut = maxUnits;
  if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF) --cut;
  text.resize(cut);
}

// Empty text counts as fitting, so it is written with the compressed flag.
bool fitsInOneByte(std::u16string_view text) {
  for (const char16_t unit : text) {
    if (unit > 0xFF) return false;
  }
  return true;
}

// Compressed output keeps only each unit's low byte, so it is exact only when fitsInOneByte holds.
void putCharacters(ByteBuffer& buffer, std::u16string_view text, bool compressed) {
  if (compressed) {
    for (const char16_t unit : text) buffer.putU8(static_cast<std::uint8_t>(unit));
    return;
  }
  for (const char16_t unit : text) buffer.putU16(unit);
}

// The count is in UTF-16 units, not bytes. The flags byte is 0 for one byte per unit and 1 for
// two.
void putUnicodeString(ByteBuffer& buffer, std::u16string_view text) {
  const bool compressed = fitsInOneByte(text);
  buffer.putU16(static_cast<std::uint16_t>(text.size()));
  buffer.putU8(compressed ? 0 : 1);
  putCharacters(buffer, text, compressed);
}

void putShortUnicodeString(ByteBuffer& buffer, std::u16string_view text) {
  const bool compressed = fitsInOneByte(text);
  buffer.putU8(static_cast<std::uint8_t>(text.size()));
  buffer.putU8(compressed ? 0 : 1);
  putCharacters(buffer, text, compressed);
}

// A well-formed pair is joined back: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A
// lone surrogate of either kind becomes U+FFFD. The reserve is only a lower bound of one byte per
// unit.
std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    std::uint32_t codePoint = text[index];
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
        text[index + 1] <= 0xDFFF) {
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[index + 1] - 0xDC00);
      ++index;
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
      codePoint = 0xFFFD;
    }
    if (codePoint < 0x80) {
      out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
  }
  return out;
}

}  // namespace xls
