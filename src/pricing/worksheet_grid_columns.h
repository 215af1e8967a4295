// Bands and columns of the worksheet grid (grdPlanilha / viewPlanilha), in the
// order they appear: captions, placement, header styles, widths, editors,
// display formats and which columns the user may edit. Plain data shared by
// the grid model, the painting rules and the spreadsheet export.
//
//   for (const ColumnDefinition& column : worksheetColumns()) ...
//   const ColumnDefinition* margin = findColumnByField("MARGEM");   // "Marg. %"
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "pricing/worksheet_grid_styles.h"

namespace pricing {

enum class BandPlacement { FixedLeft, Scrolling, FixedRight };

struct BandDefinition {
  int index = 0;
  std::string_view caption;
  BandPlacement placement = BandPlacement::Scrolling;
  GridStyle headerStyle = GridStyle::None;
  int width = 0;  // 0: fitted to its columns
  // Hidden until the user shows it; the export writes it only while shown.
  bool hiddenAtStart = false;
};

enum class ColumnEditor { CheckBox, Plain, Numeric };

enum class ColumnRole {
  Data,       // an ordinary visible column
  Grouping,   // hidden; groups the rows, its value is shown in the group rows
  RowKey,     // hidden; identifies the worksheet row
  Situation,  // hidden; its text "Bloqueado" paints the row red
  Hidden,     // hidden, nothing else
};

struct ColumnDefinition {
  std::string_view name;           // component name, e.g. "viewPlanilhaMARGEM"
  std::string_view field;          // worksheet field
  std::string_view caption;        // header text
  int band = 0;
  int position = 0;
  ColumnEditor editor = ColumnEditor::Plain;
  int editDecimals = 0;            // decimal places of the numeric editor
  std::string_view displayFormat;  // ",0.000;-,0.000"; empty: the field's own format
  int width = 0;                   // 0: fitted to the contents
  int minimumWidth = 0;
  GridStyle headerStyle = GridStyle::None;
  bool editable = false;
  ColumnRole role = ColumnRole::Data;

  bool visible() const { return role == ColumnRole::Data; }
};

// The band of each row's latest application, hidden until the user shows it.
inline constexpr int kBandUltimaAtualizacao = 5;

// The bands: the five of the worksheet left to right, then "Última
// Atualização", which scrolls after "Vendas".
std::span<const BandDefinition> worksheetBands();

// Every column of the view, band by band, in position order. The index of a
// column in this list is its column number in the grid model.
std::span<const ColumnDefinition> worksheetColumns();

// Column number in worksheetColumns(), or -1.
int columnIndexByField(std::string_view field);
int columnIndexByName(std::string_view name);
const ColumnDefinition* findColumnByField(std::string_view field);

// Decimal places that a display format shows (the zeros after the point of its
// positive section); -1 for an empty format.
int displayDecimals(std::string_view displayFormat);

}  // namespace pricing
