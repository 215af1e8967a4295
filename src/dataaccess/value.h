// The values that fields and parameters hold, and the field types.
//
// A Value is null, a 64-bit integer, a double (also date-times), text or an exact
// Decimal. Date-times are doubles: days since 1899-12-30 in local time with the
// time of day as the fraction (see date_time.h); the field's type says that a
// double is a date-time.
//
//   dataaccess::Value price = dataaccess::Decimal::parse("10.25");
//   if (dataaccess::isNull(value)) ...
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "dataaccess/decimal.h"

namespace dataaccess {

struct Null {
  bool operator==(const Null&) const = default;
};

using Value = std::variant<Null, std::int64_t, double, std::string, Decimal>;

inline bool isNull(const Value& value) { return std::holds_alternative<Null>(value); }

// The kind of value a field holds. Integer types narrower than 64 bits come from
// the type map (NUMBER(2) is Int8, NUMBER(4) Int16, NUMBER(8) Int32); values are
// range-checked on the way in.
enum class FieldType {
  Float,     // 64-bit floating point
  Int8,
  Int16,
  Int32,
  Int64,
  Decimal,   // exact, 4 decimals (Decimal)
  Text,      // UTF-8, at most size() characters when the field has a size
  DateTime,  // double, days since 1899-12-30
};

const char* fieldTypeName(FieldType type);

}  // namespace dataaccess
