// One field (column) of a data set: its definition, its per-field update flags,
// and typed access to its value in the current record.
//
//   double price = query.fieldByName("PRECO").asFloat();    // null reads as 0
//   if (query.fieldByName("DATA").isNull()) ...
//   table.edit();
//   table.fieldByName("MARGEM").setAsFloat(25.0);
//   table.fieldByName("DESCRICAO").setAsString("Arroz");     // cut to the field's size
//   table.post();
//
// Reading converts: asFloat of a text field parses it with the format settings,
// asString of a number formats it (format_settings.h). A conversion that fails
// throws ConversionError. Writing needs the data set in edit or insert state
// (DataSetError otherwise) and converts the value to the field's type; an empty
// text written to a non-text field makes it null.
//
// A Field belongs to its data set; references stay valid while the data set is
// open (a Query that reopens with other columns makes new fields).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dataaccess/decimal.h"
#include "dataaccess/value.h"

namespace dataaccess {

class DataSet;

// How a field takes part in generated UPDATE, INSERT and DELETE statements.
enum class UpdateFlag : unsigned {
  Update = 1,  // the field is written
  Where = 2,   // the field is compared in the WHERE clause
  Key = 4,     // the field is part of the key
  Hidden = 8,
};

class UpdateFlags {
 public:
  constexpr UpdateFlags() = default;
  // Implicit: a single flag is a set of one.
  constexpr UpdateFlags(UpdateFlag flag) : m_bits(static_cast<unsigned>(flag)) {}
  constexpr bool has(UpdateFlag flag) const { return (m_bits & static_cast<unsigned>(flag)) != 0; }
  constexpr UpdateFlags with(UpdateFlags other) const { return fromBits(m_bits | other.m_bits); }
  constexpr UpdateFlags without(UpdateFlags other) const { return fromBits(m_bits & ~other.m_bits); }
  constexpr bool empty() const { return m_bits == 0; }
  friend constexpr UpdateFlags operator|(UpdateFlags left, UpdateFlags right) { return left.with(right); }
  friend constexpr bool operator==(UpdateFlags, UpdateFlags) = default;

 private:
  static constexpr UpdateFlags fromBits(unsigned bits) {
    UpdateFlags flags;
    flags.m_bits = bits;
    return flags;
  }
  unsigned m_bits = 0;
};

inline constexpr UpdateFlags operator|(UpdateFlag left, UpdateFlag right) {
  return UpdateFlags(left) | UpdateFlags(right);
}

// What a field is: name, type and, for text, its size in characters; for an
// exact decimal its precision (total digits) and scale (always 4 or less).
struct FieldDef {
  std::string name;
  FieldType type = FieldType::Float;
  int size = 0;
  int precision = 0;
  int scale = 0;
  friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

class Field {
 public:
  Field(DataSet& dataSet, int index, FieldDef definition);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  const std::string& name() const { return m_definition.name; }
  FieldType type() const { return m_definition.type; }
  int size() const { return m_definition.size; }
  int precision() const { return m_definition.precision; }
  int scale() const { return m_definition.scale; }
  const FieldDef& definition() const { return m_definition; }
  int index() const { return m_index; }
  DataSet& dataSet() const { return m_dataSet; }

  // The value in the current record (the edit buffer while editing). Reading a
  // data set without a current record gives null.
  bool isNull() const;
  Value value() const;
  double asFloat() const;               // null: 0
  std::int32_t asInteger() const;       // null: 0; a fraction rounds half to even
  std::int64_t asLargeInt() const;      // null: 0
  std::string asString() const;         // null: ""
  double asDateTime() const;            // null: 0
  Decimal asDecimal() const;            // null: 0

  void setValue(const Value& value);
  void setAsFloat(double value);
  void setAsInteger(std::int64_t value);
  void setAsString(std::string_view text);
  void setAsDateTime(double value);
  void setAsDecimal(Decimal value);
  void clear();

  UpdateFlags updateFlags() const { return m_updateFlags; }
  void setUpdateFlags(UpdateFlags flags) { m_updateFlags = flags; }
  bool required() const { return m_required; }
  void setRequired(bool required) { m_required = required; }

  // Conversions of any value of this field's type, shared with views that read
  // records other than the current one (DataSet::valueAt).
  std::string textOf(const Value& value) const;
  double floatOf(const Value& value) const;
  // The value converted for storage in this field. Throws ConversionError.
  Value normalized(const Value& value) const;

 private:
  DataSet& m_dataSet;
  int m_index;
  FieldDef m_definition;
  UpdateFlags m_updateFlags = UpdateFlag::Update | UpdateFlag::Where;
  bool m_required = false;
};

}  // namespace dataaccess
