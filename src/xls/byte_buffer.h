// A growable little-endian byte buffer, the building block of every BIFF record
// and compound-file sector the writer produces. Appends are inlined and copy
// straight into uninitialised storage because the cell loop calls them
// several times per cell.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace xls {

// Owns a raw array with separate size and capacity. Bytes past m_size are uninitialised. A pointer
// taken from data() or bytes() stops being valid once an append grows the storage. Every
// multi-byte value goes low byte first, whether appended or patched.
class ByteBuffer {
 public:
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  const std::uint8_t* data() const { return m_data.get(); }
  std::span<const std::uint8_t> bytes() const { return {m_data.get(), m_size}; }
  void clear() { m_size = 0; }
  void reserve(std::size_t capacity) {
    if (capacity > m_capacity) reallocate(capacity);
  }

  void putU8(std::uint8_t value) { *extend(1) = value; }
  void putU16(std::uint16_t value) {
    std::uint8_t* out = extend(2);
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
  }
  void putU32(std::uint32_t value) { store32(extend(4), value); }
  // Writes the low 32 bits first, so the eight bytes are little-endian as a whole.
  void putU64(std::uint64_t value) {
    std::uint8_t* out = extend(8);
    store32(out, static_cast<std::uint32_t>(value));
    store32(out + 4, static_cast<std::uint32_t>(value >> 32));
  }
  // Copies the double's bit pattern through memcpy and writes it as a little-endian 64-bit
  // integer.
  void putDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU64(bits);
  }
  void putZeros(std::size_t count) { std::memset(extend(count), 0, count); }
  void append(const std::uint8_t* data, std::size_t count) {
    if (count != 0) std::memcpy(extend(count), data, count);
  }
  void append(std::span<const std::uint8_t> data) { append(data.data(), data.size()); }

  // Overwrites bytes already written (lengths and offsets known only later).
  void patchU16(std::size_t position, std::uint16_t value) {
    // The position must lie in bytes already written. The patch functions never grow the buffer
    // and never change size().
    m_data[position] = static_cast<std::uint8_t>(value);
    m_data[position + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void patchU32(std::size_t position, std::uint32_t value) { store32(m_data.get() + position, value); }
  void patchBytes(std::size_t position, std::span<const std::uint8_t> data) {
    std::memcpy(m_data.get() + position, data.data(), data.size());
  }
  // Removes count bytes at position, moving the rest down.
  void erase(std::size_t position, std::size_t count) {
    // Requires position + count <= size(). memmove is used because the source and destination
    // ranges overlap.
    std::memmove(m_data.get() + position, m_data.get() + position + count, m_size - position - count);
    m_size -= count;
  }

 private:
  static void store32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
    out[3] = static_cast<std::uint8_t>(value >> 24);
  }

  std::uint8_t* extend(std::size_t count) {
    // Growth at least doubles the capacity, so a run of appends costs amortised constant time, and
    // the first allocation is at least 4,096 bytes. For example, with capacity 4,096 and size
    // 4,095, extend(2) reallocates to max(8,192, 4,097, 4,096) = 8,192.
    if (m_size + count > m_capacity) reallocate(std::max({m_capacity * 2, m_size + count, std::size_t{4096}}));
    std::uint8_t* out = m_data.get() + m_size;
    m_size += count;
    return out;
  }

  void reallocate(std::size_t capacity) {
    // The new storage starts uninitialised. Only the m_size bytes already written are copied into
    // it.
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (m_size != 0) std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
  }

  // Stays null until the first reserve() or append, so data() is null for a fresh buffer.
  std::unique_ptr<std::uint8_t[]> m_data;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

}  // namespace xls
