// Compound file layout: header, stream sectors, FAT, DIFAT, directory.
#include "xls/compound_file.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "xls/byte_buffer.h"
#include "xls/write_error.h"

namespace xls {
namespace {

// Sector numbers count from the first sector after the 512-byte header. Each FAT sector holds 128
// four-byte entries.
constexpr std::size_t kSectorSize = 512;
constexpr std::size_t kEntriesPerSector = kSectorSize / 4;
constexpr std::size_t kHeaderDifatEntries = 109;
// Each DIFAT sector holds 127 FAT sector numbers plus the number of the next DIFAT sector.
constexpr std::size_t kDifatEntriesPerSector = kEntriesPerSector - 1;  // the last one chains

constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// Rounds up to whole sectors. For example, 4,097 bytes need 9 sectors.
std::size_t sectorsFor(std::size_t bytes) { return (bytes + kSectorSize - 1) / kSectorSize; }

// The file's sectors in order: the stream, then the FAT, then the DIFAT, then one directory
// sector. The accessors give each region's first sector number.
struct Layout {
  std::size_t streamSectors = 0;
  std::size_t fatSectors = 0;
  std::size_t difatSectors = 0;
  std::size_t firstFat() const { return streamSectors; }
  std::size_t firstDifat() const { return streamSectors + fatSectors; }
  std::size_t directory() const { return streamSectors + fatSectors + difatSectors; }
  std::size_t total() const { return directory() + 1; }
};

// The FAT must describe its own sectors and the DIFAT's, so grow both until
// they cover everything.
Layout layoutFor(std::size_t streamSectors) {
  Layout layout;
  layout.streamSectors = streamSectors;
  // The counts only grow from pass to pass, so the loop ends on the first pass that changes
  // nothing. For example, 127 stream sectors give a total of 128 and so 1 FAT sector. That makes
  // 129 sectors, needing 2 FAT sectors, and a total of 130. The FAT count stays at 2, so the loop
  // stops.
  for (;;) {
    const std::size_t fat = (layout.total() + kEntriesPerSector - 1) / kEntriesPerSector;
    const std::size_t difat =
        fat > kHeaderDifatEntries ? (fat - kHeaderDifatEntries + kDifatEntriesPerSector - 1) / kDifatEntriesPerSector : 0;
    if (fat == layout.fatSectors && difat == layout.difatSectors) return layout;
    layout.fatSectors = fat;
    layout.difatSectors = difat;
  }
}

// One 128-byte directory entry. The name is padded with zero units to 32, so callers pass names
// short enough to keep a terminating zero. The length field counts bytes including that zero:
// "Workbook" gives 18.
void writeDirectoryEntry(ByteBuffer& buffer, std::u16string_view name, std::uint8_t type, std::uint32_t child,
                         std::uint32_t startSector, std::uint32_t size) {
  std::array<char16_t, 32> units{};
  std::copy(name.begin(), name.end(), units.begin());
  for (const char16_t unit : units) buffer.putU16(unit);
  buffer.putU16(static_cast<std::uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
  buffer.putU8(type);
  // Type 0 marks an unused entry. The others are black nodes with no siblings, so the tree is the
  // root plus one child.
  buffer.putU8(type == 0 ? 0 : 1);  // black
  buffer.putU32(kNoStream);         // left sibling
  buffer.putU32(kNoStream);         // right sibling
  buffer.putU32(child);
  buffer.putZeros(16);  // class id
  buffer.putU32(0);     // state bits
  buffer.putZeros(16);  // creation and modification times
  buffer.putU32(startSector);
  buffer.putU32(size);
  buffer.putU32(0);
}

// Checks the stream after every write, so a failed output stops the whole file with WriteError.
void put(std::ostream& output, const std::uint8_t* data, std::size_t size) {
  output.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!output) throw WriteError("falha de gravação do arquivo");
}

}  // namespace

void writeCompoundFile(std::ostream& output, std::span<const std::span<const std::uint8_t>> streamChunks) {
  std::size_t dataSize = 0;
  for (const auto& chunk : streamChunks) dataSize += chunk.size();
  // Short data is padded to the 4,096-byte minimum. The header's mini-stream cutoff (below) equals
  // this minimum, so the Workbook stream always lives in regular sectors.
  const std::size_t streamSize = std::max(dataSize, kMinimumWorkbookStream);
  // The stream size goes into a 32-bit directory field, so streams near that limit are rejected
  // before any byte is written.
  if (streamSize > 0xFFFFFFFFu - 0x100000u) throw WriteError("a planilha passa do tamanho máximo de um arquivo .xls");
  const Layout layout = layoutFor(sectorsFor(streamSize));

  ByteBuffer header;
  const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  header.append(signature, sizeof signature);
  header.putZeros(16);      // class id
  header.putU16(0x003E);    // minor version
  header.putU16(0x0003);    // major version 3
  header.putU16(0xFFFE);    // little-endian
  header.putU16(9);         // 512-byte sectors
  header.putU16(6);         // 64-byte mini sectors
  header.putZeros(6);
  header.putU32(0);         // directory sectors: always 0 in version 3
  header.putU32(static_cast<std::uint32_t>(layout.fatSectors));
  header.putU32(static_cast<std::uint32_t>(layout.directory()));
  header.putU32(0);         // transaction signature
  header.putU32(static_cast<std::uint32_t>(kMinimumWorkbookStream));
  header.putU32(kEndOfChain);  // no mini FAT
  header.putU32(0);
  // Points to the first DIFAT sector, or holds end-of-chain when the header's 109 places hold
  // every FAT sector.
  header.putU32(layout.difatSectors == 0 ? kEndOfChain : static_cast<std::uint32_t>(layout.firstDifat()));
  header.putU32(static_cast<std::uint32_t>(layout.difatSectors));
  // FAT sectors are consecutive from firstFat(), so header place i names sector firstFat() + i.
  for (std::size_t index = 0; index < kHeaderDifatEntries; ++index) {
    header.putU32(index < layout.fatSectors ? static_cast<std::uint32_t>(layout.firstFat() + index) : kFreeSector);
  }
  put(output, header.data(), header.size());

  for (const auto& chunk : streamChunks) put(output, chunk.data(), chunk.size());
  // The chunks are written without being joined, then zeros fill up to the sector boundary. For
  // example, 1,000 bytes of data gives a stream size of 4,096, so 8 sectors and 3,096 zero bytes.
  // Those zeros count as stream content.
  const std::size_t padding = layout.streamSectors * kSectorSize - dataSize;
  const std::vector<std::uint8_t> zeros(padding, 0);
  put(output, zeros.data(), zeros.size());

  ByteBuffer tables;
  tables.reserve((layout.fatSectors + layout.difatSectors + 1) * kSectorSize);
  // One entry for every place the FAT sectors provide. Entries beyond the directory sector stay
  // free.
  for (std::size_t sector = 0; sector < layout.fatSectors * kEntriesPerSector; ++sector) {
    std::uint32_t entry = kFreeSector;
    if (sector < layout.streamSectors) {
      // The stream is one consecutive chain: with 8 sectors, entry 0 points to 1 and so on, and
      // entry 7 holds end-of-chain.
      entry = sector + 1 == layout.streamSectors ? kEndOfChain : static_cast<std::uint32_t>(sector + 1);
    } else if (sector < layout.firstDifat()) {
      entry = kFatSector;
    } else if (sector < layout.directory()) {
      entry = kDifatSector;
    } else if (sector == layout.directory()) {
      entry = kEndOfChain;
    }
    tables.putU32(entry);
  }
  // DIFAT entries continue the FAT sector list from the 110th FAT sector onward.
  for (std::size_t difat = 0; difat < layout.difatSectors; ++difat) {
    for (std::size_t slot = 0; slot < kDifatEntriesPerSector; ++slot) {
      const std::size_t fatIndex = kHeaderDifatEntries + difat * kDifatEntriesPerSector + slot;
      tables.putU32(fatIndex < layout.fatSectors ? static_cast<std::uint32_t>(layout.firstFat() + fatIndex) : kFreeSector);
    }
    tables.putU32(difat + 1 < layout.difatSectors ? static_cast<std::uint32_t>(layout.firstDifat() + difat + 1)
                                                  : kEndOfChain);
  }
  // These tables are written right after the padded stream, so they land on the sector numbers the
  // layout and header give. The root entry's child is entry 1, the Workbook stream starting at
  // sector 0. The two empty entries fill the 512-byte directory sector.
  writeDirectoryEntry(tables, u"Root Entry", 5, 1, kEndOfChain, 0);
  writeDirectoryEntry(tables, u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
  writeDirectoryEntry(tables, u"", 0, kNoStream, 0, 0);
  writeDirectoryEntry(tables, u"", 0, kNoStream, 0, 0);
  put(output, tables.data(), tables.size());
}

}  // namespace xls
