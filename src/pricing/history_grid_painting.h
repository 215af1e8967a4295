// Cell colours of the history grid's two views: odd rows light grey, the
// header view's tick column in light yellows (a darker one on odd rows), a
// selected row white on strong blue. Plain data, testable without widgets.
#pragma once

#include "pricing/luminosity.h"

namespace pricing {

inline constexpr Rgb historyOddRowColour = rgbFromPackedBgr(0xF4F4F4);
inline constexpr Rgb historyTickOddColour = rgbFromPackedBgr(0x89E7FE);
inline constexpr Rgb historyTickEvenColour = rgbFromPackedBgr(0xCCF4FF);
inline constexpr Rgb historySelectedColour = rgbFromPackedBgr(0xF07800);
inline constexpr Rgb historySelectedText{255, 255, 255};
// The tick column's header.
inline constexpr Rgb historyTickHeaderColour = rgbFromPackedBgr(0x89E7FE);

struct HistoryCellColours {
  bool defaultBackground = true;  // the view's own base colour
  Rgb background;
  bool windowText = true;  // the palette's window-text colour
  Rgb text;
};

// oddRow: the row's position among its siblings (0-based) is odd.
HistoryCellColours historyCellColours(bool tickColumn, bool oddRow, bool selected);

}  // namespace pricing
