// CSV fields, quotes and the separator of the file.
#include "spreadsheet/csv_reader.h"

#include <array>
#include <cstdint>
#include <string>

namespace spreadsheet {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A single malformed sequence anywhere in the text makes the whole input be read as Windows-1252.
bool validUtf8(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
      ++index;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, minimum = 0x10000;
    } else {
      return false;
    }
    if (index + static_cast<std::size_t>(length) > text.size()) return false;
    // 0x7F >> length keeps the lead byte's payload bits: 5 for a two-byte lead, 4 for three, 3 for
    // four.
    std::uint32_t code = lead & (0x7Fu >> length);
    for (int part = 1; part < length; ++part) {
      const auto next = static_cast<unsigned char>(text[index + static_cast<std::size_t>(part)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    // Overlong forms, values beyond the Unicode range and surrogate halves are refused; e.g. C3 A9
    // gives (0x03 << 6) | 0x29 = 0xE9, at least 0x80, and passes, while C0 80 gives 0 and fails.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    index += static_cast<std::size_t>(length);
  }
  return true;
}

// Windows-1252, as spreadsheet programs save "CSV" on Portuguese systems.
std::string fromWindows1252(std::string_view text) {
  static constexpr std::array<std::uint16_t, 32> kHigh = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::string utf8;
  utf8.reserve(text.size() + text.size() / 8);
  for (const char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    // Bytes 0x80 to 0x9F go through the table; every other byte is taken as the code point of the
    // same value.
    const std::uint32_t code = value >= 0x80 && value < 0xA0 ? kHigh[value - 0x80] : value;
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

// The separator the first line with any of them uses most (outside quotes);
// ";" wins a tie, as Portuguese spreadsheets write it.
char separatorOf(std::string_view text) {
  std::array<int, 3> counts{};
  constexpr std::array<char, 3> kCandidates = {';', ',', '\t'};
  bool quoted = false;
  for (const char character : text) {
    // Quotes toggle, so separators and line ends inside a quoted field are not counted; a doubled
    // quote toggles twice and changes nothing.
    if (character == '"') quoted = !quoted;
    if (quoted) continue;
    if (character == '\n') {
      // Lines without any candidate are skipped; the first line that has one decides.
      if (counts[0] + counts[1] + counts[2] > 0) break;
      continue;
    }
    for (std::size_t candidate = 0; candidate < kCandidates.size(); ++candidate) {
      if (character == kCandidates[candidate]) ++counts[candidate];
    }
  }
  std::size_t best = 0;
  for (std::size_t candidate = 1; candidate < kCandidates.size(); ++candidate) {
    // The strict comparison keeps the earlier candidate on a tie, so ';' beats ',' and ',' beats
    // tab. E.g. "a;b,c;d" counts two ';' and one ',' and gives ';'.
    if (counts[candidate] > counts[best]) best = candidate;
  }
  // A text with no candidate at all, such as a one-column file, falls back to ','.
  return counts[best] == 0 ? ',' : kCandidates[best];
}

bool allEmpty(const std::vector<CellValue>& cells) {
  for (const CellValue& cell : cells) {
    if (!std::holds_alternative<std::monostate>(cell)) return false;
  }
  return true;
}

}  // namespace

SheetTable readCsv(std::string_view input) {
  if (input.substr(0, kByteOrderMark.size()) == kByteOrderMark) input.remove_prefix(kByteOrderMark.size());
  std::string converted;
  if (!validUtf8(input)) {
    converted = fromWindows1252(input);
    // input now views converted, which lives until the function returns.
    input = converted;
  }
  const char separator = separatorOf(input);

  SheetTable table;
  SheetRow row;
  std::string field;
  bool quoted = false;
  bool fieldWasQuoted = false;
  int line = 1;
  row.line = 1;
  auto endField = [&] {
    // An empty unquoted field becomes an empty cell, while "" gives an empty text cell, so a row
    // of "" fields is not dropped by allEmpty.
    if (field.empty() && !fieldWasQuoted) {
      row.cells.emplace_back(std::monostate{});
    } else {
      row.cells.emplace_back(std::move(field));
    }
    field.clear();
    fieldWasQuoted = false;
  };
  auto endRow = [&] {
    endField();
    // Rows of only empty cells, such as blank lines or the row after a final line break, are
    // dropped, but line keeps counting.
    if (!allEmpty(row.cells)) table.rows.push_back(std::move(row));
    row = SheetRow{};
    // line has already been advanced past the break, so it is the line where the next row starts.
    row.line = line;
  };
  for (std::size_t index = 0; index < input.size(); ++index) {
    const char character = input[index];
    if (quoted) {
      if (character == '"') {
        if (index + 1 < input.size() && input[index + 1] == '"') {
          field.push_back('"');
          ++index;
        } else {
          quoted = false;
        }
      } else {
        // Line breaks inside quotes still count, so later rows keep their true starting line.
        if (character == '\n') ++line;
        field.push_back(character);
      }
      continue;
    }
    // A quote opens quoting only at a field's start; elsewhere it is kept as text, and text after
    // a closing quote is appended, so "ab"c reads as abc.
    if (character == '"' && field.empty() && !fieldWasQuoted) {
      quoted = true;
      fieldWasQuoted = true;
    } else if (character == separator) {
      endField();
    } else if (character == '\n') {
      ++line;
      endRow();
    } else if (character == '\r' && (index + 1 == input.size() || input[index + 1] == '\n')) {
      // The line break's first half.
    } else {
      field.push_back(character);
    }
  }
  if (quoted) {
    // row.line is the line where the unfinished row, and so the open quote, began.
    throw SheetReadError("o arquivo termina dentro de um texto entre aspas aberto na linha " +
                         std::to_string(row.line));
  }
  // The last row is closed here, so it needs no line break after it.
  endRow();
  return table;
}

}  // namespace spreadsheet
