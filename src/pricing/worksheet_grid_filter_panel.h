// The filter as the worksheet grid shows it: a bar under the rows with the
// active filter's text and a button that clears it (hidden while nothing is
// filtered), and the drop-down of a column header offering "(Todos)", the
// column's values, "(Vazios)", "(Não vazios)" and "(Personalizar...)" for
// one condition.
#pragma once

#include <QWidget>

class QLabel;
class QMenu;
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

// Fills menu with the filter choices of a source column of the worksheet model.
void fillColumnFilterMenu(QMenu& menu, WorksheetFilterModel& filterModel, int column);

}  // namespace pricing
