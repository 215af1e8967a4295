// Rows as JSON lines or CSV.
#include "row_output.h"

#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <variant>

#include "dataaccess/data_set.h"
#include "base/date_time.h"
#include "formula/text_folding.h"
#include "json.h"

namespace precificacao {

namespace {

// Quotes only text holding a comma, quote, CR or LF, doubling each quote inside, so a"b becomes
// "a""b".
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char character : text) {
    if (character == '"') quoted += '"';
    quoted += character;
  }
  return quoted + "\"";
}

// Year-month-day, a T, then hour:minute:second, all zero-padded, with no fraction or time zone.
std::string isoDateTime(double dateTime) {
  const base::DateTimeParts parts = base::decodeDateTime(dateTime);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", parts.year, parts.month, parts.day,
                parts.hour, parts.minute, parts.second);
  return buffer;
}

// Nulls come first and date-times become ISO text. Integers and decimals keep their exact digits
// as number text instead of passing through a double.
OutputValue fieldValue(const dataaccess::Field& field) {
  const dataaccess::Value value = field.value();
  if (dataaccess::isNull(value)) return {};
  if (field.type() == dataaccess::FieldType::DateTime) return OutputValue::string(isoDateTime(field.asDateTime()));
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return {OutputValue::Kind::Number, std::to_string(*integer)};
  }
  if (const auto* real = std::get_if<double>(&value)) return OutputValue::number(*real);
  if (const auto* decimal = std::get_if<dataaccess::Decimal>(&value)) {
    return {OutputValue::Kind::Number, decimal->toString('.')};
  }
  return OutputValue::string(std::get<std::string>(value));
}

}  // namespace

OutputValue OutputValue::number(double value) {
  // NaN and infinity become null, since JSON has no number text for them.
  if (!std::isfinite(value)) return {};
  char buffer[32];
  // Turns negative zero into 0, so "-0" is never written. to_chars gives the shortest text that
  // reads back to the same double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value == 0.0 ? 0.0 : value);
  return {Kind::Number, std::string(buffer, result.ptr)};
}

// A code that reads whole as a finite number is written as a number, so "00123" becomes 123. Other
// text stays a string, and empty text is null.
OutputValue OutputValue::code(const std::string& text) {
  if (text.empty()) return {};
  double value = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) return string(text);
  return number(value);
}

namespace {

[[noreturn]] void failedOutput() {
  // errno is saved first, since building the message may change it.
  const int cause = errno;
  std::string message = "não foi possível escrever na saída padrão";
  if (cause != 0) message += std::string(": ") + std::strerror(cause);
  throw OutputError(message + "; a saída está incompleta");
}

}  // namespace

void RowOutput::finish() {
  // errno is cleared so that a stale value is not reported as the cause of a failed flush.
  errno = 0;
  m_out.flush();
  if (!m_out) failedOutput();
}

// The CSV header comes from the column names of the first row written. Later rows are written by
// position under it.
void RowOutput::write(const OutputRow& row) {
  errno = 0;
  // Stops before adding to a stream that has already failed.
  if (!m_out) failedOutput();
  std::string line;
  if (m_format == OutputFormat::Csv) {
    if (!m_headerWritten) {
      for (std::size_t index = 0; index < row.size(); ++index) {
        if (index > 0) line += ',';
        line += csvField(row[index].first);
      }
      m_out << line << '\n';
      line.clear();
      m_headerWritten = true;
    }
    for (std::size_t index = 0; index < row.size(); ++index) {
      if (index > 0) line += ',';
      line += csvField(row[index].second.text);
    }
  } else {
    line = "{";
    for (std::size_t index = 0; index < row.size(); ++index) {
      if (index > 0) line += ',';
      formula_check::appendJsonString(line, row[index].first);
      line += ':';
      const OutputValue& value = row[index].second;
      if (value.kind == OutputValue::Kind::Null) {
        line += "null";
      } else if (value.kind == OutputValue::Kind::Number) {
        // Number text is written bare, so it has to be valid JSON already, as number() and
        // fieldValue produce it.
        line += value.text;
      } else {
        formula_check::appendJsonString(line, value.text);
      }
    }
    line += '}';
  }
  m_out << line << '\n';
  if (!m_out) failedOutput();
}

// Writes every record from first to eof, leaving out each field whose name is in skipped in any
// letter case.
void RowOutput::writeAll(dataaccess::DataSet& dataSet, const std::set<std::string, std::less<>>& skipped) {
  for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
    OutputRow row;
    for (int index = 0; index < dataSet.fieldCount(); ++index) {
      const dataaccess::Field& field = dataSet.field(index);
      bool skip = false;
      // Checks each name in turn because the set's own lookup is case-sensitive.
      for (const std::string& name : skipped) skip = skip || formula::equalIgnoringCase(name, field.name());
      if (skip) continue;
      row.emplace_back(field.name(), fieldValue(field));
    }
    write(row);
  }
}

}  // namespace precificacao
