// The framework's own data grid.
#include "forms/data_grid.h"

#include <QHeaderView>

namespace forms {

// NoEditTriggers makes the grid read-only; rows are the font height plus 4 pixels, and columns are
// resized by hand.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);
  setShowGrid(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setVisible(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

// Steps right at most once per column, skipping hidden ones: with five columns, current column 4
// and column 0 hidden, column 1 becomes current. If every other column is hidden, the current one
// stays.
void DataGrid::selectNextColumn() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || model() == nullptr) return;
  const int columns = model()->columnCount(current.parent());
  int column = current.column();
  for (int step = 0; step < columns; ++step) {
    column = (column + 1) % columns;
    if (!isColumnHidden(column)) break;
  }
  setCurrentIndex(model()->index(current.row(), column, current.parent()));
}

}  // namespace forms
