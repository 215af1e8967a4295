// The worksheet grid's style repository: the header colours and fonts of the
// bands and columns, and the odd-row colour. Plain data, so the painting rules
// and the export can use it without widgets.
#pragma once

#include <optional>
#include <string_view>

#include "pricing/luminosity.h"

namespace pricing {

enum class GridStyle {
  None,
  cxStyle1,
  cxStyle2,
  cxStyle3,
  cxStyle4,
  cxStyle5,
  cxStyle6,
  cxStyle7,
  TitulosCinza,
  cxStyle8,
  cxStyle9,
  cxStyle10,
  cxStyle11,
  cxStyle12,
  cxStyle13,
};

struct StyleDefinition {
  GridStyle style = GridStyle::None;
  std::string_view name;
  std::optional<Rgb> colour;        // none: the default colour of what it paints
  std::string_view fontFamily;      // empty: the grid's font
  int fontPointSize = 0;            // 0: the grid's size
  bool bold = false;
  std::optional<Rgb> textColour;    // none: the window-text colour
};

// The definition of a style; GridStyle::None gives an empty definition.
const StyleDefinition& styleDefinition(GridStyle style);

// Odd rows are painted with this colour (cxStyle4); even rows keep the content colour.
inline constexpr Rgb oddRowColour = rgbFromPackedBgr(16053492);

// Blocked products are written in this colour.
inline constexpr Rgb blockedTextColour{255, 0, 0};

// "Ajustado" below the basis of calculation or zero: lilac, away from the
// yellow, orange, blue, green and grey tints and the red of blocked rows.
inline constexpr Rgb belowBasisColour{226, 196, 255};
inline constexpr Rgb belowBasisOddColour{212, 176, 250};

// "Marg.Aj." below the company's minimum margin: amber, stronger than the
// pale orange tints, away from the lilac below the basis and the red of
// blocked rows.
inline constexpr Rgb belowMinimumMarginColour{255, 196, 64};
inline constexpr Rgb belowMinimumMarginOddColour{247, 182, 40};

// Luminance percentages of the column tints on odd and on even rows.
inline constexpr int oddRowTintPercentage = 85;
inline constexpr int evenRowTintPercentage = 90;

}  // namespace pricing
