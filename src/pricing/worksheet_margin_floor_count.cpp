// Keeping "N abaixo da margem mínima" current.
#include "pricing/worksheet_margin_floor_count.h"

#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_model.h"

namespace pricing {

// A change to a table value updates the count row by row. A new minimum margin, or any reset,
// reordering, insertion or removal in the filter, counts everything again. The first recount makes
// below and text valid from construction.
WorksheetMarginFloorCount::WorksheetMarginFloorCount(WorksheetTableModel& table, WorksheetFilterModel& filter,
                                                     QObject* parent)
    : QObject(parent), m_table(table), m_filter(filter), m_marginColumn(columnIndexByField(fields::MARGEM_AJUSTADA)) {
  connect(&m_table, &QAbstractItemModel::dataChanged, this, &WorksheetMarginFloorCount::rowsChanged);
  connect(&m_table, &WorksheetTableModel::minimumMarginChanged, this, &WorksheetMarginFloorCount::recount);
  connect(&m_filter, &QAbstractItemModel::modelReset, this, &WorksheetMarginFloorCount::recount);
  connect(&m_filter, &QAbstractItemModel::layoutChanged, this, &WorksheetMarginFloorCount::recount);
  connect(&m_filter, &QAbstractItemModel::rowsInserted, this, &WorksheetMarginFloorCount::recount);
  connect(&m_filter, &QAbstractItemModel::rowsRemoved, this, &WorksheetMarginFloorCount::recount);
  recount();
}

QString WorksheetMarginFloorCount::text() const {
  return QString::fromUtf8("%1 abaixo da margem mínima").arg(m_below);
}

// Marks every table row, then counts the marked rows that the filter shows. For example, with five
// rows, rows 1 and 3 below the minimum, and rows 0 to 2 passing, N is 1. Without a minimum margin
// every mark stays zero and N is 0.
void WorksheetMarginFloorCount::recount() {
  const int rows = m_table.rowCount();
  m_marks.assign(static_cast<std::size_t>(rows), 0);
  m_below = 0;
  if (m_table.minimumMargin()) {
    for (int row = 0; row < rows; ++row) m_marks[static_cast<std::size_t>(row)] = m_table.belowMinimumMargin(row) ? 1 : 0;
    for (int row = 0; row < m_filter.rowCount(); ++row) {
      const int source = m_filter.mapToSource(m_filter.index(row, 0)).row();
      if (source >= 0 && m_marks[static_cast<std::size_t>(source)] != 0) ++m_below;
    }
  }
  emit changed();
}

void WorksheetMarginFloorCount::rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  // Only changes whose span covers the Marg.Aj. column matter. If the row count differs from the
  // size of the marks, rows changed without a recount, so everything is counted again.
  if (!m_table.minimumMargin() || m_marginColumn < topLeft.column() || m_marginColumn > bottomRight.column()) return;
  if (static_cast<std::size_t>(m_table.rowCount()) != m_marks.size()) return recount();
  bool any = false;
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
    const char mark = m_table.belowMinimumMargin(row) ? 1 : 0;
    char& known = m_marks[static_cast<std::size_t>(row)];
    // The mark of every changed row is updated. N moves only for rows the filter shows, by +1 or
    // -1 as the mark flips.
    if (mark == known) continue;
    known = mark;
    if (m_filter.mapFromSource(m_table.index(row, 0)).isValid()) {
      m_below += mark != 0 ? 1 : -1;
      any = true;
    }
  }
  if (any) emit changed();
}

}  // namespace pricing
