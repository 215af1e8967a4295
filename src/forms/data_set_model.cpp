// The table model over a data set.
#include "forms/data_set_model.h"

#include <exception>

#include "dataaccess/data_set.h"

namespace forms {
namespace {

// Everything but text and date-time, Decimal and Float included, counts as a number and is
// right-aligned.
bool isNumeric(dataaccess::FieldType type) {
  return type != dataaccess::FieldType::Text && type != dataaccess::FieldType::DateTime;
}

}  // namespace

// The data set is held by reference and must outlive the model; the destructor unregisters the
// observer.
DataSetModel::DataSetModel(dataaccess::DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet) {
  m_dataSet.addObserver(this);
}

DataSetModel::~DataSetModel() { m_dataSet.removeObserver(this); }

int DataSetModel::rowCount(const QModelIndex& parent) const {
  // An inactive data set shows neither rows nor columns.
  if (parent.isValid() || !m_dataSet.active()) return 0;
  return m_dataSet.recordCount();
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !m_dataSet.active()) return 0;
  return m_dataSet.fieldCount();
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) {
    const bool right = isNumeric(m_dataSet.field(index.column()).type());
    return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
  }
  if (role != Qt::DisplayRole) return {};
  // If textAt throws, its message is shown in the cell instead of the exception leaving data().
  try {
    return QString::fromStdString(m_dataSet.textAt(index.row(), index.column()));
  } catch (const std::exception& error) {
    return QString::fromStdString(error.what());
  }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Only the indicator row's header carries the mark; every other row header is blank.
  if (orientation == Qt::Vertical) return section == m_indicatorRow ? QStringLiteral("\u25B6") : QString();
  if (section < 0 || section >= columnCount()) return {};
  return QString::fromStdString(m_dataSet.field(section).name());
}

// Repaints the headers of the old and new indicator rows, each only if it lies within the current
// rows.
void DataSetModel::setIndicatorRow(int row) {
  if (row == m_indicatorRow) return;
  const int previous = m_indicatorRow;
  m_indicatorRow = row;
  if (previous >= 0 && previous < rowCount()) emit headerDataChanged(Qt::Vertical, previous, previous);
  if (row >= 0 && row < rowCount()) emit headerDataChanged(Qt::Vertical, row, row);
}

// The data set tells after the fact, so every structural change is a reset.
void DataSetModel::dataSetReset(dataaccess::DataSet&) {
  beginResetModel();
  m_indicatorRow = -1;
  endResetModel();
}

void DataSetModel::recordInserted(dataaccess::DataSet& dataSet, int) { dataSetReset(dataSet); }

void DataSetModel::recordRemoved(dataaccess::DataSet& dataSet, int) { dataSetReset(dataSet); }

// Each listed record's whole row is refreshed; indexes at or past the row count are skipped.
void DataSetModel::recordsChanged(dataaccess::DataSet&, const std::vector<int>& recordIndexes) {
  const int lastColumn = columnCount() - 1;
  for (const int record : recordIndexes) {
    if (record < rowCount()) emit dataChanged(index(record, 0), index(record, lastColumn));
  }
}

}  // namespace forms
