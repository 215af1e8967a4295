// "N abaixo da margem mínima" for the worksheet: of the rows that pass the
// grid's filter, those whose "Marg.Aj." lies below the company's minimum
// margin. Kept current as the selection count is: a changed row moves N by
// one from the changed rows alone, while a reload, a new filter or a new
// minimum margin counts the filtered rows again.
//
//   WorksheetMarginFloorCount count(grid.tableModel(), grid.filterModel());
//   connect(&count, &WorksheetMarginFloorCount::changed, label, [&] { label->setText(count.text()); });
#pragma once

#include <QObject>
#include <QString>
#include <vector>

class QModelIndex;

namespace pricing {

class WorksheetFilterModel;
class WorksheetTableModel;

class WorksheetMarginFloorCount : public QObject {
  Q_OBJECT

 public:
  WorksheetMarginFloorCount(WorksheetTableModel& table, WorksheetFilterModel& filter, QObject* parent = nullptr);

  int below() const { return m_below; }
  // "N abaixo da margem mínima"
  QString text() const;

 signals:
  void changed();

 private:
  void recount();
  void rowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

  WorksheetTableModel& m_table;
  WorksheetFilterModel& m_filter;
  int m_marginColumn;
  std::vector<char> m_marks;  // per table row: below the minimum as last seen
  int m_below = 0;
};

}  // namespace pricing
