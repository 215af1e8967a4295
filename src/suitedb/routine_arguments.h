// Reading the arguments of a stored routine as PL/SQL does: numbers from
// integers, reals or numeric text (ORA-01722 for text that is no number), and
// null passed through so that a routine can answer null.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "oracompat/value.h"

namespace suitedb {

std::optional<double> numberArgument(const oracompat::Value& value);
// The integral part, as a code or key.
std::optional<std::int64_t> codeArgument(const oracompat::Value& value);

// True when any of the values is null.
bool anyNull(std::span<const oracompat::Value> values);

}  // namespace suitedb
