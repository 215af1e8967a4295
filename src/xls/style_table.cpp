// Fonts, number formats and XF records of the workbook globals.
#include "xls/style_table.h"

#include <algorithm>
#include <stdexcept>

#include "xls/biff_records.h"
#include "xls/unicode_text.h"

namespace xls {
namespace {

constexpr std::uint16_t kFirstUserFormat = 164;
constexpr std::uint16_t kRegularFont = 0;
constexpr std::uint16_t kBoldFont = 5;
constexpr std::size_t kStyleXfCount = 15;
constexpr std::size_t kMaxXfs = 4000;

// Bottom vertical alignment, as every default XF has.
constexpr std::uint8_t kAlignBottom = 0x20;
// Pattern colours: automatic foreground (64) and background (65).
constexpr std::uint16_t kAutomaticColours = 0x40 | (0x41 << 7);

void writeFont(ByteBuffer& buffer, bool bold) {
  const std::u16string name = u"Arial";
  const std::size_t start = beginRecord(buffer, record::kFont);
  buffer.putU16(200);     // 10 points, in twips
  buffer.putU16(bold ? 1 : 0);  // bold flag (older readers), not italic
  buffer.putU16(0x7FFF);  // automatic colour
  buffer.putU16(bold ? 700 : 400);
  buffer.putU16(0);       // no super/subscript
  buffer.putU8(0);        // no underline
  buffer.putU8(2);        // swiss family
  buffer.putU8(0);        // ANSI character set
  buffer.putU8(0);
  putShortUnicodeString(buffer, name);
  endRecord(buffer, start);
}

void writeXf(ByteBuffer& buffer, std::uint16_t font, std::uint16_t format, std::uint16_t typeAndParent,
             std::uint8_t alignment, std::uint8_t usedAttributes) {
  putRecordHeader(buffer, record::kXf, 20);
  buffer.putU16(font);
  buffer.putU16(format);
  buffer.putU16(typeAndParent);
  buffer.putU8(alignment);
  buffer.putU8(0);  // no rotation
  buffer.putU8(0);  // no indent, left-to-right context
  buffer.putU8(usedAttributes);
  buffer.putU32(0);  // no borders
  buffer.putU32(0);  // no border colours, no fill pattern
  buffer.putU16(kAutomaticColours);
}

std::uint8_t alignmentBits(HorizontalAlignment alignment) {
  switch (alignment) {
    case HorizontalAlignment::General: return 0;
    case HorizontalAlignment::Left: return 1;
    case HorizontalAlignment::Centre: return 2;
    case HorizontalAlignment::Right: return 3;
  }
  return 0;
}

bool isGeneral(const std::string& numberFormat) {
  if (numberFormat.empty()) return true;
  std::string lower = numberFormat;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char character) {
    return static_cast<char>(character >= 'A' && character <= 'Z' ? character + 32 : character);
  });
  return lower == "general";
}

}  // namespace

StyleTable::StyleTable() {
  m_styles.push_back(CellStyle{});
  m_cellXfs.push_back({kRegularFont, 0, HorizontalAlignment::General});
}

std::uint16_t StyleTable::formatIndex(const std::string& numberFormat) {
  if (isGeneral(numberFormat)) return 0;
  const auto found = std::find(m_userFormats.begin(), m_userFormats.end(), numberFormat);
  if (found != m_userFormats.end()) return static_cast<std::uint16_t>(kFirstUserFormat + (found - m_userFormats.begin()));
  std::u16string units;
  utf8ToUtf16(numberFormat, units);
  if (units.size() > 255) throw std::invalid_argument("number format longer than 255 characters: " + numberFormat);
  m_userFormats.push_back(numberFormat);
  return static_cast<std::uint16_t>(kFirstUserFormat + m_userFormats.size() - 1);
}

StyleId StyleTable::add(const CellStyle& style) {
  const auto found = std::find(m_styles.begin(), m_styles.end(), style);
  if (found != m_styles.end()) return static_cast<StyleId>(kStyleXfCount + (found - m_styles.begin()));
  if (kStyleXfCount + m_styles.size() >= kMaxXfs) throw std::length_error("more than 4,000 cell styles");
  const std::uint16_t format = formatIndex(style.numberFormat);
  m_styles.push_back(style);
  m_cellXfs.push_back({style.bold ? kBoldFont : kRegularFont, format, style.alignment});
  return static_cast<StyleId>(kStyleXfCount + m_styles.size() - 1);
}

void StyleTable::write(ByteBuffer& buffer) const {
  for (int font = 0; font < 4; ++font) writeFont(buffer, false);
  writeFont(buffer, true);

  std::u16string units;
  for (std::size_t index = 0; index < m_userFormats.size(); ++index) {
    utf8ToUtf16(m_userFormats[index], units);
    const std::size_t start = beginRecord(buffer, record::kFormat);
    buffer.putU16(static_cast<std::uint16_t>(kFirstUserFormat + index));
    putUnicodeString(buffer, units);
    endRecord(buffer, start);
  }

  // Style XFs: Normal, then the 14 that Excel reserves for outline styles.
  // 0xFFF5: locked, style XF, no parent.
  writeXf(buffer, kRegularFont, 0, 0xFFF5, kAlignBottom, 0x00);
  for (std::size_t index = 1; index < kStyleXfCount; ++index) writeXf(buffer, kRegularFont, 0, 0xFFF5, kAlignBottom, 0xF4);
  // Cell XFs: locked, parent Normal, every attribute their own.
  for (const CellXf& xf : m_cellXfs) {
    writeXf(buffer, xf.font, xf.format, 0x0001, static_cast<std::uint8_t>(kAlignBottom | alignmentBits(xf.alignment)),
            0xFC);
  }

  putRecordHeader(buffer, record::kStyle, 4);
  buffer.putU16(0x8000);  // built-in style on XF 0
  buffer.putU8(0);        // Normal
  buffer.putU8(0xFF);
}

}  // namespace xls
