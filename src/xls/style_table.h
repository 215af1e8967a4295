// The formatting part of the workbook globals: fonts, number formats, the
// extended formats (XF) that cells point at, and the Normal style. Excel
// expects 15 style XFs before the first cell XF, and font index 4 does not
// exist (a quirk kept from old versions), so bold is font 5.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "xls/byte_buffer.h"
#include "xls/cell_style.h"

namespace xls {

class StyleTable {
 public:
  // The cell XF every workbook has: General, regular font.
  static constexpr StyleId kDefaultStyle = 15;

  StyleTable();

  // The XF of the style, added when new. Throws std::invalid_argument for a
  // number format over 255 characters and std::length_error past 4,000
  // styles (the format's limit).
  StyleId add(const CellStyle& style);

  // FONT, FORMAT, XF and STYLE records, in that order.
  void write(ByteBuffer& buffer) const;

 private:
  struct CellXf {
    std::uint16_t font;
    std::uint16_t format;
    HorizontalAlignment alignment;
  };

  std::uint16_t formatIndex(const std::string& numberFormat);

  std::vector<CellStyle> m_styles;         // by XF index minus 15
  std::vector<CellXf> m_cellXfs;           // by XF index minus 15
  std::vector<std::string> m_userFormats;  // index 164 onwards
};

}  // namespace xls
