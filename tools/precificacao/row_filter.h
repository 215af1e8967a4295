// `apply --margin P --filter FIELD<op>VALUE`: which worksheet rows a margin
// reaches. The operators are the search dialog's: =, <>, <, <=, >, >=. A
// number given against a numeric field compares as numbers, anything else
// as the field's text (an empty field is the empty text).
#pragma once

#include <optional>
#include <string>

namespace dataaccess {
class DataSet;
}

namespace precificacao {

enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };

struct RowFilter {
  std::string field;
  Comparison comparison = Comparison::Equal;
  std::string value;
};

// FIELD=VALUE, FIELD<>VALUE, FIELD<VALUE, ... The field name is what stands
// before the first operator character; nothing when there is no operator or
// no field name.
std::optional<RowFilter> parseRowFilter(const std::string& text);

// Whether the record's field satisfies the filter. fieldIndex: the field's
// position in the data set.
bool rowPasses(dataaccess::DataSet& dataSet, int record, int fieldIndex, const RowFilter& filter);

}  // namespace precificacao
