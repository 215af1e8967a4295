// Conversion between the driver seam's values and field values, for results
// and parameters. Internal to the data-access layer.
#pragma once

#include "dataaccess/value.h"
#include "dataaccess/driver_value.h"

namespace dataaccess {

// A result value as the field type stores it. Text of a text field is not cut.
// Throws ConversionError when the database holds something the type cannot take.
Value fromDatabase(DriverValue value, FieldType type, const char* columnName);
// A result value in its storage class, for columns whose type is not known yet.
Value fromDatabaseAsIs(DriverValue value);
// A parameter value as the database takes it (decimals travel as doubles).
DriverValue toDatabase(const Value& value);

}  // namespace dataaccess
