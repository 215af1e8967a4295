// What the worksheet grid hands to the spreadsheet export: its bands and
// visible columns with captions, display formats and widths, and its rows in
// view order, data rows with native values and group rows with their text and
// level. Plain data with no tie to widgets, so the export is testable
// without a display and the grid only has to fill it from its view (every
// group expanded, every record that passes the filter).
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace session {

// A date-time as the module keeps it: days since 1899-12-30, the time of day
// as the fraction.
struct ExportDateTime {
  double days = 0;
  bool operator==(const ExportDateTime&) const = default;
};

// Empty, number, date-time or UTF-8 text.
using ExportValue = std::variant<std::monostate, double, ExportDateTime, std::string>;

struct ExportBand {
  std::string caption;
  int columnCount = 0;  // consecutive visible columns under the band; 0 when all are hidden
};

struct ExportColumn {
  std::string caption;
  // The grid's display format (",0.000;-,0.000" or "dd/mm/yyyy hh:nn"); for
  // date-time values it is used when it has date or time letters. Empty:
  // General for numbers, "dd/mm/yyyy" (with the time when there is one) for
  // date-times.
  std::string displayFormat = {};
  int widthPixels = 0;  // 0: the spreadsheet's default width
};

struct ExportRow {
  enum class Kind { Data, Group };
  Kind kind = Kind::Data;
  // Group rows: 0 for the outermost grouping. Data rows: the number of groups
  // around the row (0 when the view is not grouped).
  int level = 0;
  std::string groupText = {};         // group rows: what the group row shows
  std::vector<ExportValue> values = {};  // data rows: one per column; missing ones are empty
};

struct GridExportModel {
  std::string sheetName = "Planilha";
  std::vector<ExportBand> bands;      // left to right; none: no band row
  std::vector<ExportColumn> columns;  // visible columns, left to right
  std::vector<ExportRow> rows;        // view order
};

// Produces the model when the export needs it, after the user has chosen the
// file, so that a cancelled export costs nothing. A source of several grids
// (the tabs of a dialog) gives one model per sheet, in sheet order.
class GridExportSource {
 public:
  virtual ~GridExportSource() = default;
  virtual GridExportModel exportModel() const = 0;
  virtual std::vector<GridExportModel> exportSheets() const { return {exportModel()}; }
};

}  // namespace session
