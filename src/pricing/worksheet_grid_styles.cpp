// Colours and fonts of the worksheet grid's style repository, as the screen's
// design stores them (blue-green-red packed integers).
#include "pricing/worksheet_grid_styles.h"

#include <array>

namespace pricing {

namespace {

// Text colour of the two bold styles, cxStyle10 and cxStyle12.
constexpr Rgb white{255, 255, 255};

// Each GridStyle except None has one entry here. An entry holds the style, its name, the header
// colour, the font family, the point size, bold and the text colour. Colours are written as packed
// blue-green-red integers, and rgbFromPackedBgr turns them into Rgb. cxStyle3 has no colour, so
// columns that use it get no tint. cxStyle4 holds the same packed value as oddRowColour.
const std::array<StyleDefinition, 14> styles{{
    {GridStyle::cxStyle1, "cxStyle1", rgbFromPackedBgr(9037822), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle2, "cxStyle2", rgbFromPackedBgr(13948116), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle3, "cxStyle3", std::nullopt, {}, 0, false, std::nullopt},
    {GridStyle::cxStyle4, "cxStyle4", rgbFromPackedBgr(16053492), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle5, "cxStyle5", rgbFromPackedBgr(16764831), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle6, "cxStyle6", rgbFromPackedBgr(12713983), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle7, "cxStyle7", rgbFromPackedBgr(13565951), {}, 0, false, std::nullopt},
    {GridStyle::TitulosCinza, "TitulosCinza", rgbFromPackedBgr(15000804), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle8, "cxStyle8", rgbFromPackedBgr(33023), "Tahoma", 8, false, std::nullopt},
    {GridStyle::cxStyle9, "cxStyle9", rgbFromPackedBgr(7846911), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle10, "cxStyle10", rgbFromPackedBgr(15759360), "Tahoma", 8, true, white},
    {GridStyle::cxStyle11, "cxStyle11", rgbFromPackedBgr(12189625), {}, 0, false, std::nullopt},
    {GridStyle::cxStyle12, "cxStyle12", rgbFromPackedBgr(32768), "Tahoma", 8, true, white},
    {GridStyle::cxStyle13, "cxStyle13", rgbFromPackedBgr(12632256), "Tahoma", 8, true, std::nullopt},
}};

// This empty definition is returned for None and for any style the table lacks. It sits at
// namespace scope, so the returned reference stays valid.
const StyleDefinition noStyle{};

}  // namespace

const StyleDefinition& styleDefinition(GridStyle style) {
  // Walks the fourteen entries in order and returns the first whose style matches.
  for (const StyleDefinition& definition : styles) {
    if (definition.style == style) {
      return definition;
    }
  }
  return noStyle;
}

}  // namespace pricing
