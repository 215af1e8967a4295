// A growable little-endian byte buffer, the building block of every BIFF record
// and compound-file sector the writer produces. Appends are inlined because the
// cell loop calls them several times per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace xls {

class ByteBuffer {
 public:
  std::size_t size() const { return m_bytes.size(); }
  bool empty() const { return m_bytes.empty(); }
  const std::uint8_t* data() const { return m_bytes.data(); }
  std::span<const std::uint8_t> bytes() const { return m_bytes; }
  void clear() { m_bytes.clear(); }
  void reserve(std::size_t capacity) { m_bytes.reserve(capacity); }

  void putU8(std::uint8_t value) { m_bytes.push_back(value); }
  void putU16(std::uint16_t value) {
    std::uint8_t raw[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    append(raw, sizeof raw);
  }
  void putU32(std::uint32_t value) {
    std::uint8_t raw[4];
    for (int index = 0; index < 4; ++index) raw[index] = static_cast<std::uint8_t>(value >> (8 * index));
    append(raw, sizeof raw);
  }
  void putU64(std::uint64_t value) {
    std::uint8_t raw[8];
    for (int index = 0; index < 8; ++index) raw[index] = static_cast<std::uint8_t>(value >> (8 * index));
    append(raw, sizeof raw);
  }
  void putDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU64(bits);
  }
  void putZeros(std::size_t count) { m_bytes.resize(m_bytes.size() + count, 0); }
  void append(const std::uint8_t* data, std::size_t count) {
    m_bytes.insert(m_bytes.end(), data, data + count);
  }
  void append(std::span<const std::uint8_t> data) { append(data.data(), data.size()); }

  // Overwrites bytes already written (lengths and offsets known only later).
  void patchU16(std::size_t position, std::uint16_t value) {
    m_bytes[position] = static_cast<std::uint8_t>(value);
    m_bytes[position + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  void patchU32(std::size_t position, std::uint32_t value) {
    for (int index = 0; index < 4; ++index) m_bytes[position + index] = static_cast<std::uint8_t>(value >> (8 * index));
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

}  // namespace xls
