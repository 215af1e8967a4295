// The rows a command prints: JSON lines (one object per row, keys in column
// order) or CSV (a header line, then one line per row; fields with a comma,
// a quote or a line break are quoted). Numbers are written with a full stop,
// dates as "YYYY-MM-DDTHH:MM:SS", nulls as null (JSON) or an empty field (CSV).
#pragma once

#include <iosfwd>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dataaccess {
class DataSet;
}

namespace precificacao {

enum class OutputFormat { JsonLines, Csv };

// One column's value, already in its written form.
struct OutputValue {
  enum class Kind { Null, Number, Text };
  Kind kind = Kind::Null;
  std::string text;  // the number's digits, or the text

  static OutputValue number(double value);
  static OutputValue string(std::string value) { return {Kind::Text, std::move(value)}; }
};

using OutputRow = std::vector<std::pair<std::string, OutputValue>>;

class RowOutput {
 public:
  RowOutput(std::ostream& out, OutputFormat format) : m_out(out), m_format(format) {}

  // CSV writes the header before the first row, from that row's columns.
  void write(const OutputRow& row);
  // Every row of the data set from its first, columns in field order, the
  // fields named in `skipped` (upper case) left out. Moves the cursor.
  void writeAll(dataaccess::DataSet& dataSet, const std::set<std::string, std::less<>>& skipped = {});

 private:
  std::ostream& m_out;
  OutputFormat m_format;
  bool m_headerWritten = false;
};

}  // namespace precificacao
