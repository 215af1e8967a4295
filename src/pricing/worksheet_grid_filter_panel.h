// The filter as the worksheet grid shows it: a bar under the rows with the
// active filter's text and a button that clears it (hidden while nothing is
// filtered), and the drop-down of a column header's funnel: "(Todos)",
// "(Personalizar...)" for one condition, "(Vazios)", "(Não vazios)" and the
// column's values, in a list of capped height that a search box above it
// narrows as one types (letter case and accents aside). A click or Enter on
// an entry applies it and closes the drop-down; Escape closes it.
#pragma once

#include <QWidget>

class QLabel;
class QPoint;
class QToolButton;

namespace pricing {

class WorksheetFilterModel;

class WorksheetFilterPanel : public QWidget {
  Q_OBJECT

 public:
  explicit WorksheetFilterPanel(WorksheetFilterModel& filterModel, QWidget* parent = nullptr);

  QString text() const;
  QToolButton* clearButton() const { return m_clear; }

 private:
  void refresh();

  WorksheetFilterModel& m_filterModel;
  QLabel* m_text;
  QToolButton* m_clear;
};

// Opens the drop-down of a source column of the worksheet model at a global
// position; it deletes itself when it closes. Children: the QLineEdit
// "filterSearch" and the QListWidget "filterValues".
QWidget* openColumnFilterPopup(QWidget* parent, WorksheetFilterModel& filterModel, int column,
                               const QPoint& globalPosition);

// The largest height of the drop-down's list, in rows.
inline constexpr int kFilterListRows = 18;

}  // namespace pricing
