// The worksheet grid as the spreadsheet export sees it: its bands and visible
// columns with captions, display formats and current widths, and every record
// that passes the filter in view order, under its group rows with every group
// expanded, values in their native types.
//
//   session::ExportaGridExcel(pricing::WorksheetGridExport(*grdPlanilha));
#pragma once

#include "session/export_grid_model.h"

namespace pricing {

class WorksheetGrid;

class WorksheetGridExport : public session::GridExportSource {
 public:
  explicit WorksheetGridExport(const WorksheetGrid& grid) : m_grid(grid) {}

  session::GridExportModel exportModel() const override;

 private:
  const WorksheetGrid& m_grid;
};

}  // namespace pricing
