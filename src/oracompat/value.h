// Values that cross the Oracle-dialect layer: what a bind parameter takes and
// what a result column or a stored routine gives back.
//
// Dates travel as Real: days since 1899-12-30 in local time, the time of day as
// the fraction (the module's own date-time form), so that `sysdate - 1` and
// `trunc(d)` work unchanged on the stored values.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace oracompat {

struct Null {
  bool operator==(const Null&) const = default;
};

// Null, integer, real (also dates) or UTF-8 text.
using Value = std::variant<Null, std::int64_t, double, std::string>;

inline bool isNull(const Value& value) { return std::holds_alternative<Null>(value); }

}  // namespace oracompat
