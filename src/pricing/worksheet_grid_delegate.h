// Paints and edits the cells of the worksheet grid. Data cells are coloured by
// viewPlanilhaCustomDrawCell (odd-row shade, column tints, blocked rows in
// red) and then written; the tick box toggles on a click or the space bar and
// posts at once; "Marg. %" and "Ajustado" edit through a line editor with the
// column's four decimals; a text that is no number is refused with its
// message and stays in the editor. Group rows are painted as a band with
// their text.
#pragma once

#include <QStyledItemDelegate>

namespace pricing {

class WorksheetCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit WorksheetCellDelegate(QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  // The text of an open editor changed; field is the worksheet field it edits.
  void editValueChanged(const QString& field);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  // While the refusal's box is open the editor loses the focus to it; that
  // must neither commit nor close the editor.
  bool m_refusing = false;
};

}  // namespace pricing
