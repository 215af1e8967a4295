// The record store, cursor, editing cycle, locate and view notifications shared
// by in-memory tables and queries.
#include "dataaccess/data_set.h"

#include <algorithm>

#include "dataaccess/errors.h"
#include "dataaccess/locate_index.h"
#include "dataaccess/names.h"

namespace dataaccess {

DataSet::DataSet() = default;

DataSet::~DataSet() = default;

void DataSet::open() {
  if (active()) return;
  try {
    // If doOpen fails, the records it loaded so far are dropped and the state stays Inactive
    // before the exception goes on.
    doOpen();
  } catch (...) {
    clearRecords();
    throw;
  }
  m_state = DataSetState::Browse;
  // The cursor is set directly, not through moveTo, so opening fires no afterScroll; views learn
  // of the new data from the reset that follows.
  m_current = recordCount() > 0 ? 0 : -1;
  m_bof = true;
  m_eof = recordCount() == 0;
  notifyReset();
  if (m_afterOpen) m_afterOpen(*this);
}

void DataSet::close() {
  if (!active()) return;
  // Drops the edits while the data set is still active. clearRecords sets Browse because active()
  // is still true, and the next lines then overwrite that with Inactive.
  dropEdits();
  doClose();
  clearRecords();
  m_state = DataSetState::Inactive;
  m_current = -1;
  m_bof = m_eof = true;
  notifyReset();
  if (m_afterClose) m_afterClose(*this);
}

Field& DataSet::field(int index) {
  if (index < 0 || index >= fieldCount()) throw DataSetError("field index " + std::to_string(index) + " out of range");
  return *m_fields[static_cast<std::size_t>(index)];
}

// Delegates to the non-const overload, which only reads, so the const_cast changes nothing.
const Field& DataSet::field(int index) const { return const_cast<DataSet*>(this)->field(index); }

// Linear search. The first field whose name matches wins, and -1 means there is none.
int DataSet::fieldIndexByName(std::string_view name) const {
  for (std::size_t index = 0; index < m_fields.size(); ++index) {
    if (equalsIgnoringCase(m_fields[index]->name(), name)) return static_cast<int>(index);
  }
  return -1;
}

Field* DataSet::findField(std::string_view name) {
  int index = fieldIndexByName(name);
  return index < 0 ? nullptr : m_fields[static_cast<std::size_t>(index)].get();
}

const Field* DataSet::findField(std::string_view name) const { return const_cast<DataSet*>(this)->findField(name); }

Field& DataSet::fieldByName(std::string_view name) {
  Field* found = findField(name);
  if (found == nullptr) throw FieldNotFoundError(std::string(name));
  return *found;
}

const Field& DataSet::fieldByName(std::string_view name) const { return const_cast<DataSet*>(this)->fieldByName(name); }

int DataSet::recordCount() const { return m_store.size(); }

int DataSet::recNo() const {
  // While inserting, this is the place the new record will take: with 5 records, append gives
  // recNo 6 until the post.
  if (m_state == DataSetState::Insert) return recordCount() + 1;
  return m_current + 1;
}

void DataSet::setRecNo(int recordNumber) {
  requireActive();
  checkBrowseMode();
  int count = recordCount();
  if (count == 0) return;
  // Clamped to 1..count: with 5 records, setRecNo(0) goes to index 0 and setRecNo(99) to index 4.
  // Both flags are cleared even at the ends.
  moveTo(std::clamp(recordNumber, 1, count) - 1);
  m_bof = m_eof = false;
}

void DataSet::first() {
  requireActive();
  checkBrowseMode();
  moveTo(recordCount() > 0 ? 0 : -1);
  m_bof = true;
  m_eof = recordCount() == 0;
}

void DataSet::last() {
  requireActive();
  checkBrowseMode();
  // On an empty table this moves to -1, and bof and eof both end up true.
  moveTo(recordCount() - 1);
  m_bof = recordCount() == 0;
  m_eof = true;
}

void DataSet::next() {
  requireActive();
  checkBrowseMode();
  // At the last record the cursor stays put and only eof is set; prior does the same at the first
  // record with bof.
  if (m_current + 1 < recordCount()) {
    moveTo(m_current + 1);
    m_bof = false;
  } else {
    m_eof = true;
  }
}

void DataSet::prior() {
  requireActive();
  checkBrowseMode();
  if (m_current > 0) {
    moveTo(m_current - 1);
    m_eof = false;
  } else {
    m_bof = true;
  }
}

void DataSet::append() {
  requireActive();
  // Posts a pending edit first, so an edit that fails to post throws here before any insert
  // begins.
  checkBrowseMode();
  checkCanModify();
  dropEdits();
  // One null per field. m_current is left unchanged, and the record does not exist in the store
  // until post.
  m_buffer.assign(m_fields.size(), Null{});
  m_state = DataSetState::Insert;
  m_bof = m_eof = false;
  notifyEditing();
}

void DataSet::edit() {
  requireActive();
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
  checkCanModify();
  if (m_current < 0) throw DataSetError("no current record to edit");
  // Only the fields written while editing are held apart from the record.
  dropEdits();
  // Resized, not reset. Entries that were not written are never read, because m_edited stays false
  // for them and dropEdits has already nulled the previously written ones.
  m_buffer.resize(m_fields.size());
  m_edited.assign(m_fields.size(), false);
  m_state = DataSetState::Edit;
  notifyEditing();
}

void DataSet::post() {
  requireEditing();
  // If the handler throws, the state and buffer stay as they were, so the caller can correct the
  // values or cancel.
  if (m_beforePost) m_beforePost(*this);
  // A handler that cancelled the row leaves nothing to post.
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
  for (const auto& definedField : m_fields) {
    // Reads through currentValue, so in Edit state a field that was not written is checked against
    // its stored value.
    if (definedField->required() && isNull(currentValue(definedField->index()))) {
      throw DataSetError("Field '" + definedField->name() + "' must have a value");
    }
  }
  std::size_t width = m_fields.size();
  if (m_state == DataSetState::Insert) {
    // The new record's index is the old count. The built locate indexes get it before the store
    // grows, so they need no rebuild.
    int recordIndex = recordCount();
    for (std::size_t column = 0; column < width; ++column) {
      if (m_indexes[column]) m_indexes[column]->add(m_buffer[column], recordIndex);
    }
    m_store.append(m_buffer);
    m_buffer.assign(width, Null{});
    dropEdits();
    m_state = DataSetState::Browse;
    m_current = recordIndex;
    // While detached, an insert is reported as a full reset when enableControls runs, not record
    // by record.
    if (controlsDisabled()) {
      m_pendingReset = true;
    } else {
      // Iterates over a copy, so an observer that adds or removes observers in its callback does
      // not disturb the loop.
      for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) {
        observer->recordInserted(*this, recordIndex);
      }
    }
    notifyCurrent();
  } else {
    // Only the written fields are stored. A built index moves the record from its old key to its
    // new one only when the value really changed.
    for (const int edited : m_editedFields) {
      const auto column = static_cast<std::size_t>(edited);
      if (m_indexes[column]) {
        const Value stored = m_store.get(m_current, column);
        if (!(stored == m_buffer[column])) {
          m_indexes[column]->remove(stored, m_current);
          m_indexes[column]->add(m_buffer[column], m_current);
        }
      }
      m_store.set(m_current, column, m_buffer[column]);
    }
    if (controlsDisabled()) {
      // Changed records and fields collect here until enableControls reports them in one
      // recordFieldsChanged call.
      m_pendingChanged.push_back(m_current);
      if (m_pendingFields.size() != width) m_pendingFields.resize(width, false);
      for (const int field : m_editedFields) m_pendingFields[static_cast<std::size_t>(field)] = true;
      dropEdits();
      m_state = DataSetState::Browse;
    } else {
      // Copied before dropEdits clears the list. After sorting, writes to fields 3 and then 1 are
      // reported as {1, 3}.
      std::vector<int> written = m_editedFields;
      dropEdits();
      m_state = DataSetState::Browse;
      std::sort(written.begin(), written.end());
      for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) {
        observer->recordFieldsChanged(*this, {m_current}, written);
      }
    }
  }
  notifyEditing();
  if (m_afterPost) m_afterPost(*this);
}

void DataSet::cancel() {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
  dropEdits();
  m_state = DataSetState::Browse;
  m_bof = false;
  // After an insert is cancelled, the record that was current before append is current again; eof
  // is true only when there was none.
  m_eof = m_current < 0;
  notifyEditing();
}

void DataSet::remove() {
  requireActive();
  // Deleting the record being inserted cancels it, since it was never stored.
  if (m_state == DataSetState::Insert) {
    cancel();
    return;
  }
  checkCanModify();
  if (m_current < 0) throw DataSetError("no current record to delete");
  dropEdits();
  m_state = DataSetState::Browse;
  int removed = m_current;
  m_store.erase(removed);
  // Every index is dropped because the records after the removed one shift down by one; the next
  // locate rebuilds the column it needs.
  invalidateIndexes();
  // With 5 records, removing index 4 leaves index 3 (the new last) current, removing index 2 makes
  // the former index 3 current at index 2, and removing the only record leaves -1.
  m_current = std::min(removed, recordCount() - 1);
  m_bof = m_current <= 0;
  m_eof = m_current < 0;
  if (controlsDisabled()) {
    m_pendingReset = true;
  } else {
    for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) {
      observer->recordRemoved(*this, removed);
    }
  }
  notifyCurrent();
  if (m_afterDelete) m_afterDelete(*this);
}

void DataSet::checkBrowseMode() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) post();
}

bool DataSet::locate(std::string_view fieldName, const Value& value) {
  requireActive();
  checkBrowseMode();
  Field& target = fieldByName(fieldName);
  Value key;
  if (target.type() == FieldType::Text) {
    key = isNull(value) ? Value(Null{}) : Value(target.textOf(value));
    // Text fields keep "" as text; a null is found by a null or "".
    if (const auto* text = std::get_if<std::string>(&key); text != nullptr && text->empty()) key = Null{};
  } else {
    // Other types convert the value to the field's type in normalized.
    key = target.normalized(value);
  }
  auto column = static_cast<std::size_t>(target.index());
  // The index is built from the stored values on the first locate of a column and kept until a
  // delete or a load drops it; posts keep it up to date.
  if (!m_indexes[column]) {
    auto index = std::make_unique<LocateIndex>();
    int count = recordCount();
    for (int record = 0; record < count; ++record) index->add(m_store.get(record, column), record);
    m_indexes[column] = std::move(index);
  }
  int found = m_indexes[column]->first(key);
  if (found < 0 && target.type() == FieldType::Text && isNull(key)) found = m_indexes[column]->first(std::string());
  if (found < 0) return false;
  // moveTo fires currentChanged and afterScroll only when the record differs from the current one.
  moveTo(found);
  m_bof = m_eof = false;
  return true;
}

Value DataSet::valueAt(int recordIndex, int fieldIndex) const {
  if (recordIndex < 0 || recordIndex >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount()) {
    throw DataSetError("record " + std::to_string(recordIndex) + ", field " + std::to_string(fieldIndex) +
                       " out of range");
  }
  // In Edit state the current record shows its unposted writes. A record being inserted has no
  // index below recordCount(), so it is never read here.
  if (m_state == DataSetState::Edit && recordIndex == m_current) return currentValue(fieldIndex);
  return m_store.get(recordIndex, static_cast<std::size_t>(fieldIndex));
}

std::optional<std::string_view> DataSet::storedTextAt(int recordIndex, int fieldIndex) const {
  if (recordIndex < 0 || recordIndex >= recordCount() || fieldIndex < 0 || fieldIndex >= fieldCount()) {
    throw DataSetError("record " + std::to_string(recordIndex) + ", field " + std::to_string(fieldIndex) +
                       " out of range");
  }
  // The record under edit may hold unposted values in the buffer, so none is returned and the
  // caller falls back to textAt.
  if (m_state == DataSetState::Edit && recordIndex == m_current) return std::nullopt;
  return m_store.textAt(recordIndex, static_cast<std::size_t>(fieldIndex));
}

std::string DataSet::textAt(int recordIndex, int fieldIndex) const {
  return field(fieldIndex).textOf(valueAt(recordIndex, fieldIndex));
}

void DataSet::addObserver(DataSetObserver* observer) {
  // Adding an observer already in the list does nothing.
  if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
    m_observers.push_back(observer);
  }
}

void DataSet::removeObserver(DataSetObserver* observer) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void DataSet::disableControls() { ++m_disableCount; }

void DataSet::enableControls() {
  // An extra enableControls is ignored, and only the one matching the first disableControls
  // reports anything.
  if (m_disableCount == 0) return;
  if (--m_disableCount > 0) return;
  // The pending state is taken and cleared before any observer runs, so an observer that posts or
  // detaches again starts a fresh batch.
  bool reset = m_pendingReset;
  std::vector<int> changed;
  changed.swap(m_pendingChanged);
  std::vector<int> fields;
  for (std::size_t field = 0; field < m_pendingFields.size(); ++field) {
    if (m_pendingFields[field]) fields.push_back(static_cast<int>(field));
  }
  m_pendingFields.clear();
  m_pendingReset = false;
  std::vector<DataSetObserver*> observers(m_observers);
  // A pending reset takes the place of the change list: views reload everything, and the changed
  // records are not sent separately.
  if (reset) {
    for (DataSetObserver* observer : observers) observer->dataSetReset(*this);
  } else if (!changed.empty()) {
    // A walk in table order leaves them sorted already.
    if (!std::is_sorted(changed.begin(), changed.end())) std::sort(changed.begin(), changed.end());
    // A record posted twice while detached is reported once.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (DataSetObserver* observer : observers) observer->recordFieldsChanged(*this, changed, fields);
  }
  // Sent every time, because cursor moves made while detached were not reported.
  for (DataSetObserver* observer : observers) observer->currentChanged(*this, m_current);
}

Value DataSet::currentValue(int fieldIndex) const {
  // An out-of-range index gives null instead of throwing.
  if (fieldIndex < 0 || fieldIndex >= fieldCount()) return Null{};
  const auto column = static_cast<std::size_t>(fieldIndex);
  if (m_state == DataSetState::Insert) return m_buffer[column];
  if (m_state == DataSetState::Edit && m_edited[column]) return m_buffer[column];
  // Browsing with no current record gives null.
  if (m_current < 0) return Null{};
  return m_store.get(m_current, column);
}

void DataSet::setCurrentValue(int fieldIndex, Value value) {
  requireEditing();
  // An out-of-range index throws std::out_of_range from at().
  m_buffer.at(static_cast<std::size_t>(fieldIndex)) = std::move(value);
  // In Edit state each field is listed once, in the order it was first written. Writes during an
  // insert are not tracked, since post stores the whole buffer.
  if (m_state == DataSetState::Edit && !m_edited[static_cast<std::size_t>(fieldIndex)]) {
    m_edited[static_cast<std::size_t>(fieldIndex)] = true;
    m_editedFields.push_back(fieldIndex);
  }
  notifyEditing();
}

void DataSet::defineFields(const std::vector<FieldDef>& definitions) {
  bool same = definitions.size() == m_fields.size() &&
              std::equal(definitions.begin(), definitions.end(), m_fields.begin(),
                         [](const FieldDef& definition, const auto& existing) { return definition == existing->definition(); });
  // Identical definitions keep the Field objects and the records. Any difference drops the records
  // and destroys the old Field objects, so references taken from them before no longer hold.
  if (same) return;
  clearRecords();
  m_fields.clear();
  for (std::size_t index = 0; index < definitions.size(); ++index) {
    m_fields.push_back(std::make_unique<Field>(*this, static_cast<int>(index), definitions[index]));
  }
  m_indexes.clear();
  m_indexes.resize(m_fields.size());
  m_store.reset(m_fields.size());
}

std::vector<FieldDef> DataSet::fieldDefinitions() const {
  std::vector<FieldDef> definitions;
  definitions.reserve(m_fields.size());
  for (const auto& definedField : m_fields) definitions.push_back(definedField->definition());
  return definitions;
}

void DataSet::clearRecords() {
  dropEdits();
  m_store.reset(m_fields.size());
  m_buffer.clear();
  invalidateIndexes();
  m_current = -1;
  // An inactive data set stays Inactive; only an open one goes back to browsing an empty table.
  if (active()) {
    m_state = DataSetState::Browse;
    m_bof = m_eof = true;
  }
}

// During an insert nothing is listed in m_editedFields, so the buffer is left alone here; append
// and post reassign it instead.
void DataSet::dropEdits() {
  // The buffer keeps its size: the next edit reuses it without allocating.
  for (const int edited : m_editedFields) {
    m_buffer[static_cast<std::size_t>(edited)] = Null{};
    m_edited[static_cast<std::size_t>(edited)] = false;
  }
  m_editedFields.clear();
}

void DataSet::reserveRecords(std::size_t count) { m_store.reserve(count); }

void DataSet::adoptRecords(RecordStore&& store) {
  // A width mismatch throws before anything has changed.
  if (store.width() != m_fields.size()) throw DataSetError("record width does not match the fields");
  dropEdits();
  m_buffer.clear();
  m_store = std::move(store);
  invalidateIndexes();
  // No record is current here; open sets the cursor after doOpen returns.
  m_current = -1;
}

void DataSet::appendLoadedRecord(const std::vector<Value>& values) {
  if (values.size() != m_fields.size()) throw DataSetError("record width does not match the fields");
  m_store.append(values);
  // Each loaded record drops the indexes, so none is built during a load.
  invalidateIndexes();
}

void DataSet::notifyReset() {
  if (controlsDisabled()) {
    // A reset while detached is remembered and delivered by enableControls.
    m_pendingReset = true;
    return;
  }
  for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) observer->dataSetReset(*this);
}

void DataSet::requireActive() const {
  if (!active()) throw DataSetError("data set is not open");
}

void DataSet::requireEditing() const {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
    throw DataSetError("data set is not in edit or insert mode");
  }
}

void DataSet::moveTo(int recordIndex) {
  // Moving to the record already current sends no event and runs no afterScroll.
  if (recordIndex == m_current) return;
  m_current = recordIndex;
  notifyCurrent();
  if (m_afterScroll) m_afterScroll(*this);
}

void DataSet::restoreRecordNumber(int recordNumber) {
  int count = recordCount();
  if (!active() || count == 0) return;
  // Clamped like setRecNo but without events, because enableControls reports the final record
  // afterwards.
  m_current = std::clamp(recordNumber, 1, count) - 1;
  m_bof = m_eof = false;
}

void DataSet::notifyCurrent() {
  // Moves made while detached are not queued; enableControls sends one currentChanged at the end.
  if (controlsDisabled()) return;
  for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) {
    observer->currentChanged(*this, m_current);
  }
}

void DataSet::notifyEditing() {
  if (controlsDisabled()) return;
  for (DataSetObserver* observer : std::vector<DataSetObserver*>(m_observers)) observer->editingChanged(*this);
}

void DataSet::invalidateIndexes() {
  for (auto& index : m_indexes) index.reset();
}

// The record number is read before the views are detached. In Insert state it is count+1, which
// the restore clamps to the last record.
DetachedControls::DetachedControls(DataSet& dataSet) : m_dataSet(dataSet), m_recordNumber(dataSet.recNo()) {
  m_dataSet.disableControls();
}

DetachedControls::~DetachedControls() {
  // A record still being edited is cancelled first, so a walk that throws in the middle of an edit
  // leaves no unposted values. Then the cursor returns without events, and the pending
  // notifications go out.
  m_dataSet.cancel();
  m_dataSet.restoreRecordNumber(m_recordNumber);
  m_dataSet.enableControls();
}

}  // namespace dataaccess
