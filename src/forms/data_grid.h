// DataGrid: the read-only data grid of our own framework (a table view with
// column titles and a row indicator). It is the one kind of control on which
// Enter does not act as Tab: on a base screen Enter moves its current column
// one to the right, wrapping to the first, and then still reaches the grid.
#pragma once

#include <QTableView>

namespace forms {

class DataGrid : public QTableView {
  Q_OBJECT

 public:
  explicit DataGrid(QWidget* parent = nullptr);

  // The next visible column of the current row becomes current; from the last
  // visible column back to the first. Nothing without a current cell.
  void selectNextColumn();
};

}  // namespace forms
