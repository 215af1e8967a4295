// Structural check of the .xls files the tests write, independent of the
// writer's code: the compound file (header, FAT and DIFAT, sector chains,
// directory) and the BIFF8 records inside (record sizes, BOUNDSHEET offsets,
// SST counts and CONTINUE splits, EXTSST positions, INDEX and DBCELL offsets,
// DIMENSIONS and ROW extents). Readers forgive much of this, so the tests
// check it themselves. Header-only so that the session tests can use it too.
//
//   const XlsFileCheck check = checkXlsFile(path);
//   EXPECT_THAT(check.problems, IsEmpty());
//   check.sheets[0].cells ...
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace xls_test {

// Filled by checkSheet from the four cell records it decodes: kind stays Blank for the blank
// record, number is set only for Number cells, and text only for text cells whose index lies
// inside the shared strings.
struct CheckedCell {
  enum class Kind { Number, Text, Blank };
  std::uint32_t row = 0;
  std::uint16_t column = 0;
  std::uint16_t style = 0;
  Kind kind = Kind::Blank;
  double number = 0;
  std::u16string text;
};

// Built by checkSheet for each BOUNDSHEET, in the order the globals list them; gutsLevels and
// wsBool keep the last GUTS and WSBOOL values seen, or 0 when the sheet has none.
struct CheckedSheet {
  std::u16string name;
  std::vector<CheckedCell> cells;               // in file order
  // Maps a row number to the low three bits of its ROW flags, so each level is 0 to 7.
  std::map<std::uint32_t, int> outlineLevels;   // rows with a ROW record
  int gutsLevels = 0;                           // GUTS: highest level + 1, or 0
  std::uint16_t wsBool = 0;
};

// Filled in place by detail::Checker; problems gets one message per failed rule in the order
// found, and an empty list is what the tests expect of a good file.
struct XlsFileCheck {
  std::vector<std::string> problems;
  std::vector<CheckedSheet> sheets;
  std::vector<std::u16string> sharedStrings;
  // Largest record body length readRecord saw, across globals and sheets, including bodies over
  // the 8,224-byte limit.
  std::uint32_t maxRecordBody = 0;
  std::size_t continueRecords = 0;   // CONTINUE records after SST
  // fatSectors and difatSectors are the counts the header declares, stored before any chain is
  // walked; the DIFAT count is then compared with the sectors actually followed.
  std::size_t fatSectors = 0;
  std::size_t difatSectors = 0;
  // Size taken from the Workbook directory entry, not the padded length of its sector chain.
  std::size_t workbookStreamSize = 0;
};

namespace detail {

// Little-endian reads with no bounds check: callers must know that at + 1 (at + 3 for u32) lies
// inside bytes.
inline std::uint16_t u16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
inline std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
// Decodes an RK number: with bit 1 set the upper 30 bits are a signed integer, otherwise they are
// the top 30 bits of a double whose low 34 bits are zero; bit 0 then divides by 100. Example:
// 0x192 is 100 << 2 | 2, giving 100, and 0x193 gives 1.0.
inline double rkValue(std::uint32_t rk) {
  double value;
  if (rk & 2) {
    // Shifting the signed value keeps negative integers negative.
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return (rk & 1) ? value / 100.0 : value;
}

// Special FAT entries from the compound file format: end of a chain, a free sector, and sectors
// that hold the FAT or DIFAT themselves.
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;

// position is the offset of the record's 4-byte header (id, then body length), so the body starts
// 4 bytes later.
struct Record {
  std::uint16_t id;
  std::size_t position;  // of the header
  std::size_t length;
  std::size_t body() const { return position + 4; }
};

// Reads a file in two passes that share m_result: workbookStream unpacks the compound file into
// the Workbook stream, then checkStream walks its records. Most rules only add a problem and keep
// going; the passes return early only where the bytes can no longer be followed.
class Checker {
 public:
  explicit Checker(XlsFileCheck& result) : m_result(result) {}

  void problem(const std::string& text) { m_result.problems.push_back(text); }

  // Returns the Workbook stream, or empty on a structural failure.
  std::vector<std::uint8_t> workbookStream(const std::vector<std::uint8_t>& file) {
    // Header checks: the 8-byte signature, then major version 3, the byte-order mark and a sector
    // shift of 9, which fixes sectors at 512 bytes.
    static const std::uint8_t signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // Under 1,024 bytes there is no room for the 512-byte header plus one sector.
    if (file.size() < 1024 || std::memcmp(file.data(), signature, 8) != 0) {
      problem("not a compound file");
      return {};
    }
    if (u16(file, 26) != 3 || u16(file, 28) != 0xFFFE || u16(file, 30) != 9) problem("not a version 3 compound file");
    if ((file.size() - 512) % 512 != 0) problem("file size is not the header plus whole sectors");
    // Sector n starts at 512 + n × 512, right after the header; a trailing partial sector is left
    // out of the count.
    const std::size_t sectorCount = (file.size() - 512) / 512;
    auto sectorAt = [&](std::uint32_t sector) { return 512 + static_cast<std::size_t>(sector) * 512; };

    // Offsets 44 and 72 give the FAT and DIFAT sector counts; offset 76 starts the header's own
    // list of up to 109 FAT sector numbers.
    const std::uint32_t fatCount = u32(file, 44);
    const std::uint32_t difatCount = u32(file, 72);
    m_result.fatSectors = fatCount;
    m_result.difatSectors = difatCount;
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t index = 0; index < 109 && fatSectors.size() < fatCount; ++index) {
      fatSectors.push_back(u32(file, 76 + 4 * index));
    }
    std::vector<std::uint32_t> difatSectors;
    // Each DIFAT sector holds 127 further FAT sector numbers and, in its last 4 bytes at 508, the
    // next DIFAT sector. Example: 150 FAT sectors take 109 from the header and 41 from one DIFAT
    // sector.
    std::uint32_t difat = u32(file, 68);
    while (fatSectors.size() < fatCount) {
      // Also catches the end-of-chain value, so a header that declares more FAT sectors than the
      // DIFAT chain lists stops here.
      if (difat >= sectorCount) {
        problem("DIFAT chain leaves the file");
        return {};
      }
      difatSectors.push_back(difat);
      for (std::size_t slot = 0; slot < 127 && fatSectors.size() < fatCount; ++slot) {
        fatSectors.push_back(u32(file, sectorAt(difat) + 4 * slot));
      }
      difat = u32(file, sectorAt(difat) + 508);
    }
    if (difatSectors.size() != difatCount) problem("DIFAT sector count differs from the header");
    // With at most 109 FAT sectors the header list is enough, so offset 68 must hold the
    // end-of-chain value.
    if (fatCount <= 109 && u32(file, 68) != kEndOfChain) problem("first DIFAT sector set without DIFAT sectors");
    // The FAT is its sectors laid end to end, 128 entries each; entry n names the sector after n
    // in its chain.
    std::vector<std::uint32_t> fat;
    for (const std::uint32_t sector : fatSectors) {
      if (sector >= sectorCount) {
        problem("FAT sector outside the file");
        return {};
      }
      for (std::size_t slot = 0; slot < 128; ++slot) fat.push_back(u32(file, sectorAt(sector) + 4 * slot));
    }
    // Every sector of the file needs an entry; the last FAT sector may have spare slots beyond the
    // file.
    if (fat.size() < sectorCount) problem("FAT does not cover every sector");
    for (const std::uint32_t sector : fatSectors) {
      if (sector < fat.size() && fat[sector] != kFatSector) problem("FAT sector not marked as such");
    }
    for (const std::uint32_t sector : difatSectors) {
      if (sector < fat.size() && fat[sector] != kDifatSector) problem("DIFAT sector not marked as such");
    }

    // used marks each sector claimed by a walked chain, so a sector in two chains, or met twice in
    // one chain (a loop), is reported instead of being read forever.
    std::vector<bool> used(sectorCount, false);
    // Follows FAT links from start to the end-of-chain value; on a failure it reports and returns
    // an empty list, which later checks then see as a zero-length chain.
    auto chain = [&](std::uint32_t start, const char* what) {
      std::vector<std::uint32_t> sectors;
      for (std::uint32_t sector = start; sector != kEndOfChain;) {
        if (sector >= sectorCount || sector >= fat.size()) {
          problem(std::string(what) + ": chain leaves the file");
          return std::vector<std::uint32_t>{};
        }
        if (used[sector]) {
          problem(std::string(what) + ": sector used twice");
          return std::vector<std::uint32_t>{};
        }
        used[sector] = true;
        sectors.push_back(sector);
        sector = fat[sector];
      }
      return sectors;
    };

    // Offset 48 holds the first directory sector. Directory entries are 128 bytes: a
    // NUL-terminated UTF-16 name of up to 32 units, the object type at 66, the start sector at 116
    // and the size at 120.
    const auto directory = chain(u32(file, 48), "directory");
    std::vector<std::uint8_t> entries;
    for (const std::uint32_t sector : directory) {
      entries.insert(entries.end(), file.begin() + sectorAt(sector), file.begin() + sectorAt(sector) + 512);
    }
    std::size_t workbookEntry = SIZE_MAX;
    for (std::size_t entry = 0; entry + 128 <= entries.size(); entry += 128) {
      std::u16string name;
      for (std::size_t unit = 0; unit < 32 && u16(entries, entry + 2 * unit) != 0; ++unit) {
        name.push_back(static_cast<char16_t>(u16(entries, entry + 2 * unit)));
      }
      // Type 5 marks the root storage and type 2 a stream; when several stream entries are named
      // Workbook, the last one is used.
      if (entry == 0 && (entries[66] != 5 || name != u"Root Entry")) problem("first directory entry is not the root");
      if (entries[entry + 66] == 2 && name == u"Workbook") workbookEntry = entry;
    }
    if (workbookEntry == SIZE_MAX) {
      problem("no Workbook stream");
      return {};
    }
    const std::uint32_t size = u32(entries, workbookEntry + 120);
    m_result.workbookStreamSize = size;
    // Streams under 4,096 bytes live in the mini stream, whose chains this reader does not follow,
    // so a smaller Workbook stream is reported.
    if (size < 4096) problem("Workbook stream under 4,096 bytes (belongs in the mini stream)");
    const auto sectors = chain(u32(entries, workbookEntry + 116), "Workbook");
    // The chain must be exactly ceil(size / 512) sectors long: 4,096 bytes take 8 sectors, 4,097
    // take 9.
    if (sectors.size() != (size + 511) / 512) problem("Workbook chain length does not match its size");
    std::vector<std::uint8_t> stream;
    stream.reserve(sectors.size() * 512);
    for (const std::uint32_t sector : sectors) {
      stream.insert(stream.end(), file.begin() + sectorAt(sector), file.begin() + sectorAt(sector) + 512);
    }
    // The last sector is padded; cutting to the declared size keeps the padding out of the record
    // walk.
    stream.resize(std::min<std::size_t>(stream.size(), size));
    // Only the directory and Workbook chains were marked used, so any other allocated sector,
    // including one of another stream, is reported, once.
    for (std::size_t sector = 0; sector < sectorCount && sector < fat.size(); ++sector) {
      if (!used[sector] && fat[sector] != kFree && fat[sector] != kFatSector && fat[sector] != kDifatSector) {
        problem("allocated sector outside every chain");
        break;
      }
    }
    return stream;
  }

  // Reads the header at position and checks that the body fits in the stream; on false, with a
  // problem added, callers stop walking. A body over the limit is reported but still returned.
  bool readRecord(const std::vector<std::uint8_t>& stream, std::size_t position, Record& record) {
    if (position + 4 > stream.size()) {
      problem("record header past the end of the stream");
      return false;
    }
    record = {u16(stream, position), position, u16(stream, position + 2)};
    if (record.body() + record.length > stream.size()) {
      problem("record body past the end of the stream");
      return false;
    }
    m_result.maxRecordBody = std::max<std::uint32_t>(m_result.maxRecordBody, static_cast<std::uint32_t>(record.length));
    // 8,224 bytes is the BIFF8 limit on a record body; longer data must go on in CONTINUE records.
    if (record.length > 8224) problem("record over 8,224 bytes: id " + std::to_string(record.id));
    return true;
  }

  // Collects the globals records up to the first EOF (0x000A), reads BOUNDSHEET and SST from them,
  // then each sheet at its BOUNDSHEET offset. The SST is read first because LABELSST cells look
  // their text up in sharedStrings.
  void checkStream(const std::vector<std::uint8_t>& stream) {
    std::vector<Record> globals;
    std::size_t position = 0;
    Record record{};
    do {
      if (!readRecord(stream, position, record)) return;
      globals.push_back(record);
      position = record.body() + record.length;
    } while (record.id != 0x000A);
    // Offset 6 is the substream type in the BOF body; 0x0005 marks workbook globals, as 0x0010
    // marks a worksheet in checkSheet.
    if (globals.front().id != 0x0809 || u16(stream, 4 + 2) != 0x0005) problem("globals do not start with BOF");

    std::vector<std::pair<std::u16string, std::uint32_t>> boundSheets;
    std::uint32_t sstTotal = 0;
    bool sawSst = false;
    for (std::size_t index = 0; index < globals.size(); ++index) {
      const Record& global = globals[index];
      if (global.id == 0x0085) {
        // BOUNDSHEET body: the 4-byte stream offset of the sheet's BOF, 2 bytes of state and type,
        // then the name as a short string at 6.
        const std::size_t at = global.body();
        std::size_t nameAt = at + 6;
        boundSheets.emplace_back(shortString(stream, nameAt), u32(stream, at));
      } else if (global.id == 0x00FC) {
        sawSst = true;
        // The SST body starts with the total number of string uses, then the unique count; the
        // total is compared with the LABELSST cells once every sheet is read.
        sstTotal = u32(stream, global.body());
        checkSst(stream, globals, index);
      }
    }
    if (!sawSst) problem("no SST record");

    // Counted across all sheets through the reference handed to checkSheet.
    std::uint32_t labelCount = 0;
    for (const auto& [name, offset] : boundSheets) {
      CheckedSheet sheet;
      sheet.name = name;
      checkSheet(stream, offset, sheet, labelCount);
      m_result.sheets.push_back(std::move(sheet));
    }
    if (labelCount != sstTotal) {
      problem("SST total " + std::to_string(sstTotal) + " differs from LABELSST cells " + std::to_string(labelCount));
    }
  }

 private:
  // A short string is a 1-byte character count, a flags byte whose bit 0 selects 16-bit units,
  // then the characters; the 8-bit form maps each byte straight to one unit.
  std::u16string shortString(const std::vector<std::uint8_t>& stream, std::size_t at) {
    const std::size_t count = stream[at];
    const bool wide = stream[at + 1] & 1;
    std::u16string text;
    for (std::size_t unit = 0; unit < count; ++unit) {
      text.push_back(wide ? static_cast<char16_t>(u16(stream, at + 2 + 2 * unit)) : stream[at + 2 + unit]);
    }
    return text;
  }

  // Walks the SST and its CONTINUE records as a reader must, checking the
  // splitting rules on the way, then EXTSST against the string positions.
  void checkSst(const std::vector<std::uint8_t>& stream, const std::vector<Record>& globals, std::size_t sstIndex) {
    // The SST body holds the total at 0 and the unique count at 4, and strings start at 8.
    // recordIndex and at move together through the SST and the CONTINUE records right after it;
    // end() is the end of the current record's body.
    const Record& sst = globals[sstIndex];
    const std::uint32_t unique = u32(stream, sst.body() + 4);
    std::size_t recordIndex = sstIndex;
    std::size_t at = sst.body() + 8;
    auto end = [&] { return globals[recordIndex].body() + globals[recordIndex].length; };
    // Steps into the next globals record, which must be a CONTINUE; each step is counted in
    // continueRecords.
    auto nextRecord = [&]() -> bool {
      ++recordIndex;
      if (recordIndex >= globals.size() || globals[recordIndex].id != 0x003C) {
        problem("SST needs a CONTINUE record that is not there");
        return false;
      }
      ++m_result.continueRecords;
      at = globals[recordIndex].body();
      return true;
    };
    // Start of each string as an absolute stream position and as an offset from its record's
    // header, the two values EXTSST stores.
    std::vector<std::pair<std::size_t, std::size_t>> stringStarts;  // absolute, offset in record
    for (std::uint32_t index = 0; index < unique; ++index) {
      // A string may start at the head of a CONTINUE only when the one before ended exactly at a
      // record boundary.
      if (at == end() && !nextRecord()) return;
      // The 3-byte header (2-byte character count, flags) must not be split, and a non-empty
      // string must have its first character in the same record.
      if (end() - at < 3) {
        problem("string header split across records (string " + std::to_string(index) + ")");
        return;
      }
      stringStarts.emplace_back(at, at - globals[recordIndex].position);
      const std::size_t count = u16(stream, at);
      bool wide = stream[at + 2] & 1;
      if (count > 0 && end() - at - 3 < (wide ? 2u : 1u)) {
        problem("string header separated from its first character (string " + std::to_string(index) + ")");
        return;
      }
      if (stream[at + 2] & 0x0C) problem("rich text or phonetic flags set");
      at += 3;
      std::u16string text;
      while (text.size() < count) {
        if (at == end()) {
          if (!nextRecord()) return;
          // Text that goes on in a CONTINUE record starts it with a fresh flags byte, so the width
          // can change halfway: wide text may continue as 8-bit.
          wide = stream[at] & 1;
          ++at;
        }
        if (wide) {
          if (end() - at < 2) {
            problem("UTF-16 unit split across records");
            return;
          }
          text.push_back(static_cast<char16_t>(u16(stream, at)));
          at += 2;
        } else {
          text.push_back(stream[at]);
          ++at;
        }
        // A high surrogate as the last unit of a record, with more text to come, means the pair
        // was split.
        if (at == end() && text.size() < count && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
          problem("surrogate pair split across records");
        }
      }
      // A non-empty string left in wide form must hold at least one unit above 0xFF.
      if (wide && count > 0) {
        bool allNarrow = true;
        for (const char16_t unit : text) allNarrow = allNarrow && unit <= 0xFF;
        if (allNarrow) problem("string stored as UTF-16 although it fits in 8 bits");
      }
      m_result.sharedStrings.push_back(std::move(text));
    }
    // The unique count must use up the last record exactly.
    if (at != end()) problem("bytes left over after the last SST string");
    const std::size_t afterStrings = recordIndex + 1;
    if (afterStrings >= globals.size() || globals[afterStrings].id != 0x00FF) {
      problem("EXTSST does not follow the SST");
      return;
    }
    const Record& extsst = globals[afterStrings];
    const std::uint16_t perBucket = u16(stream, extsst.body());
    // Buckets hold max(8, ceil(unique / 128)) strings: 20,000 strings give 157 per bucket and
    // ceil(20,000 / 157) = 128 buckets of 8 bytes each after the 2-byte bucket size.
    const std::uint32_t expected = std::max<std::uint32_t>(8, (unique + 127) / 128);
    if (perBucket != expected) problem("EXTSST bucket size " + std::to_string(perBucket));
    const std::size_t buckets = (extsst.length - 2) / 8;
    // The max with 1 keeps a zero bucket size from dividing by zero.
    if (buckets != (unique + perBucket - 1) / std::max<std::uint16_t>(perBucket, 1)) problem("EXTSST bucket count");
    // Each 8-byte entry holds the absolute position of its bucket's first string and, 4 bytes on,
    // that string's offset from its record header, e.g. 12 for the very first string (4-byte
    // header plus 8 bytes of counts).
    for (std::size_t bucket = 0; bucket < buckets && bucket * perBucket < stringStarts.size(); ++bucket) {
      const auto [absolute, inRecord] = stringStarts[bucket * perBucket];
      if (u32(stream, extsst.body() + 2 + 8 * bucket) != absolute ||
          u16(stream, extsst.body() + 6 + 8 * bucket) != inRecord) {
        problem("EXTSST entry " + std::to_string(bucket) + " does not point at its string");
        return;
      }
    }
  }

  // Walks one worksheet substream from BOF to EOF, collecting cells and checking them against ROW,
  // DBCELL, INDEX and DIMENSIONS. ROW records and their cells come in blocks, each ended by a
  // DBCELL; blockRows holds the ROW records of the open block.
  void checkSheet(const std::vector<std::uint8_t>& stream, std::uint32_t offset, CheckedSheet& sheet,
                  std::uint32_t& labelCount) {
    Record record{};
    if (!readRecord(stream, offset, record)) return;
    // BOF body offset 2 is the substream type; 0x0010 marks a worksheet.
    if (record.id != 0x0809 || u16(stream, record.body() + 2) != 0x0010) {
      problem("BOUNDSHEET offset does not point at a worksheet BOF");
      return;
    }
    std::size_t position = record.body() + record.length;
    std::vector<std::uint32_t> indexDbCells;
    std::uint32_t dimensions[4] = {0, 0, 0, 0};
    bool sawDimensions = false;
    bool sawWindow2 = false;
    std::size_t defColWidthPointer = 0;
    std::size_t defColWidthPosition = 0;
    struct RowRecord {
      std::size_t position;
      std::uint16_t first, end;
    };
    // rows keeps every ROW record by row number for the extent check after the walk; firstCellOf
    // keeps the header position of each row's first cell for the DBCELL offsets.
    std::map<std::uint32_t, RowRecord> rows;
    std::vector<RowRecord> blockRows;
    std::size_t blockFirstRow = 0;
    std::map<std::uint32_t, std::size_t> firstCellOf;
    std::map<std::uint32_t, std::pair<std::uint16_t, std::uint16_t>> cellExtent;
    std::vector<std::size_t> dbCells;
    std::int64_t lastRow = -1;
    int lastColumn = -1;
    // Start values that any cell replaces; for a sheet without cells minRow and minColumn are
    // reset to 0 before the DIMENSIONS check.
    std::uint32_t minRow = UINT32_MAX, endRow = 0;
    std::uint16_t minColumn = UINT16_MAX, endColumn = 0;

    do {
      if (!readRecord(stream, position, record)) return;
      const std::size_t body = record.body();
      switch (record.id) {
        case 0x020B: {  // INDEX
          // INDEX body: the DEFCOLWIDTH position at 12, then from 16 one 4-byte position per
          // DBCELL.
          defColWidthPointer = u32(stream, body + 12);
          for (std::size_t entry = 16; entry + 4 <= record.length; entry += 4) {
            indexDbCells.push_back(u32(stream, body + entry));
          }
          break;
        }
        // Only the header position is kept, to be matched with the INDEX pointer.
        case 0x0055: defColWidthPosition = record.position; break;
        // GUTS holds the row outline depth at body offset 4.
        case 0x0080: sheet.gutsLevels = u16(stream, body + 4); break;
        case 0x0081: sheet.wsBool = u16(stream, body); break;
        case 0x0200:
          sawDimensions = true;
          // DIMENSIONS: first row and one past the last row as 32-bit values, then first column
          // and one past the last column as 16-bit values.
          dimensions[0] = u32(stream, body);
          dimensions[1] = u32(stream, body + 4);
          dimensions[2] = u16(stream, body + 8);
          dimensions[3] = u16(stream, body + 10);
          break;
        case 0x0208: {  // ROW
          // ROW body: row number, first column, one past the last column, then flags at 12 whose
          // low three bits are the outline level.
          const std::uint32_t row = u16(stream, body);
          // The first ROW of a block fixes the position its DBCELL must point back to.
          if (blockRows.empty()) blockFirstRow = record.position;
          const RowRecord info{record.position, u16(stream, body + 2), u16(stream, body + 4)};
          blockRows.push_back(info);
          rows[row] = info;
          const std::uint16_t flags = u16(stream, body + 12);
          if (!(flags & 0x0100)) problem("ROW record without its reserved bit");
          sheet.outlineLevels[row] = flags & 7;
          break;
        }
        // NUMBER keeps a raw double at body 6, RK a 4-byte RK value, LABELSST a 4-byte SST index;
        // BLANK carries only row, column and style.
        case 0x0203:
        case 0x027E:
        case 0x00FD:
        case 0x0201: {
          CheckedCell cell;
          cell.row = u16(stream, body);
          cell.column = u16(stream, body + 2);
          cell.style = u16(stream, body + 4);
          if (record.id == 0x0203) {
            cell.kind = CheckedCell::Kind::Number;
            std::memcpy(&cell.number, stream.data() + body + 6, 8);
          } else if (record.id == 0x027E) {
            cell.kind = CheckedCell::Kind::Number;
            cell.number = rkValue(u32(stream, body + 6));
          } else if (record.id == 0x00FD) {
            cell.kind = CheckedCell::Kind::Text;
            const std::uint32_t index = u32(stream, body + 6);
            // Counted even when the index is out of range, so the total check still sees the cell.
            ++labelCount;
            if (index >= m_result.sharedStrings.size()) {
              problem("LABELSST index past the SST");
            } else {
              cell.text = m_result.sharedStrings[index];
            }
          }
          // Cells must rise by row, and by column within a row; lastRow starts at -1, which every
          // row exceeds.
          if (static_cast<std::int64_t>(cell.row) < lastRow ||
              (cell.row == lastRow && static_cast<int>(cell.column) <= lastColumn)) {
            problem("cells out of order at row " + std::to_string(cell.row));
          }
          if (cell.row != lastRow) firstCellOf[cell.row] = record.position;
          lastRow = cell.row;
          lastColumn = cell.column;
          // A cell must follow its row's ROW record, since a block's ROW records precede its
          // cells.
          if (!rows.count(cell.row)) problem("cell before its ROW record");
          // try_emplace sets first and last column on a row's first cell; later cells only move
          // the last, which is the highest because columns ascend.
          auto& extent = cellExtent.try_emplace(cell.row, cell.column, cell.column).first->second;
          extent.second = cell.column;
          minRow = std::min(minRow, cell.row);
          endRow = std::max(endRow, cell.row + 1);
          minColumn = std::min(minColumn, cell.column);
          endColumn = std::max<std::uint16_t>(endColumn, cell.column + 1);
          sheet.cells.push_back(std::move(cell));
          break;
        }
        // DBCELL body: at 0 the distance back from this record to the block's first ROW, from 4
        // one 2-byte offset per ROW. The first offset counts from the end of the first ROW record
        // (4-byte header plus 16-byte body, hence + 20) to that row's first cell, each later one
        // from the previous row's first cell.
        case 0x00D7: {  // DBCELL
          dbCells.push_back(record.position);
          if (blockRows.empty()) {
            problem("DBCELL without ROW records");
            break;
          }
          if (u32(stream, body) != record.position - blockFirstRow) problem("DBCELL does not point at its first ROW");
          std::size_t previous = blockRows.front().position + 20;
          for (std::size_t index = 0; index < blockRows.size(); ++index) {
            // Row number read from the ROW body, 4 bytes past its header.
            const std::uint32_t row = u16(stream, blockRows[index].position + 4);
            const std::size_t target = previous + u16(stream, body + 4 + 2 * index);
            const auto found = firstCellOf.find(row);
            if (found == firstCellOf.end()) {
              previous = target;  // a row without cells points where the next row's cells start
              continue;
            }
            if (target != found->second) problem("DBCELL offset does not point at the first cell of row " + std::to_string(row));
            previous = found->second;
          }
          // Clearing opens the next block; ROW records still open at EOF are reported below.
          blockRows.clear();
          break;
        }
        case 0x023E: sawWindow2 = true; break;
        default: break;
      }
      position = record.body() + record.length;
    } while (record.id != 0x000A);

    if (!blockRows.empty()) problem("ROW records without a DBCELL");
    // INDEX must list the absolute DBCELL positions in order, one for each.
    if (indexDbCells != std::vector<std::uint32_t>(dbCells.begin(), dbCells.end())) problem("INDEX does not list the DBCELLs");
    if (defColWidthPointer != defColWidthPosition) problem("INDEX does not point at DEFCOLWIDTH");
    if (!sawDimensions || !sawWindow2) problem("sheet without DIMENSIONS or WINDOW2");
    if (sheet.cells.empty()) {
      minRow = 0;
      minColumn = 0;
    }
    // Example: cells only in rows 2 to 4 and columns 1 to 3 require DIMENSIONS 2, 5, 1, 4; a sheet
    // without cells requires all zeros.
    if (dimensions[0] != minRow || dimensions[1] != endRow || dimensions[2] != minColumn || dimensions[3] != endColumn) {
      problem("DIMENSIONS do not match the cells");
    }
    // Each row with cells must have a ROW record spanning exactly their columns, its end one past
    // the last.
    for (const auto& [row, extent] : cellExtent) {
      const RowRecord& info = rows[row];
      if (info.first != extent.first || info.end != extent.second + 1) problem("ROW extent wrong at row " + std::to_string(row));
    }
    // endRow is one past the last row with a cell, so 65,536 is the most allowed.
    if (endRow > 65536) problem("sheet over 65,536 rows");
  }

  XlsFileCheck& m_result;
};

}  // namespace detail

// Runs the container pass and, only when it yields a stream, the record pass; the result is
// returned either way, and its problems list tells whether the file passed.
inline XlsFileCheck checkXlsBytes(const std::vector<std::uint8_t>& file) {
  XlsFileCheck result;
  detail::Checker checker(result);
  const std::vector<std::uint8_t> stream = checker.workbookStream(file);
  if (!stream.empty()) checker.checkStream(stream);
  return result;
}

// An unreadable path gives an empty byte vector, which checkXlsBytes reports as not a compound
// file.
inline XlsFileCheck checkXlsFile(const std::filesystem::path& path) {
  std::ifstream input(path, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  return checkXlsBytes(file);
}

}  // namespace xls_test
