// Grids that move between their own cells on Enter. On a base screen Enter
// acts as Tab everywhere except in a database grid: such a grid (and any
// editor open inside it) gets the key itself, so the focus stays in the grid
// and the grid moves to its next cell. Our own DataGrid is one; a screen marks
// any other grid widget with markEnterKeyGrid.
#pragma once

class QWidget;

namespace forms {

// The widget and everything inside it keep Enter for themselves.
void markEnterKeyGrid(QWidget* grid);
// Whether widget is a marked grid or lies inside one.
bool insideEnterKeyGrid(const QWidget* widget);

}  // namespace forms
