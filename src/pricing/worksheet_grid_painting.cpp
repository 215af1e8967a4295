// Cell colours of the worksheet grid. The odd-row test compares the brush with
// the odd-row colour, as the grid hands each cell the brush of its row.
#include "pricing/worksheet_grid_painting.h"

#include "pricing/worksheet_fields.h"

namespace pricing {

CellColours viewPlanilhaCustomDrawCell(const CellToPaint& cell) {
  CellColours colours{cell.brush, std::nullopt};
  if (cell.highlighted || cell.column == nullptr) {
    return colours;
  }
  if (cell.situationText == situacaoBloqueado) {
    colours.textColour = blockedTextColour;
  }
  if (cell.belowBasis && cell.column->field == fields::AJUSTADO) {
    colours.brush = cell.brush == oddRowColour ? belowBasisOddColour : belowBasisColour;
    return colours;
  }
  if (cell.belowMinimumMargin && cell.column->field == fields::MARGEM_AJUSTADA) {
    colours.brush = cell.brush == oddRowColour ? belowMinimumMarginOddColour : belowMinimumMarginColour;
    return colours;
  }
  const StyleDefinition& header = styleDefinition(cell.column->headerStyle);
  if (header.colour) {
    const int percentage = cell.brush == oddRowColour ? oddRowTintPercentage : evenRowTintPercentage;
    colours.brush = AjustaLuminosidade(*header.colour, percentage);
  }
  return colours;
}

}  // namespace pricing
