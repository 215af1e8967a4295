// Shared string table: de-duplication and the SST / CONTINUE / EXTSST records.
#include "xls/shared_string_table.h"

#include <algorithm>
#include <stdexcept>

#include "xls/biff_records.h"
#include "xls/unicode_text.h"

namespace xls {
namespace {

// Hashes the UTF-16 units to 64 bits and mixes the high bits down before keeping the low 32. The
// slot index uses the low bits, and the full 32-bit value is stored to compare before the text.
std::uint32_t hashText(std::u16string_view text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char16_t unit : text) {
    hash ^= unit;
    hash *= 1099511628211ull;
  }
  // Mix the high bits into the low ones the table indexes with.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Writes the SST and its CONTINUE records, cutting only where the format
// allows: a string's 3-byte header always travels with its first character,
// a character is never split, and each continued part starts with the
// string's flags byte.
class SstRecordWriter {
 public:
  SstRecordWriter(ByteBuffer& buffer, std::size_t streamOffset) : m_buffer(buffer), m_streamOffset(streamOffset) {
    m_recordStart = beginRecord(buffer, record::kSst);
  }

  // Bytes left in the current record's body. m_recordStart is where its 4-byte header begins.
  std::size_t room() const { return kMaxRecordBody - (m_buffer.size() - m_recordStart - 4); }

  // endRecord() patches the finished record's length, and the CONTINUE record starts at the
  // buffer's current end.
  void startContinue() {
    endRecord(m_buffer, m_recordStart);
    m_recordStart = beginRecord(m_buffer, record::kContinue);
  }

  std::size_t absolutePosition() const { return m_streamOffset + m_buffer.size(); }
  // Counted from the record's header, so it includes the 4 header bytes.
  std::size_t offsetInRecord() const { return m_buffer.size() - m_recordStart; }

  void finish() { endRecord(m_buffer, m_recordStart); }

 private:
  ByteBuffer& m_buffer;
  std::size_t m_streamOffset;
  std::size_t m_recordStart;
};

}  // namespace

// m_starts starts at 0, so string i spans m_starts[i] up to m_starts[i + 1]. The slot count stays
// a power of two so that masking replaces modulo.
SharedStringTable::SharedStringTable() : m_starts{0}, m_slots(1024, 0) {}

std::uint16_t SharedStringTable::bucketSize(std::uint32_t count) {
  // For example, 1,000 strings give 1,127 / 128 = 8 per bucket, and 100,000 strings give 782.
  // Large tables therefore keep to about 128 buckets, and no table uses fewer than 8 strings per
  // bucket.
  return static_cast<std::uint16_t>(std::max<std::uint32_t>(8, (count + 127) / 128));
}

std::u16string_view SharedStringTable::text(std::uint32_t index) const {
  return {m_characters.data() + m_starts[index], m_starts[index + 1] - m_starts[index]};
}

std::size_t SharedStringTable::find(std::u16string_view text, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  // Linear probing ends at a free slot because the table is never more than half full.
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint64_t entry = m_slots[slot];
    if (entry == 0) return slot;
    // The low half stores index + 1, so 0 can mark a free slot.
    if ((entry >> 32) == hash && this->text(static_cast<std::uint32_t>(entry) - 1) == text) return slot;
  }
}

// Entries move by their stored hash, so growing never reads the strings' characters.
void SharedStringTable::grow() {
  std::vector<std::uint64_t> slots(m_slots.size() * 2, 0);
  const std::size_t mask = slots.size() - 1;
  for (const std::uint64_t entry : m_slots) {
    if (entry == 0) continue;
    std::size_t slot = (entry >> 32) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
  m_slots.swap(slots);
}

std::uint32_t SharedStringTable::add(std::u16string_view text) {
  // Counted on every call, whether or not the text is new.
  ++m_references;
  const std::uint32_t hash = hashText(text);
  const std::size_t slot = find(text, hash);
  if (m_slots[slot] != 0) return static_cast<std::uint32_t>(m_slots[slot]) - 1;

  const std::uint32_t index = uniqueCount();
  if (index == 0x7FFFFFFF) throw std::length_error("too many distinct texts for one workbook");
  m_characters.insert(m_characters.end(), text.begin(), text.end());
  m_starts.push_back(static_cast<std::uint32_t>(m_characters.size()));
  // The slot from find() is still free because nothing has changed since. Growing afterwards moves
  // this new entry with the rest.
  m_slots[slot] = (static_cast<std::uint64_t>(hash) << 32) | (index + 1);
  // Keeps the table at most half full. With 1,024 slots, adding the 513th string grows the table
  // to 2,048.
  if ((index + 1) * std::size_t{2} > m_slots.size()) grow();
  return index;
}

void SharedStringTable::write(ByteBuffer& buffer, std::size_t streamOffset) const {
  const std::uint32_t count = uniqueCount();
  const std::uint16_t perBucket = bucketSize(count);
  struct BucketStart {
    std::uint32_t absolute;
    std::uint16_t inRecord;
  };
  std::vector<BucketStart> buckets;
  buckets.reserve((count + perBucket - 1) / perBucket);

  SstRecordWriter records(buffer, streamOffset);
  // The SST body starts with the total number of cell references, then the number of distinct
  // strings.
  buffer.putU32(m_references);
  buffer.putU32(count);
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::u16string_view characters = text(index);
    const bool compressed = fitsInOneByte(characters);
    const std::size_t unitSize = compressed ? 1 : 2;
    // Header plus the first character, or the first surrogate pair.
    const std::size_t needed = 3 + (compressed ? 1 : 4);
    if (records.room() < needed) records.startContinue();
    // Recorded after any CONTINUE, so each bucket start points at a string's header.
    if (index % perBucket == 0) {
      buckets.push_back({static_cast<std::uint32_t>(records.absolutePosition()),
                         static_cast<std::uint16_t>(records.offsetInRecord())});
    }
    buffer.putU16(static_cast<std::uint16_t>(characters.size()));
    buffer.putU8(compressed ? 0 : 1);
    std::size_t written = 0;
    for (;;) {
      // For example, 10 bytes of room fit 5 wide characters or 10 compressed ones.
      std::size_t part = std::min(characters.size() - written, records.room() / unitSize);
      // A part never ends on a high surrogate, so the pair moves whole into the next record.
      if (written + part < characters.size() && part > 0 && isHighSurrogate(characters[written + part - 1])) --part;
      putCharacters(buffer, characters.substr(written, part), compressed);
      written += part;
      if (written == characters.size()) break;
      records.startContinue();
      // Each continued part repeats the string's flags byte before its characters.
      buffer.putU8(compressed ? 0 : 1);
    }
  }
  records.finish();

  // Each bucket holds an absolute stream position, an offset within its record and two reserved
  // zero bytes: 8 bytes per bucket.
  putRecordHeader(buffer, record::kExtSst, 2 + 8 * buckets.size());
  buffer.putU16(perBucket);
  for (const BucketStart& bucket : buckets) {
    buffer.putU32(bucket.absolute);
    buffer.putU16(bucket.inRecord);
    buffer.putU16(0);
  }
}

}  // namespace xls
