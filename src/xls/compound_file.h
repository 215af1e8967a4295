// The OLE2 compound file (version 3, 512-byte sectors) that wraps the Workbook
// stream of an .xls file: header, the stream's sectors, the allocation table
// (FAT), DIFAT sectors once the FAT outgrows the 109 places in the header, and
// the directory. The stream is padded to 4,096 bytes so that it never belongs
// in the mini stream, which this writer does not produce.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

namespace xls {

inline constexpr std::size_t kMinimumWorkbookStream = 4096;

// Writes a compound file holding one stream "Workbook" made of the chunks, in
// order. Throws WriteError when the output fails or the stream would pass
// the 32-bit sizes of the format.
void writeCompoundFile(std::ostream& output, std::span<const std::span<const std::uint8_t>> streamChunks);

}  // namespace xls
