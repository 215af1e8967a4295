// Table model over the worksheet data set.
#include "pricing/worksheet_grid_model.h"

#include <algorithm>
#include <exception>

#include "dataaccess/data_set.h"
#include "dataaccess/format_settings.h"
#include "pricing/cascade_preview.h"
#include "pricing/worksheet_fields.h"
#include "pricing/worksheet_grid_columns.h"
#include "pricing/worksheet_grid_format.h"
#include "session/user_interface.h"

namespace pricing {

namespace {

// Shows the exception's text as an error message. Each catch in this file calls it, so a data set
// failure becomes a message and a false result instead of an exception leaving a Qt slot.
void reportError(const std::exception& error) {
  session::userInterface().showMessage(error.what(), session::MessageIcon::Error);
}

// No bounds check: callers must pass a column inside worksheetColumns().
const ColumnDefinition& columnAt(int column) { return worksheetColumns()[static_cast<std::size_t>(column)]; }

}  // namespace

// Fields are resolved before the first count. Registering as an observer lets the data set's
// notifications drive the model's signals; the destructor unregisters.
WorksheetTableModel::WorksheetTableModel(dataaccess::DataSet& worksheet, QObject* parent)
    : QAbstractTableModel(parent), m_worksheet(worksheet) {
  resolveFields();
  m_rowCount = tableRecordCount();
  m_worksheet.addObserver(this);
}

WorksheetTableModel::~WorksheetTableModel() { m_worksheet.removeObserver(this); }

// Maps each column definition, and the four fields the row marks read, to its field index by name,
// or -1 when the data set has no such field. Every accessor treats -1 as "no value". The mapping
// is rebuilt on reset because the field set may have changed.
void WorksheetTableModel::resolveFields() {
  m_fieldIndexes.clear();
  for (const ColumnDefinition& column : worksheetColumns()) {
    const dataaccess::Field* field = m_worksheet.findField(column.field);
    m_fieldIndexes.push_back(field == nullptr ? -1 : field->index());
  }
  const dataaccess::Field* situation = m_worksheet.findField(fields::SITUACAO);
  m_situationField = situation == nullptr ? -1 : situation->index();
  const dataaccess::Field* adjusted = m_worksheet.findField(fields::AJUSTADO);
  m_adjustedField = adjusted == nullptr ? -1 : adjusted->index();
  const dataaccess::Field* basis = m_worksheet.findField(fields::BASE_CALCULO);
  m_basisField = basis == nullptr ? -1 : basis->index();
  const dataaccess::Field* adjustedMargin = m_worksheet.findField(fields::MARGEM_AJUSTADA);
  m_adjustedMarginField = adjustedMargin == nullptr ? -1 : adjustedMargin->index();
}

// An equal value is a no-op. A change refreshes the adjusted-margin cells, whose
// BelowMinimumMarginRole depends on it, and their header, whose tooltip quotes the minimum.
void WorksheetTableModel::setMinimumMargin(std::optional<double> margin) {
  if (margin == m_minimumMargin) return;
  m_minimumMargin = margin;
  const int column = columnIndexByField(fields::MARGEM_AJUSTADA);
  if (m_rowCount > 0 && column >= 0) emit dataChanged(index(0, column), index(m_rowCount - 1, column));
  if (column >= 0) emit headerDataChanged(Qt::Horizontal, column, column);
  emit minimumMarginChanged();
}

// Returns false when no minimum is set, when the field is missing or when the record is out of
// range. For example, with a minimum of 5 a margin of 4.5 is below it, and so is an empty margin,
// read as 0.
bool WorksheetTableModel::belowMinimumMargin(int record) const {
  if (!m_minimumMargin || m_adjustedMarginField < 0 || record < 0 || record >= tableRecordCount()) return false;
  // An empty margin reads as 0, as every rule reads it.
  const dataaccess::Value value = m_worksheet.valueAt(record, m_adjustedMarginField);
  const double margin = dataaccess::isNull(value) ? 0.0 : m_worksheet.field(m_adjustedMarginField).floatOf(value);
  return margin < *m_minimumMargin;
}

int WorksheetTableModel::fieldIndexOfColumn(int column) const {
  if (column < 0 || column >= static_cast<int>(m_fieldIndexes.size())) {
    return -1;
  }
  return m_fieldIndexes[static_cast<std::size_t>(column)];
}

// Answers from m_rowCount rather than the live count, so that views see the change only between
// the begin and end calls of an insert or removal.
int WorksheetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rowCount; }

int WorksheetTableModel::tableRecordCount() const { return m_worksheet.active() ? m_worksheet.recordCount() : 0; }

int WorksheetTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(worksheetColumns().size());
}

QVariant WorksheetTableModel::data(const QModelIndex& index, int role) const {
  // Checks both counts, since the stored count and the data set's count can differ while a row
  // change is being reported.
  if (!index.isValid() || index.row() >= rowCount() || index.row() >= tableRecordCount()) {
    return {};
  }
  const int record = index.row();
  const ColumnDefinition& column = columnAt(index.column());
  const int fieldIndex = fieldIndexOfColumn(index.column());
  switch (role) {
    case RecordIndexRole:
      return record;
    case SituationTextRole:
      return m_situationField < 0 ? QString() : QString::fromStdString(m_worksheet.textAt(record, m_situationField));
    case GroupTextRole:
      return fieldIndex < 0 ? QString() : QString::fromStdString(m_worksheet.textAt(record, fieldIndex));
    case GroupKeyRole:
      return groupKey(record, index.column());
    case BelowBasisRole:
      return belowBasis(record);
    case BelowMinimumMarginRole:
      return belowMinimumMargin(record);
    // Numbers come back as double, so they sort numerically; text comes back as a string; an empty
    // value is an invalid QVariant.
    case SortKeyRole: {
      if (fieldIndex < 0) {
        return {};
      }
      const dataaccess::Value value = m_worksheet.valueAt(record, fieldIndex);
      if (dataaccess::isNull(value)) {
        return {};
      }
      const dataaccess::Field& field = m_worksheet.field(fieldIndex);
      if (field.type() == dataaccess::FieldType::Text) {
        return QString::fromStdString(m_worksheet.textAt(record, fieldIndex));
      }
      return field.floatOf(value);
    }
    case Qt::DisplayRole: {
      if (fieldIndex < 0) {
        return {};
      }
      if (column.editor == ColumnEditor::CheckBox) {
        // The tick box shows no text; filters and the export see "1" and "0".
        return QString::fromStdString(m_worksheet.textAt(record, fieldIndex));
      }
      const dataaccess::Field& field = m_worksheet.field(fieldIndex);
      return QString::fromStdString(cellDisplayText(column, field, m_worksheet.valueAt(record, fieldIndex)));
    }
    // Returns the raw number rather than the formatted text, so editors start from the value. An
    // empty field gives an invalid QVariant, which setEditedValue turns back into clearing the
    // field.
    case Qt::EditRole: {
      if (fieldIndex < 0) {
        return {};
      }
      const dataaccess::Value value = m_worksheet.valueAt(record, fieldIndex);
      if (dataaccess::isNull(value)) {
        return {};
      }
      return m_worksheet.field(fieldIndex).floatOf(value);
    }
    // "1" is checked and "0" unchecked; any other text, an empty one included, shows as partly
    // checked.
    case Qt::CheckStateRole: {
      if (column.editor != ColumnEditor::CheckBox || fieldIndex < 0) {
        return {};
      }
      const std::string text = m_worksheet.textAt(record, fieldIndex);
      if (text == "1") {
        return Qt::Checked;
      }
      return text == "0" ? Qt::Unchecked : Qt::PartiallyChecked;
    }
    case Qt::TextAlignmentRole:
      if (column.editor == ColumnEditor::CheckBox) {
        return int(Qt::AlignCenter);
      }
      if (fieldIndex >= 0 && m_worksheet.field(fieldIndex).type() != dataaccess::FieldType::Text) {
        return int(Qt::AlignRight | Qt::AlignVCenter);
      }
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

// Gives each distinct text of a column a small integer key, numbered in the order first seen: "A",
// "B", "A" get 0, 1, 0. Keys are shared by texts with the same display string. They stay cached
// until a reset clears m_groupKeys. A column without a field gives 0 for every row.
int WorksheetTableModel::groupKey(int record, int column) const {
  const int fieldIndex = fieldIndexOfColumn(column);
  if (fieldIndex < 0) {
    return 0;
  }
  if (m_groupKeys.size() != static_cast<std::size_t>(columnCount())) {
    m_groupKeys.resize(static_cast<std::size_t>(columnCount()));
  }
  TextKeys& keys = m_groupKeys[static_cast<std::size_t>(column)];
  // Uses a view into the stored text when the data set offers one. Otherwise the text is copied
  // into `copied`, which must outlive `text`.
  const std::optional<std::string_view> stored = m_worksheet.storedTextAt(record, fieldIndex);
  std::string copied;
  if (!stored) {
    copied = m_worksheet.textAt(record, fieldIndex);
  }
  const std::string_view text = stored ? *stored : std::string_view(copied);
  // The lookup copies the text only when it is new to the column.
  if (const auto found = keys.keyOfText.find(text); found != keys.keyOfText.end()) {
    return found->second;
  }
  const QString display = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // An existing display text keeps its key. A new one gets the next number, the current size of
  // the map.
  const int key = keys.keyOfDisplayText.value(display, static_cast<int>(keys.keyOfDisplayText.size()));
  keys.keyOfDisplayText.insert(display, key);
  keys.keyOfText.emplace(std::string(text), key);
  return key;
}

// Empty values read as 0 before priceBelowBasis compares the adjusted price with its basis. A
// missing field means never below.
bool WorksheetTableModel::belowBasis(int record) const {
  if (m_adjustedField < 0 || m_basisField < 0) return false;
  // An empty value reads as 0, as the apply's own check reads it.
  const auto number = [&](int field) {
    const dataaccess::Value value = m_worksheet.valueAt(record, field);
    return dataaccess::isNull(value) ? 0.0 : m_worksheet.field(field).floatOf(value);
  };
  return priceBelowBasis(number(m_adjustedField), number(m_basisField));
}

// Only two columns have tooltips: the adjusted price always, and the adjusted margin only while a
// minimum is set, with the formatted minimum filled into its text.
QVariant WorksheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
    return {};
  }
  if (role == Qt::ToolTipRole && columnAt(section).field == fields::AJUSTADO) {
    return QString::fromUtf8(kTextoAjustadoAbaixoDaBase);
  }
  if (role == Qt::ToolTipRole && columnAt(section).field == fields::MARGEM_AJUSTADA && m_minimumMargin) {
    return QString::fromUtf8(kTextoMargemAjustadaAbaixoDaMinima)
        .arg(QString::fromStdString(dataaccess::formatFloat(*m_minimumMargin)));
  }
  if (role == Qt::DisplayRole) {
    return QString::fromUtf8(columnAt(section).caption.data(), static_cast<qsizetype>(columnAt(section).caption.size()));
  }
  if (role == Qt::TextAlignmentRole) {
    return int(Qt::AlignCenter);
  }
  return {};
}

// A cell is changeable only when its column is marked editable and its field exists. Tick-box
// columns become user-checkable rather than editable, and setData relies on that split to choose
// the role.
Qt::ItemFlags WorksheetTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) {
    return Qt::NoItemFlags;
  }
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  const ColumnDefinition& column = columnAt(index.column());
  if (column.editable && fieldIndexOfColumn(index.column()) >= 0) {
    result |= column.editor == ColumnEditor::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  }
  return result;
}

bool WorksheetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
    return false;
  }
  const ColumnDefinition& column = columnAt(index.column());
  if (column.editor == ColumnEditor::CheckBox) {
    if (role != Qt::CheckStateRole) {
      return false;
    }
    return setMark(index.row(), value.value<Qt::CheckState>() == Qt::Checked);
  }
  if (role != Qt::EditRole) {
    return false;
  }
  return setEditedValue(index.row(), index.column(), value);
}

// Data set record numbers start at 1, so record index i is recNo i + 1. The record is moved only
// when needed, and the position is checked again because the move may not land there.
bool WorksheetTableModel::moveToRecord(int recordIndex) {
  try {
    if (m_worksheet.recNo() != recordIndex + 1) {
      m_worksheet.setRecNo(recordIndex + 1);
    }
    return m_worksheet.recNo() == recordIndex + 1;
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

// Succeeds when checkBrowseMode returns without throwing; a thrown error is reported and gives
// false.
bool WorksheetTableModel::postPendingEdit() {
  try {
    m_worksheet.checkBrowseMode();
    return true;
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

// Writes 1 or 0 and posts at once, so a tick is stored immediately. On failure the edit is
// cancelled, so the record is not left in edit state.
bool WorksheetTableModel::setMark(int recordIndex, bool checked) {
  if (!moveToRecord(recordIndex)) {
    return false;
  }
  try {
    m_worksheet.edit();
    m_worksheet.field(fieldIndexOfColumn(columnIndexByField(fields::SELECIONA))).setAsFloat(checked ? 1 : 0);
    m_worksheet.post();
    return true;
  } catch (const std::exception& error) {
    m_worksheet.cancel();
    reportError(error);
    return false;
  }
}

// Enters edit state only from browse state, so successive cell edits share one edit buffer. The
// value is not posted here; it stays pending until postPendingEdit or another call posts it. An
// invalid or null value clears the field.
bool WorksheetTableModel::setEditedValue(int recordIndex, int column, const QVariant& value) {
  if (!moveToRecord(recordIndex)) {
    return false;
  }
  try {
    if (m_worksheet.state() == dataaccess::DataSetState::Browse) {
      m_worksheet.edit();
    }
    dataaccess::Field& field = m_worksheet.field(fieldIndexOfColumn(column));
    if (!value.isValid() || value.isNull()) {
      field.clear();
    } else {
      field.setAsFloat(value.toDouble());
    }
    return true;
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

// Everything cached from the old data set is dropped: field indexes, group keys, the row count and
// the last edited record.
void WorksheetTableModel::dataSetReset(dataaccess::DataSet&) {
  beginResetModel();
  resolveFields();
  m_groupKeys.clear();
  m_rowCount = tableRecordCount();
  m_lastEditedRecord = -1;
  endResetModel();
}

// The table reports a record after it was added or removed; the model keeps
// its own count so that views see the change between begin and end.
void WorksheetTableModel::recordInserted(dataaccess::DataSet&, int recordIndex) {
  beginInsertRows(QModelIndex(), recordIndex, recordIndex);
  ++m_rowCount;
  endInsertRows();
}

void WorksheetTableModel::recordRemoved(dataaccess::DataSet&, int recordIndex) {
  beginRemoveRows(QModelIndex(), recordIndex, recordIndex);
  --m_rowCount;
  endRemoveRows();
}

// Merges consecutive indexes into inclusive runs: {3, 4, 5, 9} gives (3, 5) and (9, 9). More than
// 64 runs collapse into one span from the first run's start to the last run's end. That span
// covers every record only when the indexes ascend.
std::vector<std::pair<int, int>> WorksheetTableModel::recordRuns(const std::vector<int>& recordIndexes) {
  std::vector<std::pair<int, int>> runs;
  for (const int record : recordIndexes) {
    if (!runs.empty() && record == runs.back().second + 1) {
      runs.back().second = record;
    } else {
      runs.emplace_back(record, record);
    }
  }
  // After a walk over many scattered records one wide change is far cheaper
  // for the proxies and views than thousands of small ones.
  constexpr std::size_t manyRuns = 64;
  if (runs.size() > manyRuns) {
    runs = {{runs.front().first, runs.back().second}};
  }
  return runs;
}

// Each run of records is reported as changed across every column.
void WorksheetTableModel::recordsChanged(dataaccess::DataSet&, const std::vector<int>& recordIndexes) {
  if (recordIndexes.empty()) {
    return;
  }
  const int lastColumn = columnCount() - 1;
  for (const auto& [first, last] : recordRuns(recordIndexes)) {
    emit dataChanged(index(first, 0), index(last, lastColumn));
  }
}

void WorksheetTableModel::recordFieldsChanged(dataaccess::DataSet& dataSet, const std::vector<int>& recordIndexes,
                                              const std::vector<int>& fieldIndexes) {
  // std::binary_search needs fieldIndexes in ascending order. A missing field (-1) never counts as
  // written.
  const auto written = [&](int field) {
    return field >= 0 && std::binary_search(fieldIndexes.begin(), fieldIndexes.end(), field);
  };
  // The situation colours every cell of its row: the whole row changes.
  if (recordIndexes.empty() || fieldIndexes.empty() || written(m_situationField)) {
    recordsChanged(dataSet, recordIndexes);
    return;
  }
  // Only the columns of the written fields change, so that proxies and the
  // grouping see that no grouping column did; the below-basis mark of every
  // cell of the row follows the adjusted price and its basis.
  std::vector<std::pair<int, int>> columnRuns;
  // Groups adjacent columns whose fields were written: fields shown in columns 2, 3 and 7 give the
  // runs (2, 3) and (7, 7).
  for (int column = 0; column < columnCount(); ++column) {
    if (!written(fieldIndexOfColumn(column))) continue;
    if (!columnRuns.empty() && columnRuns.back().second == column - 1) {
      columnRuns.back().second = column;
    } else {
      columnRuns.emplace_back(column, column);
    }
  }
  const bool basisMarkChanged = written(m_adjustedField) || written(m_basisField);
  const int lastColumn = columnCount() - 1;
  for (const auto& [first, last] : recordRuns(recordIndexes)) {
    for (const auto& [firstColumn, lastColumnOfRun] : columnRuns) {
      emit dataChanged(index(first, firstColumn), index(last, lastColumnOfRun));
    }
    // The below-basis mark applies to every cell of the row, so the whole row is refreshed, but
    // for that role alone.
    if (basisMarkChanged) emit dataChanged(index(first, 0), index(last, lastColumn), {BelowBasisRole});
  }
}

// Passes the data set's current record index on as the model's signal.
void WorksheetTableModel::currentChanged(dataaccess::DataSet&, int recordIndex) { emit currentRecordChanged(recordIndex); }

void WorksheetTableModel::editingChanged(dataaccess::DataSet&) {
  // The current record shows its edit buffer; after a cancel the stored values
  // come back, so the record that was edited last is refreshed as well.
  const int current = m_worksheet.recNo() - 1;
  const int lastColumn = columnCount() - 1;
  for (const int record : {current, m_lastEditedRecord}) {
    if (record >= 0 && record < rowCount()) {
      emit dataChanged(index(record, 0), index(record, lastColumn));
    }
  }
  // Remembered so that the next call also refreshes this record, for example after a cancel moves
  // away from it.
  m_lastEditedRecord = current;
}

}  // namespace pricing
