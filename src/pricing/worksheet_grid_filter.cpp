// Column filters of the worksheet grid and the proxy model that applies them.
#include "pricing/worksheet_grid_filter.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_model.h"

namespace pricing {

namespace {

// Lowercases through QString, so accented letters fold as well as ASCII ones; only Contains uses
// it.
std::string lowered(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

// The operator symbols used by describe; the final return covers a value outside the enum.
const char* operatorText(FilterOperator filterOperator) {
  switch (filterOperator) {
    case FilterOperator::Equal:
      return "=";
    case FilterOperator::NotEqual:
      return "<>";
    case FilterOperator::Less:
      return "<";
    case FilterOperator::LessOrEqual:
      return "<=";
    case FilterOperator::Greater:
      return ">";
    case FilterOperator::GreaterOrEqual:
      return ">=";
    case FilterOperator::Contains:
      return "contém";
    case FilterOperator::IsBlank:
      return "é vazio";
    case FilterOperator::IsNotBlank:
      return "não é vazio";
  }
  return "";
}

// Shared by numeric comparison of doubles and textual comparison of a compare result against 0.
// Contains, IsBlank and IsNotBlank fall to the default and give false.
template <typename Value>
bool compare(FilterOperator filterOperator, const Value& left, const Value& right) {
  switch (filterOperator) {
    case FilterOperator::Equal:
      return left == right;
    case FilterOperator::NotEqual:
      return left != right;
    case FilterOperator::Less:
      return left < right;
    case FilterOperator::LessOrEqual:
      return left <= right;
    case FilterOperator::Greater:
      return left > right;
    case FilterOperator::GreaterOrEqual:
      return left >= right;
    default:
      return false;
  }
}

}  // namespace

// Sorted and deduplicated so accepts can binary search; {"B", "A", "B"} becomes {"A", "B"}. An
// empty list accepts no cell.
ColumnFilter ColumnFilter::values(std::vector<std::string> keptTexts) {
  ColumnFilter filter;
  filter.m_isValues = true;
  std::sort(keptTexts.begin(), keptTexts.end());
  keptTexts.erase(std::unique(keptTexts.begin(), keptTexts.end()), keptTexts.end());
  filter.m_keptTexts = std::move(keptTexts);
  return filter;
}

// The operand is parsed once here; when it does not read as a number, m_numericOperand stays empty
// and every comparison falls back to text.
ColumnFilter ColumnFilter::condition(FilterOperator filterOperator, std::string operand) {
  ColumnFilter filter;
  filter.m_operator = filterOperator;
  filter.m_operand = std::move(operand);
  filter.m_numericOperand = dataaccess::tryParseFloat(filter.m_operand, true);
  return filter;
}

// Checks run in a fixed order: a value list first, then the operators that need no operand, then a
// numeric comparison, then a textual one.
bool ColumnFilter::accepts(const std::string& displayText, std::optional<double> number) const {
  if (m_isValues) {
    return std::binary_search(m_keptTexts.begin(), m_keptTexts.end(), displayText);
  }
  switch (m_operator) {
    case FilterOperator::IsBlank:
      return displayText.empty();
    case FilterOperator::IsNotBlank:
      return !displayText.empty();
    case FilterOperator::Contains:
      return lowered(displayText).find(lowered(m_operand)) != std::string::npos;
    default:
      break;
  }
  // Both sides must be numbers; a numeric cell against the operand "abc" is compared as text
  // instead.
  if (number && m_numericOperand) {
    return compare(m_operator, *number, *m_numericOperand);
  }
  if (displayText.empty()) {
    // An empty cell neither equals nor orders against a value.
    return m_operator == FilterOperator::NotEqual;
  }
  const QString left = QString::fromStdString(displayText);
  const QString right = QString::fromStdString(m_operand);
  // Textual ordering reuses the operator on the case-insensitive compare result against 0. For the
  // cell "banana" and Greater "Abacate", compare returns a positive value, and positive > 0
  // accepts the row.
  return compare(m_operator, left.compare(right, Qt::CaseInsensitive), 0);
}

std::string ColumnFilter::describe(const std::string& caption) const {
  const std::string column = "[" + caption + "]";
  if (m_isValues) {
    if (m_keptTexts.size() == 1) {
      return column + " = '" + m_keptTexts.front() + "'";
    }
    std::string list;
    for (const std::string& text : m_keptTexts) {
      list += (list.empty() ? "'" : "; '") + text + "'";
    }
    return column + " em (" + list + ")";
  }
  if (m_operator == FilterOperator::IsBlank || m_operator == FilterOperator::IsNotBlank) {
    return column + " " + operatorText(m_operator);
  }
  // Numeric operands stay bare and text operands are quoted, so Contains "arroz" reads "[Caption]
  // contém 'arroz'".
  const std::string operand = m_numericOperand ? m_operand : "'" + m_operand + "'";
  return column + " " + operatorText(m_operator) + " " + operand;
}

WorksheetFilterModel::WorksheetFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
  // With a dynamic filter, edits in the source model re-run filterAcceptsRow for the rows they
  // touch.
  setDynamicSortFilter(true);
}

// Each column holds at most one filter; a new one replaces the old.
void WorksheetFilterModel::setColumnFilter(int column, ColumnFilter filter) {
  m_filters.insert_or_assign(column, std::move(filter));
  refilter();
}

void WorksheetFilterModel::clearColumnFilter(int column) {
  // Refilters and signals only when a filter was actually removed, so the panel is not refreshed
  // for nothing.
  if (m_filters.erase(column) > 0) {
    refilter();
  }
}

void WorksheetFilterModel::clearFilters() {
  if (m_filters.empty()) {
    return;
  }
  m_filters.clear();
  refilter();
}

void WorksheetFilterModel::refilter() {
  // Re-runs filterAcceptsRow over all rows; filterChanged then lets the panel redraw its text and
  // visibility.
  invalidateRowsFilter();
  emit filterChanged();
}

QString WorksheetFilterModel::filterDescription() const {
  std::string text;
  // The map is ordered by column index, so the description lists filtered columns left to right in
  // definition order. The column index is used directly as an index into worksheetColumns().
  for (const auto& [column, filter] : m_filters) {
    const std::string caption(worksheetColumns()[static_cast<std::size_t>(column)].caption);
    text += (text.empty() ? "" : " e ") + filter.describe(caption);
  }
  return QString::fromStdString(text);
}

// Reads the source rather than the proxy, so the list also offers values that other columns'
// filters currently hide. Empty text is included once. Numeric collation sorts "2" before "10".
QStringList WorksheetFilterModel::distinctTexts(int column) const {
  QSet<QString> seen;
  QStringList texts;
  const QAbstractItemModel* source = sourceModel();
  if (source == nullptr) {
    return texts;
  }
  const int rows = source->rowCount();
  for (int row = 0; row < rows; ++row) {
    const QString text = source->index(row, column).data(Qt::DisplayRole).toString();
    if (!seen.contains(text)) {
      seen.insert(text);
      texts.append(text);
    }
  }
  QCollator collator;
  collator.setNumericMode(true);
  std::sort(texts.begin(), texts.end(), [&](const QString& left, const QString& right) { return collator.compare(left, right) < 0; });
  return texts;
}

// A row passes only when it passes every column's filter. A number is supplied only when the
// source is a WorksheetTableModel, the column maps to a field, the value is not null and the field
// is not text. The source row is used directly as the record index.
bool WorksheetFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (m_filters.empty()) {
    return true;
  }
  const QAbstractItemModel* source = sourceModel();
  const auto* table = qobject_cast<const WorksheetTableModel*>(source);
  for (const auto& [column, filter] : m_filters) {
    const QModelIndex cell = source->index(sourceRow, column, sourceParent);
    const std::string text = cell.data(Qt::DisplayRole).toString().toStdString();
    std::optional<double> number;
    if (table != nullptr) {
      const int fieldIndex = table->fieldIndexOfColumn(column);
      if (fieldIndex >= 0) {
        const dataaccess::DataSet& worksheet = table->worksheet();
        const dataaccess::Field& field = worksheet.field(fieldIndex);
        const dataaccess::Value value = worksheet.valueAt(sourceRow, fieldIndex);
        if (!dataaccess::isNull(value) && field.type() != dataaccess::FieldType::Text) {
          number = field.floatOf(value);
        }
      }
    }
    if (!filter.accepts(text, number)) {
      return false;
    }
  }
  return true;
}

}  // namespace pricing
