// In-memory tables: field definitions made in code, records only in memory.
#include "dataaccess/mem_table.h"

#include "dataaccess/errors.h"
#include "dataaccess/names.h"

namespace dataaccess {

MemTable::~MemTable() = default;

void MemTable::addField(FieldDef definition) {
  // The definitions become fields only when the table opens, so a change made while it is open
  // would leave them out of step with the fields.
  if (active()) throw DataSetError("fields cannot be defined while the table is open");
  if (definition.name.empty()) throw DataSetError("a field needs a name");
  for (const FieldDef& existing : m_fieldDefs) {
    // Names are compared ignoring case, so "Preco" and "PRECO" clash.
    if (equalsIgnoringCase(existing.name, definition.name)) {
      throw DataSetError("duplicate field name '" + definition.name + "'");
    }
  }
  // Example: precision 14 with scale 4 passes, precision 3 with scale 4 throws, and precision 0
  // with scale 0 passes with no digit limit in Field::normalized.
  if (definition.type == FieldType::Decimal &&
      (definition.scale < 0 || definition.scale > Decimal::kScale || definition.precision < definition.scale)) {
    throw DataSetError("decimal field '" + definition.name + "' needs a scale of at most 4 within its precision");
  }
  m_fieldDefs.push_back(std::move(definition));
}

// Each shorthand goes through addField's checks; integer fields are made as Int32.
void MemTable::addFloatField(const std::string& name) { addField({name, FieldType::Float, 0, 0, 0}); }

void MemTable::addIntegerField(const std::string& name) { addField({name, FieldType::Int32, 0, 0, 0}); }

void MemTable::addTextField(const std::string& name, int size) { addField({name, FieldType::Text, size, 0, 0}); }

void MemTable::addDecimalField(const std::string& name, int precision, int scale) {
  addField({name, FieldType::Decimal, 0, precision, scale});
}

void MemTable::addDateTimeField(const std::string& name) { addField({name, FieldType::DateTime, 0, 0, 0}); }

void MemTable::clearFieldDefs() {
  if (active()) throw DataSetError("fields cannot be defined while the table is open");
  m_fieldDefs.clear();
}

// The table reopens through doOpen, which rebuilds the fields from the current definitions and
// throws DataSetError when there are none.
void MemTable::emptyTable() {
  close();
  open();
}

void MemTable::doOpen() {
  // An empty definition list is refused before defineFields builds the fields.
  if (m_fieldDefs.empty()) throw DataSetError("the table has no fields");
  defineFields(m_fieldDefs);
}

}  // namespace dataaccess
