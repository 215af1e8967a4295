// The type map: how a result column's declared type becomes a field type.
//
//   NUMBER(p,s), p <= 14 and s <= 4, the ordinary exact decimal:
//       s = 0:  p 1-2 Int8, 3-4 Int16, 5-8 Int32, 9-14 Decimal
//       s >= 1: Decimal (NUMBER(14,4) prices stay exact)
//   NUMBER(p,s) wider (p > 14, s > 4) or NUMBER without precision, the wide
//   exact decimal: Float (s = 0 included: such integers exceed the exact form)
//   INTEGER, INT, SMALLINT: Int64    FLOAT, REAL, DOUBLE, BINARY_DOUBLE: Float
//   DATE, TIMESTAMP...: DateTime     VARCHAR2(n), CHAR(n), TEXT, CLOB...: Text(n)
//   empty (an expression): decided by the values (see Query)
#pragma once

#include <optional>
#include <string_view>

#include "dataaccess/field.h"

namespace dataaccess {

// The field definition (without name) for a declared type; nothing when the
// type is empty or unknown.
std::optional<FieldDef> fieldDefForDeclaredType(std::string_view declaredType);

}  // namespace dataaccess
