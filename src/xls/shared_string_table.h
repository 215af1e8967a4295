// The workbook's shared string table (SST): every distinct cell text once, cells
// refer to it by index. Strings live in one character arena with an
// open-addressing index over it, so a workbook with many texts costs a few
// bytes per distinct string and nothing per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "xls/byte_buffer.h"

namespace xls {

class SharedStringTable {
 public:
  SharedStringTable();

  // Index of the text, added when new; counts one more cell that uses it.
  std::uint32_t add(std::u16string_view text);
  // Counts one more cell that uses a string already in the table.
  std::uint32_t addReference(std::uint32_t index) {
    ++m_references;
    return index;
  }

  std::uint32_t uniqueCount() const { return static_cast<std::uint32_t>(m_starts.size() - 1); }
  std::uint32_t referenceCount() const { return m_references; }
  std::u16string_view text(std::uint32_t index) const;

  // Appends the SST record with as many CONTINUE records as the strings need,
  // then EXTSST. streamOffset is the position of the buffer's first byte in
  // the Workbook stream (EXTSST holds absolute positions).
  void write(ByteBuffer& buffer, std::size_t streamOffset) const;

  // Strings per EXTSST bucket for a table of `count` strings.
  static std::uint16_t bucketSize(std::uint32_t count);

 private:
  // The slot holding the text, or the free slot where it belongs.
  std::size_t find(std::u16string_view text, std::uint32_t hash) const;
  void grow();

  std::vector<char16_t> m_characters;
  std::vector<std::uint32_t> m_starts;  // start of each string in m_characters, plus the end
  // Hash in the high half (compared before the text, so a probe rarely
  // touches the characters of another string), string index + 1 in the low
  // half; 0 is free.
  std::vector<std::uint64_t> m_slots;
  std::uint32_t m_references = 0;
};

}  // namespace xls
