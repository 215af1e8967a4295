// Text as BIFF8 stores it: UTF-16 code units, written "compressed" (one byte
// per unit) when every unit fits in 8 bits. The rest of the program speaks
// UTF-8, so conversion happens here, once per text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xls/byte_buffer.h"

namespace xls {

// Replaces `out` with the UTF-16 form of `utf8`. Malformed sequences (bad
// bytes, overlong forms, encoded surrogates, values above U+10FFFF) become
// U+FFFD, so the result is always well-formed UTF-16.
void utf8ToUtf16(std::string_view utf8, std::u16string& out);

// Cuts the text to at most maxUnits units, one unit shorter when the cut would
// separate a surrogate pair.
void truncateUtf16(std::u16string& text, std::size_t maxUnits);

// Whether the text can be written compressed.
bool fitsInOneByte(std::u16string_view text);

// The characters alone, compressed or as UTF-16LE.
void putCharacters(ByteBuffer& buffer, std::u16string_view text, bool compressed);

// XLUnicodeString: 2-byte count, flags byte, characters.
void putUnicodeString(ByteBuffer& buffer, std::u16string_view text);
// ShortXLUnicodeString: 1-byte count, flags byte, characters (names of fonts
// and sheets; callers keep them under 256 units).
void putShortUnicodeString(ByteBuffer& buffer, std::u16string_view text);

// Inverse of utf8ToUtf16 for well-formed input, for messages and names.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace xls
