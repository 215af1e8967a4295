// A data set: records held in memory with a cursor, fields by name, editing with
// events, exact-value locate, and views that can be detached during walks. The
// in-memory table (MemTable) and the query (Query) are data sets.
//
//   table.open();
//   for (table.first(); !table.eof(); table.next())
//     total += table.fieldByName("PRECO").asFloat();
//
//   table.append();                          // or table.edit() on the current record
//   table.fieldByName("CODIGO").setAsFloat(7);
//   table.post();                            // runs the before-post handler first
//
//   {
//     dataaccess::DetachedControls walk(table);      // views stop following the cursor
//     if (table.locate("SEQUENCIAL_ITEM_PRECO", std::string("1234"))) ...
//   }                                                // record number and views restored
//
// Record numbers are 1-based (recNo 0: no current record); record indexes given
// to views and valueAt are 0-based. Moving the cursor (next, setRecNo, locate...)
// while a record is being edited posts it first. A post that fails (the
// before-post handler throws, a value does not convert) leaves the record in
// edit state with its buffer, so the caller can correct it or cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/data_set_observer.h"
#include "dataaccess/field.h"
#include "dataaccess/record_store.h"
#include "dataaccess/value.h"

namespace dataaccess {

class LocateIndex;

enum class DataSetState { Inactive, Browse, Edit, Insert };

class DataSet {
 public:
  using Handler = std::function<void(DataSet&)>;

  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // Opening fills the records (a query runs its statement); closing drops them
  // and any pending edit.
  void open();
  void close();
  bool active() const { return m_state != DataSetState::Inactive; }
  DataSetState state() const { return m_state; }

  int fieldCount() const { return static_cast<int>(m_fields.size()); }
  Field& field(int index);
  const Field& field(int index) const;
  // Names compare without letter case. fieldByName throws FieldNotFoundError.
  Field& fieldByName(std::string_view name);
  const Field& fieldByName(std::string_view name) const;
  Field* findField(std::string_view name);
  const Field* findField(std::string_view name) const;

  int recordCount() const;
  bool isEmpty() const { return recordCount() == 0; }
  int recNo() const;
  void setRecNo(int recordNumber);  // clamped to 1..recordCount()
  void first();
  void last();
  void next();
  void prior();
  bool eof() const { return m_eof; }
  bool bof() const { return m_bof; }

  // append: a new record at the end, in insert state, all fields null.
  void append();
  void edit();
  void post();
  void cancel();
  // Deletes the current record; the next one (or the new last one) becomes current.
  void remove();
  // Posts a pending edit and goes on in browse state; nothing when browsing.
  void checkBrowseMode();

  // Moves to the first record whose field equals value exactly, converted to the
  // field's type ("1234" finds 1234.0 in a float field; null and "" find nulls
  // in a non-text field). Returns false and stays put when nothing matches.
  // Text that is no number throws ConversionError for a numeric field.
  bool locate(std::string_view fieldName, const Value& value);

  // Values of any record (0-based) without moving the cursor. The current record
  // reads its edit buffer while it is edited.
  Value valueAt(int recordIndex, int fieldIndex) const;
  std::string textAt(int recordIndex, int fieldIndex) const;
  // The stored text of a record without a copy, "" for an empty value; none
  // for a value that is not a text or a record being edited (textAt then).
  // Valid until the next change of the table.
  std::optional<std::string_view> storedTextAt(int recordIndex, int fieldIndex) const;

  void setBeforePost(Handler handler) { m_beforePost = std::move(handler); }
  void setAfterPost(Handler handler) { m_afterPost = std::move(handler); }
  void setAfterOpen(Handler handler) { m_afterOpen = std::move(handler); }
  void setAfterClose(Handler handler) { m_afterClose = std::move(handler); }
  void setAfterDelete(Handler handler) { m_afterDelete = std::move(handler); }
  void setAfterScroll(Handler handler) { m_afterScroll = std::move(handler); }

  void addObserver(DataSetObserver* observer);
  void removeObserver(DataSetObserver* observer);
  // Nested: views follow again when every disableControls has its enableControls.
  void disableControls();
  void enableControls();
  bool controlsDisabled() const { return m_disableCount > 0; }

  // For Field: the value of field index in the current record or edit buffer.
  Value currentValue(int fieldIndex) const;
  void setCurrentValue(int fieldIndex, Value value);

 protected:
  // Subclasses fill the fields and records when opened. doOpen defines the
  // fields with defineFields (keeping Field objects whose definition is the same)
  // and adds records with appendLoadedRecord.
  virtual void doOpen() = 0;
  virtual void doClose() {}
  // Whether records may be edited; a refusal throws DataSetError.
  virtual void checkCanModify() const {}

  void defineFields(const std::vector<FieldDef>& definitions);
  std::vector<FieldDef> fieldDefinitions() const;
  void clearRecords();
  void reserveRecords(std::size_t count);
  // values: one per field, already of the field's type.
  void appendLoadedRecord(const std::vector<Value>& values);
  // Takes the records a loader stored itself (one value per field, of the
  // field's type); the fields must be defined first.
  void adoptRecords(RecordStore&& store);
  void notifyReset();

 private:
  friend class DetachedControls;
  // Moves the cursor without events (the walk guard's restore).
  void restoreRecordNumber(int recordNumber);
  void requireActive() const;
  void requireEditing() const;
  void moveTo(int recordIndex);
  void notifyCurrent();
  void notifyEditing();
  void afterScroll();
  void invalidateIndexes();
  // Forgets the fields written while editing (the record keeps its values).
  void dropEdits();
  int fieldIndexByName(std::string_view name) const;

  std::vector<std::unique_ptr<Field>> m_fields;
  RecordStore m_store;
  // The record being inserted; while editing, the fields written so far (the
  // others are read from the record itself, so an edit copies nothing).
  std::vector<Value> m_buffer;
  std::vector<bool> m_edited;       // per field, while editing
  std::vector<int> m_editedFields;  // the fields written, in order
  std::vector<std::unique_ptr<LocateIndex>> m_indexes;  // per field, built on first locate
  DataSetState m_state = DataSetState::Inactive;
  int m_current = -1;  // record index, -1 when none
  bool m_eof = true;
  bool m_bof = true;

  Handler m_beforePost;
  Handler m_afterPost;
  Handler m_afterOpen;
  Handler m_afterClose;
  Handler m_afterDelete;
  Handler m_afterScroll;

  std::vector<DataSetObserver*> m_observers;
  int m_disableCount = 0;
  bool m_pendingReset = false;
  std::vector<int> m_pendingChanged;
  std::vector<bool> m_pendingFields;  // per field: written by a post while detached
};

// Detaches the views of a data set and remembers its record number for a walk;
// on leaving scope, also by an exception, it cancels a record still being edited,
// moves back to the remembered record number and re-attaches the views.
class DetachedControls {
 public:
  explicit DetachedControls(DataSet& dataSet);
  ~DetachedControls();
  DetachedControls(const DetachedControls&) = delete;
  DetachedControls& operator=(const DetachedControls&) = delete;

 private:
  DataSet& m_dataSet;
  int m_recordNumber;
};

}  // namespace dataaccess
