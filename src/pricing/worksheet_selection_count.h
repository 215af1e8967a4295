// "N de M selecionados" for the worksheet: M rows pass the grid's filter and
// N of them are ticked. The count follows the models: a tick changes N by
// one from the changed rows alone (each record's last known mark is kept),
// while a reload or a new filter counts the filtered rows once.
//
//   WorksheetSelectionCount count(grid.tableModel(), grid.filterModel());
//   connect(&count, &WorksheetSelectionCount::changed, label, [&] { label->setText(count.text()); });
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QAbstractItemModel;
class QModelIndex;

namespace pricing {

class WorksheetFilterModel;
class WorksheetTableModel;

class WorksheetSelectionCount : public QObject {
  Q_OBJECT

 public:
  WorksheetSelectionCount(WorksheetTableModel& table, WorksheetFilterModel& filter, QObject* parent = nullptr);

  int ticked() const { return m_ticked; }
  int filtered() const { return m_filtered; }
  // "N de M selecionados"
  QString text() const;

 signals:
  void changed();

 private:
  bool tickedAt(int row) const;
  void recount();
  void rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

  WorksheetTableModel& m_table;
  WorksheetFilterModel& m_filter;
  int m_markColumn;
  std::vector<char> m_marks;  // per table row: ticked as last seen
  int m_ticked = 0;
  int m_filtered = 0;
};

}  // namespace pricing
