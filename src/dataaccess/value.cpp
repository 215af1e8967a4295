// Names of the field types, for messages.
#include "dataaccess/value.h"

namespace dataaccess {

// Every enumerator has its name; "unknown" comes only from a value outside them, such as one cast
// from an integer.
const char* fieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Float: return "float";
    case FieldType::Int8: return "8-bit integer";
    case FieldType::Int16: return "16-bit integer";
    case FieldType::Int32: return "32-bit integer";
    case FieldType::Int64: return "64-bit integer";
    case FieldType::Decimal: return "decimal";
    case FieldType::Text: return "text";
    case FieldType::DateTime: return "date-time";
  }
  return "unknown";
}

}  // namespace dataaccess
