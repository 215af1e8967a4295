// BIFF8 record identifiers and the record framing shared by the workbook
// globals and the worksheet substreams: a record is a 2-byte id, a 2-byte body
// length and a body of at most 8,224 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "xls/byte_buffer.h"

namespace xls {

inline constexpr std::size_t kMaxRecordBody = 8224;

namespace record {
inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kCodepage = 0x0042;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kIndex = 0x020B;
inline constexpr std::uint16_t kGuts = 0x0080;
inline constexpr std::uint16_t kDefaultRowHeight = 0x0225;
inline constexpr std::uint16_t kWsBool = 0x0081;
inline constexpr std::uint16_t kDefColWidth = 0x0055;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kRow = 0x0208;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kBlank = 0x0201;
inline constexpr std::uint16_t kDbCell = 0x00D7;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kMergedCells = 0x00E5;
}  // namespace record

// Starts a record whose body length is filled in by endRecord(); the body is
// appended to the buffer in between. Returns the record's position.
inline std::size_t beginRecord(ByteBuffer& buffer, std::uint16_t id) {
  const std::size_t start = buffer.size();
  buffer.putU16(id);
  buffer.putU16(0);
  return start;
}

// Throws std::logic_error when the body exceeds the format's limit: callers
// split their data before that, so this only guards the writer's own code.
inline void endRecord(ByteBuffer& buffer, std::size_t start) {
  const std::size_t length = buffer.size() - start - 4;
  if (length > kMaxRecordBody) throw std::logic_error("BIFF record body over 8,224 bytes");
  buffer.patchU16(start + 2, static_cast<std::uint16_t>(length));
}

// A record whose body is written in one go.
inline void putRecordHeader(ByteBuffer& buffer, std::uint16_t id, std::size_t bodyLength) {
  buffer.putU16(id);
  buffer.putU16(static_cast<std::uint16_t>(bodyLength));
}

}  // namespace xls
