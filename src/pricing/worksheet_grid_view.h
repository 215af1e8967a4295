// One of the three synchronised views of the worksheet grid: the fixed
// "Produto" band at the left, the scrolling bands in the middle, the fixed
// "Preços" band at the right. All three show the same grouped model with one
// selection model; WorksheetGrid keeps their rows, expansion and scrolling in
// step. A view only reports navigation keys (Tab, Shift+Tab, Enter) and the
// end of an edit that should move on, because the next cell may belong to
// another view; the grid moves the focus.
#pragma once

#include <QTreeView>

namespace pricing {

class WorksheetTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit WorksheetTreeView(QWidget* parent = nullptr);

  // The row height all rows share (the views rely on uniform rows).
  int uniformRowHeight() const;

 signals:
  // Move to the next (forward) or previous cell, across views and rows.
  void moveRequested(bool forward);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Typing goes into an editable cell; read-only cells ignore it instead of
  // jumping to a row whose text starts with the typed letters.
  void keyboardSearch(const QString& search) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  // With uniform rows a value change cannot change a row's height: only the
  // repaint of QAbstractItemView is kept, without QTreeView's search of the
  // changed rows among all shown rows (slow after a walk over a large grid).
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;
};

}  // namespace pricing
