// The type map from declared column types to field types.
#include "dataaccess/type_map.h"

#include <charconv>
#include <vector>

#include "dataaccess/names.h"

namespace dataaccess {

namespace {

// The greatest precision and scale of the ordinary exact decimal: NUMBER(14,4)
// times 10,000 still fits the Decimal's 64-bit integer.
constexpr int kOrdinaryPrecision = 14;

struct DeclaredType {
  std::string base;
  std::vector<int> arguments;  // -1 for "*"
  bool argumentsValid = true;
};

// Upper-cases the declaration, takes the trimmed text before "(" as the base, then the
// comma-separated arguments up to ")". "number(14, 4)" gives NUMBER and {14, 4}; "TIMESTAMP WITH
// TIME ZONE" has no parentheses and is all base.
DeclaredType split(std::string_view declared) {
  DeclaredType result;
  std::string upper = upperCase(declared);
  std::size_t open = upper.find('(');
  std::string base = upper.substr(0, open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(0, 1);
  result.base = base;
  if (open == std::string::npos) return result;
  std::size_t close = upper.find(')', open);
  std::string inside = upper.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  std::size_t start = 0;
  // An empty argument, as in "NUMBER()" or "NUMBER(,2)", or one that from_chars cannot read, marks
  // the whole declaration invalid; without ")" the rest of the text is taken.
  while (start <= inside.size()) {
    std::size_t comma = inside.find(',', start);
    std::string argument = inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::size_t first = argument.find_first_not_of(' ');
    int value = -1;
    if (first == std::string::npos) {
      result.argumentsValid = false;
    } else if (argument[first] != '*') {
      // "40 CHAR" and "40 BYTE" give 40.
      auto parsed = std::from_chars(argument.data() + first, argument.data() + argument.size(), value);
      if (parsed.ec != std::errc()) result.argumentsValid = false;
    }
    result.arguments.push_back(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return result;
}

// Exact, case-sensitive comparison; the base is already upper case.
bool isOneOf(const std::string& base, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (base == name) return true;
  }
  return false;
}

// Only the type is set; other members keep FieldDef's defaults.
FieldDef ofType(FieldType type) {
  FieldDef definition;
  definition.type = type;
  return definition;
}

// Without precision, or with "*", precision is -1 and the result is Float; a precision alone means
// scale 0. NUMBER(2) gives Int8, NUMBER(6) Int32, NUMBER(10) a Decimal of scale 0, NUMBER(14,4) a
// Decimal, and NUMBER(20) or NUMBER(10,6) Float.
std::optional<FieldDef> exactNumber(const DeclaredType& declared) {
  int precision = declared.arguments.empty() ? -1 : declared.arguments[0];
  int scale = declared.arguments.size() > 1 ? declared.arguments[1] : (precision > 0 ? 0 : -1);
  bool ordinary = precision > 0 && precision <= kOrdinaryPrecision && scale >= 0 && scale <= 4;
  if (!ordinary) return ofType(FieldType::Float);
  if (scale == 0 && precision <= 2) return ofType(FieldType::Int8);
  if (scale == 0 && precision <= 4) return ofType(FieldType::Int16);
  if (scale == 0 && precision <= 8) return ofType(FieldType::Int32);
  FieldDef definition = ofType(FieldType::Decimal);
  definition.precision = precision;
  definition.scale = scale;
  return definition;
}

}  // namespace

// A bad argument list gives nothing even for a known base. DATE, DATETIME and any base starting
// with TIMESTAMP are date-times; texts take their first argument as size, 0 when it is absent or
// "*".
std::optional<FieldDef> fieldDefForDeclaredType(std::string_view declaredType) {
  DeclaredType declared = split(declaredType);
  if (declared.base.empty() || !declared.argumentsValid) return std::nullopt;
  const std::string& base = declared.base;
  if (isOneOf(base, {"NUMBER", "NUMERIC", "DECIMAL", "DEC"})) return exactNumber(declared);
  if (isOneOf(base, {"INTEGER", "INT", "SMALLINT", "BIGINT", "TINYINT", "MEDIUMINT"})) {
    return ofType(FieldType::Int64);
  }
  if (isOneOf(base, {"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION", "BINARY_DOUBLE", "BINARY_FLOAT"})) {
    return ofType(FieldType::Float);
  }
  if (base == "DATE" || base == "DATETIME" || base.rfind("TIMESTAMP", 0) == 0) return ofType(FieldType::DateTime);
  if (isOneOf(base, {"VARCHAR2", "VARCHAR", "NVARCHAR2", "NVARCHAR", "CHAR", "NCHAR", "CHARACTER", "TEXT", "CLOB",
                     "NCLOB", "LONG"})) {
    FieldDef definition = ofType(FieldType::Text);
    definition.size = declared.arguments.empty() || declared.arguments[0] < 0 ? 0 : declared.arguments[0];
    return definition;
  }
  return std::nullopt;
}

}  // namespace dataaccess
