// Colours of the history grid's cells.
#include "pricing/history_grid_painting.h"

namespace pricing {

// Later rules override earlier ones: a tick cell's yellow replaces the odd-row grey, and selection
// replaces both and turns the text white. With no flag set, the view's defaults stand.
HistoryCellColours historyCellColours(bool tickColumn, bool oddRow, bool selected) {
  HistoryCellColours colours;
  if (oddRow) {
    colours.defaultBackground = false;
    colours.background = historyOddRowColour;
  }
  if (tickColumn) {
    colours.defaultBackground = false;
    colours.background = oddRow ? historyTickOddColour : historyTickEvenColour;
  }
  if (selected) {
    colours.defaultBackground = false;
    colours.background = historySelectedColour;
    colours.windowText = false;
    colours.text = historySelectedText;
  }
  return colours;
}

}  // namespace pricing
