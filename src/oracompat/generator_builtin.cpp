// Oracle's built-in functions: each mapped to SQLite's own where the two
// agree, to a runtime function (runtime_functions.cpp) or to a CASE where
// they do not (DECODE matches NULL with NULL, SUBSTR reads a start of 0 as
// 1, text results of '' are NULL). A function not listed is an error, never
// passed through under its Oracle name.
#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

Generator::Generated Generator::builtin(const Expression& expression, const std::string& function,
                                        const Scope* scope) {
  std::vector<Generated> arguments;
  for (const auto& argument : expression.children) arguments.push_back(this->expression(*argument, scope));
  const int count = static_cast<int>(arguments.size());
  auto requireCount = [&](int minimum, int maximum) {
    if (count < minimum || count > maximum) {
      fail(expression.begin, 909, "invalid number of arguments to " + function);
    }
  };
  auto list = [&](std::size_t from = 0) {
    std::string sql;
    for (std::size_t index = from; index < arguments.size(); ++index) {
      if (index > from) sql += ", ";
      sql += arguments[index].sql;
    }
    return sql;
  };
  auto firstKnownType = [&](std::size_t from, std::size_t step) {
    for (std::size_t index = from; index < arguments.size(); index += step) {
      if (arguments[index].type != ValueType::Unknown) return arguments[index].type;
    }
    return ValueType::Unknown;
  };
  if (expression.star && function != "COUNT") fail(expression.begin, "'*' is only allowed in COUNT(*)");
  if (expression.distinct && function != "COUNT" && function != "SUM" && function != "AVG" && function != "MIN" &&
      function != "MAX") {
    fail(expression.begin, "DISTINCT is not allowed in " + function);
  }
  const std::string distinct = expression.distinct ? "DISTINCT " : "";
  if (function == "COUNT") {
    if (expression.star) return {"count(*)", ValueType::Number};
    requireCount(1, 1);
    return {"count(" + distinct + arguments[0].sql + ")", ValueType::Number};
  }
  if (function == "SUM" || function == "AVG") {
    requireCount(1, 1);
    return {(function == "SUM" ? "oracompat_sum(" : "avg(") + distinct + arguments[0].sql + ")", ValueType::Number};
  }
  if (function == "MIN" || function == "MAX") {
    requireCount(1, 1);
    return {(function == "MIN" ? "min(" : "max(") + distinct + arguments[0].sql + ")", arguments[0].type};
  }
  if (function == "NVL") {
    requireCount(2, 2);
    return {"coalesce(" + list() + ")", firstKnownType(0, 1)};
  }
  if (function == "COALESCE") {
    requireCount(1, 1000);
    return {"coalesce(" + list() + (count == 1 ? ", NULL" : "") + ")", firstKnownType(0, 1)};
  }
  if (function == "NVL2") {
    requireCount(3, 3);
    return {"CASE WHEN " + arguments[0].sql + " IS NOT NULL THEN " + arguments[1].sql + " ELSE " +
                arguments[2].sql + " END",
            firstKnownType(1, 1)};
  }
  if (function == "DECODE") {
    // NULL matches NULL in DECODE, hence IS.
    requireCount(3, 1000);
    ValueType searchType = ValueType::Unknown;
    for (std::size_t index = 1; index + 1 < arguments.size() && searchType == ValueType::Unknown; index += 2) {
      searchType = arguments[index].type;
    }
    const std::string value = comparedOperand(*expression.children[0], arguments[0], searchType);
    std::string sql = "CASE";
    std::size_t index = 1;
    for (; index + 1 < arguments.size(); index += 2) {
      sql += " WHEN " + value + " IS " +
             comparedOperand(*expression.children[index], arguments[index], arguments[0].type) + " THEN " +
             arguments[index + 1].sql;
    }
    if (index < arguments.size()) sql += " ELSE " + arguments[index].sql;
    return {sql + " END", firstKnownType(2, 2)};
  }
  if (function == "NULLIF") {
    requireCount(2, 2);
    return {"nullif(" + list() + ")", arguments[0].type};
  }
  if (function == "TRUNC" || function == "ROUND") {
    requireCount(1, 2);
    // A date's day is the floor of its day number, also before 1899-12-30.
    if (function == "TRUNC" && arguments.size() == 1 && arguments[0].type == ValueType::Date) {
      return {"oracompat_trunc(" + arguments[0].sql + ", 'DD')", ValueType::Date};
    }
    return {(function == "TRUNC" ? "oracompat_trunc(" : "oracompat_round(") + list() + ")", arguments[0].type};
  }
  if (function == "TO_CHAR") {
    requireCount(1, 2);
    return {"oracompat_to_char(" + list() + ")", ValueType::Text};
  }
  if (function == "TO_NUMBER") {
    requireCount(1, 1);
    return {"oracompat_to_number(" + list() + ")", ValueType::Number};
  }
  if (function == "TRIM" || function == "UPPER" || function == "LOWER") {
    requireCount(1, 1);
    const char* runtime = function == "TRIM" ? "oracompat_trim(" : function == "UPPER" ? "oracompat_upper("
                                                                                       : "oracompat_lower(";
    return {runtime + list() + ")", ValueType::Text};
  }
  if (function == "LTRIM" || function == "RTRIM") {
    requireCount(1, 1);
    return {"nullif(" + std::string(function == "LTRIM" ? "ltrim(" : "rtrim(") + list() + "), '')", ValueType::Text};
  }
  if (function == "SUBSTR") {
    requireCount(2, 3);
    // Oracle reads a start of 0 as 1 and gives NULL for an empty result.
    std::string sql = "nullif(substr(" + arguments[0].sql + ", CASE WHEN " + arguments[1].sql + " = 0 THEN 1 ELSE " +
                      arguments[1].sql + " END";
    if (count == 3) sql += ", " + arguments[2].sql;
    return {sql + "), '')", ValueType::Text};
  }
  if (function == "LENGTH") {
    requireCount(1, 1);
    return {"length(" + list() + ")", ValueType::Number};
  }
  if (function == "INSTR") {
    requireCount(2, 2);
    return {"instr(" + list() + ")", ValueType::Number};
  }
  if (function == "REPLACE") {
    requireCount(2, 3);
    return {"nullif(replace(" + arguments[0].sql + ", " + arguments[1].sql + ", " +
                (count == 3 ? "coalesce(" + arguments[2].sql + ", '')" : std::string("''")) + "), '')",
            ValueType::Text};
  }
  if (function == "ABS") {
    requireCount(1, 1);
    return {"abs(" + list() + ")", ValueType::Number};
  }
  if (function == "MOD") {
    requireCount(2, 2);
    return {"oracompat_mod(" + list() + ")", ValueType::Number};
  }
  if (function == "GREATEST" || function == "LEAST") {
    requireCount(2, 1000);
    return {(function == "GREATEST" ? "max(" : "min(") + list() + ")", firstKnownType(0, 1)};
  }
  throw Error::numbered(904, function + ": invalid identifier (unsupported function) at " +
                       describePosition(m_source, expression.begin));
}

}  // namespace oracompat
