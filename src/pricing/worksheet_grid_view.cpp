// Tree view of the worksheet grid with cell-by-cell keyboard navigation.
#include "pricing/worksheet_grid_view.h"

#include <QKeyEvent>
#include <QPainter>

#include "pricing/worksheet_grid_grouping.h"

namespace pricing {

// uniformRowHeight and the dataChanged override both rely on uniform row heights. Tab key
// navigation must stay on, so that Tab reaches keyPressEvent as a key event and does not move
// focus out of the view. AnyKeyPressed lets typing start an edit, and the empty keyboardSearch
// does not compete with it.
WorksheetTreeView::WorksheetTreeView(QWidget* parent) : QTreeView(parent) {
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setAlternatingRowColors(true);
  setTabKeyNavigation(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setAnimated(false);
  // The grid scrolls to the current cell itself, leaving collapsed groups closed.
  setAutoScroll(false);
}

// Uses the first row's height when the model has a row and that row is laid out. Otherwise it
// falls back to the font height plus 4; for example, a 13-pixel font on an empty model gives 17.
int WorksheetTreeView::uniformRowHeight() const {
  const QModelIndex first = model() == nullptr ? QModelIndex() : model()->index(0, 0);
  const int height = first.isValid() ? rowHeight(first) : 0;
  return height > 0 ? height : fontMetrics().height() + 4;
}

void WorksheetTreeView::keyPressEvent(QKeyEvent* event) {
  // Shift may be held, since it reverses the move. Ctrl or Alt send the key on to QTreeView. While
  // a cell is being edited, every key goes to the base class and so to the editor.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (state() != QAbstractItemView::EditingState && plain) {
    switch (event->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        emit moveRequested(!(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
      case Qt::Key_Backtab:
        emit moveRequested(false);
        event->accept();
        return;
      default:
        break;
    }
  }
  QTreeView::keyPressEvent(event);
}

void WorksheetTreeView::keyboardSearch(const QString&) {}

void WorksheetTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // When an editor is closed by Tab or Shift+Tab, the view is given NoHint so it does not move its
  // own current index. The grid then picks the next cell, which may lie in another view.
  if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
    QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    emit moveRequested(hint == QAbstractItemDelegate::EditNextItem);
    return;
  }
  QTreeView::closeEditor(editor, hint);
}

void WorksheetTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  // Views without indentation (the scrolling and the right band) draw no tree.
  if (indentation() == 0) {
    return;
  }
  QTreeView::drawBranches(painter, rect, index);
}

void WorksheetTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
  QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

}  // namespace pricing
