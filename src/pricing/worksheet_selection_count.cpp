// Keeping "N de M selecionados" current.
#include "pricing/worksheet_selection_count.h"

#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_filter.h"
#include "pricing/worksheet_grid_model.h"

namespace pricing {

// Table edits feed the incremental update, while any change to which rows pass the filter forces a
// full recount; the final recount makes ticked() and filtered() valid before the first signal
// arrives.
WorksheetSelectionCount::WorksheetSelectionCount(WorksheetTableModel& table, WorksheetFilterModel& filter,
                                                 QObject* parent)
    : QObject(parent), m_table(table), m_filter(filter), m_markColumn(columnIndexByField(fields::SELECIONA)) {
  // Listening on the table rather than the filter keeps m_marks current for rows the filter hides,
  // so a later change of filter counts them correctly.
  connect(&m_table, &QAbstractItemModel::dataChanged, this, &WorksheetSelectionCount::rowsChanged);
  // Anything that changes which rows pass the filter: count them again.
  connect(&m_filter, &QAbstractItemModel::modelReset, this, &WorksheetSelectionCount::recount);
  connect(&m_filter, &QAbstractItemModel::layoutChanged, this, &WorksheetSelectionCount::recount);
  connect(&m_filter, &QAbstractItemModel::rowsInserted, this, &WorksheetSelectionCount::recount);
  connect(&m_filter, &QAbstractItemModel::rowsRemoved, this, &WorksheetSelectionCount::recount);
  recount();
}

QString WorksheetSelectionCount::text() const {
  return QString::fromUtf8("%1 de %2 selecionados").arg(m_ticked).arg(m_filtered);
}

bool WorksheetSelectionCount::tickedAt(int row) const {
  return m_table.index(row, m_markColumn).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Rebuilds the mark of every table row, then counts the filtered rows through mapToSource: with 5
// table rows, rows 1 and 3 ticked and the filter showing rows 0 to 2, filtered is 3 and ticked is
// 1.
void WorksheetSelectionCount::recount() {
  const int rows = m_table.rowCount();
  m_marks.assign(static_cast<std::size_t>(rows), 0);
  for (int row = 0; row < rows; ++row) m_marks[static_cast<std::size_t>(row)] = tickedAt(row) ? 1 : 0;
  m_filtered = m_filter.rowCount();
  m_ticked = 0;
  for (int row = 0; row < m_filtered; ++row) {
    const int source = m_filter.mapToSource(m_filter.index(row, 0)).row();
    if (source >= 0 && m_marks[static_cast<std::size_t>(source)] != 0) ++m_ticked;
  }
  emit changed();
}

void WorksheetSelectionCount::rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  if (m_markColumn < topLeft.column() || m_markColumn > bottomRight.column()) return;
  // A table whose row count no longer matches the cache is counted again from scratch, since
  // m_marks could not be indexed by row.
  if (static_cast<std::size_t>(m_table.rowCount()) != m_marks.size()) return recount();
  bool any = false;
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
    const char mark = tickedAt(row) ? 1 : 0;
    char& known = m_marks[static_cast<std::size_t>(row)];
    // Only a real change of mark moves the count, so a repeated dataChanged for the same tick does
    // not count it twice.
    if (mark == known) continue;
    known = mark;
    // A row the filter hides still updates its cached mark but not m_ticked, which counts filtered
    // rows only.
    if (m_filter.mapFromSource(m_table.index(row, 0)).isValid()) {
      m_ticked += mark != 0 ? 1 : -1;
      any = true;
    }
  }
  // changed is emitted only when the visible count moved.
  if (any) emit changed();
}

}  // namespace pricing
