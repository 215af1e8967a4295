// Texts the worksheet grid shows for a value of one of its columns: numbers
// with the column's display format (thousands grouped, fixed decimals, a minus
// sign for negatives), texts and plain numbers in the field's own format, and
// the text an editor of "Marg. %" or "Ajustado" starts with.
#pragma once

#include <string>

#include "dataaccess/value.h"

namespace dataaccess {
class Field;
}

namespace pricing {

struct ColumnDefinition;

// The display text of value in column; empty for a null value.
std::string cellDisplayText(const ColumnDefinition& column, const dataaccess::Field& field,
                            const dataaccess::Value& value);

// value with decimals fixed decimals and thousands separators; a value that
// rounds to zero is written without a sign.
std::string formatWithDecimals(double value, int decimals);

}  // namespace pricing
