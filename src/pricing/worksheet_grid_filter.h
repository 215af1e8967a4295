// The filter the user sets per column of the worksheet grid, as the grid's
// header offers it: either the display values to keep, or one condition on the
// column's value. The records that pass every column's filter, in the view's
// order, are what the selection walks, the counts and the export see.
//
//   ColumnFilter keep = ColumnFilter::values({"ARROZ ( 1 )"});
//   ColumnFilter over = ColumnFilter::condition(FilterOperator::Greater, "10");
//   filterModel.setColumnFilter(columnIndexByField("ESTOQUE"), over);
//   filterModel.clearFilters();
//   filterModel.filterDescription();   // "[Atual] > 10"
#pragma once

#include <QSortFilterProxyModel>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pricing {

enum class FilterOperator {
  Equal,
  NotEqual,
  Less,
  LessOrEqual,
  Greater,
  GreaterOrEqual,
  Contains,  // text contains the operand, letter case ignored
  IsBlank,
  IsNotBlank,
};

class ColumnFilter {
 public:
  static ColumnFilter values(std::vector<std::string> keptTexts);
  static ColumnFilter condition(FilterOperator filterOperator, std::string operand = {});

  // displayText: the cell's display text; number: its numeric value when the
  // column is numeric and the cell is not empty. Comparisons are numeric when
  // the cell has a number and the operand reads as one, else textual.
  bool accepts(const std::string& displayText, std::optional<double> number) const;

  // "[Caption] > 10", "[Caption] em ('A'; 'B')".
  std::string describe(const std::string& caption) const;

  bool isValues() const { return m_isValues; }
  const std::vector<std::string>& keptTexts() const { return m_keptTexts; }
  FilterOperator filterOperator() const { return m_operator; }
  const std::string& operand() const { return m_operand; }

 private:
  bool m_isValues = false;
  std::vector<std::string> m_keptTexts;
  FilterOperator m_operator = FilterOperator::Equal;
  std::string m_operand;
  std::optional<double> m_numericOperand;
};

// Filters the rows of a WorksheetTableModel (its source) by the column filters.
class WorksheetFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit WorksheetFilterModel(QObject* parent = nullptr);

  void setColumnFilter(int column, ColumnFilter filter);
  void clearColumnFilter(int column);
  void clearFilters();
  bool hasFilter() const { return !m_filters.empty(); }
  const std::map<int, ColumnFilter>& columnFilters() const { return m_filters; }
  // The filters as one text, column by column joined with " e "; empty without filters.
  QString filterDescription() const;

  // The distinct display texts of a column over every source record, sorted;
  // what the header's value list offers.
  QStringList distinctTexts(int column) const;

 signals:
  void filterChanged();

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  void refilter();

  std::map<int, ColumnFilter> m_filters;
};

}  // namespace pricing
