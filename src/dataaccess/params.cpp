// Named parameters: their typed values and the scanner that finds them in a
// statement's text.
#include "dataaccess/params.h"

#include <algorithm>

#include "dataaccess/errors.h"
#include "dataaccess/format_settings.h"
#include "dataaccess/names.h"

namespace dataaccess {

namespace {

// Accepts letters, digits, _, $ and #, and any byte at or above 0x80, so the bytes of a non-ASCII
// letter stay inside a name. Digits count too, which is why ":1" is a name.
bool isNameCharacter(char character) {
  return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
         (character >= '0' && character <= '9') || character == '_' || character == '$' || character == '#' ||
         static_cast<unsigned char>(character) >= 0x80;
}

// Index just past the closing quote of a literal or quoted identifier that
// opens at start; a doubled quote stays inside. An unclosed one runs to the end.
std::size_t skipQuoted(std::string_view text, std::size_t start) {
  // The opening character decides the closing one, so a ' literal ends only at ' and a "
  // identifier only at ". Example: in 'it''s :x' the quotes at offsets 3 and 4 are skipped
  // together, and the scan returns past the final quote, so ":x" is never seen.
  char quote = text[start];
  std::size_t position = start + 1;
  while (position < text.size()) {
    if (text[position] == quote) {
      if (position + 1 < text.size() && text[position + 1] == quote) {
        position += 2;
        continue;
      }
      return position + 1;
    }
    ++position;
  }
  // An unclosed quote swallows the rest of the text, so no parameter after it is found.
  return text.size();
}

}  // namespace

void Param::setAsFloat(double value) {
  m_type = ParamType::Float;
  m_value = value;
}

void Param::setAsInteger(std::int32_t value) {
  m_type = ParamType::Integer;
  m_value = static_cast<std::int64_t>(value);
}

void Param::setAsString(std::string value) {
  m_type = ParamType::Text;
  m_value = std::move(value);
}

void Param::setAsDateTime(double value) {
  m_type = ParamType::DateTime;
  m_value = value;
}

void Param::setAsDecimal(Decimal value) {
  m_type = ParamType::Decimal;
  m_value = value;
}

void Param::clear() {
  // A cleared parameter that had no type becomes Text, so bindParams binds it as null instead of
  // refusing it as never given a value.
  if (m_type == ParamType::Unknown) m_type = ParamType::Text;
  m_value = Null{};
}

double Param::asFloat() const {
  // Text is parsed as a number, and null (or any other held kind) gives 0.
  if (const auto* integer = std::get_if<std::int64_t>(&m_value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&m_value)) return *real;
  if (const auto* decimal = std::get_if<Decimal>(&m_value)) return decimal->toDouble();
  if (const auto* text = std::get_if<std::string>(&m_value)) return parseFloat(*text);
  return 0;
}

std::string Param::asString() const {
  if (const auto* integer = std::get_if<std::int64_t>(&m_value)) return formatInteger(*integer);
  if (const auto* real = std::get_if<double>(&m_value)) {
    // A DateTime keeps its day number as a double, so its type, not its storage, picks date
    // formatting over number formatting.
    return m_type == ParamType::DateTime ? formatDateTime(*real) : formatFloat(*real);
  }
  if (const auto* decimal = std::get_if<Decimal>(&m_value)) return decimal->toString(formatSettings().decimalSeparator);
  if (const auto* text = std::get_if<std::string>(&m_value)) return *text;
  return {};
}

Param* Params::find(std::string_view name) {
  for (Param& param : m_params) {
    if (equalsIgnoringCase(param.name(), name)) return &param;
  }
  return nullptr;
}

// The const overload reuses the single search loop of the non-const one.
const Param* Params::find(std::string_view name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::paramByName(std::string_view name) {
  Param* found = find(name);
  if (found == nullptr) throw DataSetError("Parameter '" + std::string(name) + "' not found");
  return *found;
}

void Params::reset(const std::vector<std::string>& names) {
  std::vector<Param> rebuilt;
  rebuilt.reserve(names.size());
  for (const std::string& name : names) {
    // The old list is searched case-insensitively, and the scanned names are already unique, so
    // each old value is moved out at most once. Parameters whose names left the text are dropped.
    Param* existing = find(name);
    rebuilt.push_back(existing != nullptr ? std::move(*existing) : Param(name));
  }
  m_params = std::move(rebuilt);
}

std::vector<std::string> scanParameterNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t position = 0;
  while (position < text.size()) {
    char character = text[position];
    if (character == '\'' || character == '"') {
      position = skipQuoted(text, position);
    } else if (character == '-' && position + 1 < text.size() && text[position + 1] == '-') {
      // A "--" comment ends at the next newline. Without one, the rest of the text is comment.
      std::size_t end = text.find('\n', position);
      position = end == std::string_view::npos ? text.size() : end + 1;
    } else if (character == '/' && position + 1 < text.size() && text[position + 1] == '*') {
      std::size_t end = text.find("*/", position + 2);
      position = end == std::string_view::npos ? text.size() : end + 2;
    } else if (character == ':' && position + 1 < text.size() && isNameCharacter(text[position + 1]) &&
               (position == 0 || text[position - 1] != ':')) {
      // A colon starts a name only when a name character follows and no colon comes before it. So
      // ":=" is skipped because '=' is not a name character, and in "a::b" the second colon is
      // skipped.
      std::size_t end = position + 1;
      while (end < text.size() && isNameCharacter(text[end])) ++end;
      // Upper-casing makes ":codigo" and ":CODIGO" the same parameter.
      std::string name = upperCase(text.substr(position + 1, end - position - 1));
      // A repeated name is kept once, at its first position, which gives the appearance order that
      // Params::reset rebuilds in.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
      position = end;
    } else {
      position += 1;
    }
  }
  return names;
}

}  // namespace dataaccess
