// How one data cell of the worksheet grid is coloured (viewPlanilhaCustomDrawCell):
// blocked products are written in red, and a column with a header style is
// tinted with a light shade of its header colour, a darker one on odd rows;
// "Ajustado" of a row priced below its basis of calculation or at zero is
// painted lilac instead, a colour none of the tints or marks use, and
// "Marg.Aj." of a row below the company's minimum margin amber.
// Rows highlighted by the grid's own selection keep the selection colours.
// Plain rules; the grid's delegate asks them for every cell it paints.
//
//   CellColours colours = viewPlanilhaCustomDrawCell({rowHighlighted, brush, situacao, column});
//   painter.fillRect(rect, colours.brush);
#pragma once

#include <optional>
#include <string_view>

#include "pricing/luminosity.h"
#include "pricing/worksheet_grid_columns.h"

namespace pricing {

struct CellToPaint {
  bool highlighted = false;           // the row is selected in the grid
  Rgb brush;                          // the row's colour: odd-row colour or content colour
  std::string_view situationText;     // display text of viewPlanilhaSITUACAO for the record
  bool belowBasis = false;            // the record's adjusted price is below its basis or zero
  bool belowMinimumMargin = false;    // the record's adjusted margin is below the company's minimum
  const ColumnDefinition* column = nullptr;
};

struct CellColours {
  Rgb brush;
  std::optional<Rgb> textColour;  // none: the colour the grid would use
};

// The situation text that paints a row red.
inline constexpr std::string_view situacaoBloqueado = "Bloqueado";

CellColours viewPlanilhaCustomDrawCell(const CellToPaint& cell);

}  // namespace pricing
