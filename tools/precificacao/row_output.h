// The rows a command prints: JSON lines (one object per row, keys in column
// order) or CSV (a header line, then one line per row; fields with a comma,
// a quote or a line break are quoted). Numbers are written with a full stop,
// dates as "YYYY-MM-DDTHH:MM:SS", nulls as null (JSON) or an empty field (CSV).
// Codes and keys are numbers in every command (the database holds them as
// NUMBER columns), whatever the rule that produced them keeps them as.
#pragma once

#include <iosfwd>
#include <set>
#include <stdexcept>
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
  // A code held as text ("1001"): a number when it reads as one, else the text.
  static OutputValue code(const std::string& text);
};

using OutputRow = std::vector<std::pair<std::string, OutputValue>>;

// Standard output could not take a row (a full disk, /dev/full, a closed
// file): the command ends with exit status 1 and says so.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every row is checked as it is written, and finish() flushes and checks
// again: a row cut short never passes for a complete output.
class RowOutput {
 public:
  RowOutput(std::ostream& out, OutputFormat format) : m_out(out), m_format(format) {}

  // CSV writes the header before the first row, from that row's columns.
  // Throws OutputError when the stream fails.
  void write(const OutputRow& row);
  // Every row of the data set from its first, columns in field order, the
  // fields named in `skipped` (upper case) left out. Moves the cursor.
  void writeAll(dataaccess::DataSet& dataSet, const std::set<std::string, std::less<>>& skipped = {});
  // Flushes what is buffered. Throws OutputError when that fails.
  void finish();

 private:
  std::ostream& m_out;
  OutputFormat m_format;
  bool m_headerWritten = false;
};

}  // namespace precificacao
