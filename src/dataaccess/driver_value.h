// The values that cross the driver seam: what a driver's statement takes as a
// bind and gives back as a column. Null, integer, real (also date-times: days
// since 1899-12-30 in local time, see date_time.h) or UTF-8 text; an exact
// decimal travels as text with a full stop, which the field type reads back
// exactly (database_values.h turns these into field values and back).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "dataaccess/value.h"

namespace dataaccess {

using DriverValue = std::variant<Null, std::int64_t, double, std::string>;

inline bool isNull(const DriverValue& value) { return std::holds_alternative<Null>(value); }

}  // namespace dataaccess
