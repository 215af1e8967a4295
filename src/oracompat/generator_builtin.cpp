// Oracle's built-in functions: each mapped to SQLite's own where the two
// agree, to a runtime function (runtime_functions.cpp) or to a CASE where
// they do not (DECODE matches NULL with NULL, SUBSTR reads a start of 0 as
// 1, text results of '' are NULL). A function not listed is an error, never
// passed through under its Oracle name.
//
// Most functions are one row of the table: a call of a SQLite or runtime
// function with the same arguments. Those whose SQL is shaped by their
// arguments carry their own generation.
#include <string_view>

#include "oracompat/error.h"
#include "oracompat/generator.h"
#include "oracompat/tokenizer.h"

namespace oracompat {

using namespace ast;

namespace {

constexpr int kManyArguments = 1000;

// The type of a plain call's result.
enum class ResultType {
  Number,
  Text,
  FirstArgument,  // the first argument's
  FirstKnown,     // the first argument's that is known
};

}  // namespace

// One call being generated: its arguments already turned into SQL.
struct Generator::BuiltinCall {
  Generator& generator;
  const Expression& expression;
  std::vector<Generated> arguments;
  std::string distinct;  // "DISTINCT " or empty

  int count() const { return static_cast<int>(arguments.size()); }

  std::string list(std::size_t from = 0) const {
    std::string sql;
    for (std::size_t index = from; index < arguments.size(); ++index) {
      if (index > from) sql += ", ";
      sql += arguments[index].sql;
    }
    return sql;
  }

  ValueType firstKnownType(std::size_t from, std::size_t step) const {
    for (std::size_t index = from; index < arguments.size(); index += step) {
      if (arguments[index].type != ValueType::Unknown) return arguments[index].type;
    }
    return ValueType::Unknown;
  }
};

struct Generator::BuiltinFunction {
  std::string_view name;
  int minimumArguments;
  int maximumArguments;
  bool aggregate;  // takes DISTINCT
  // A plain call: sqlName(arguments), its result typed by result; with
  // emptyIsNull, wrapped so that '' comes out as NULL.
  std::string_view sqlName;
  ResultType result;
  bool emptyIsNull;
  // When set, the call's SQL is written by hand instead.
  Generated (*generate)(const BuiltinCall& call);
};

const Generator::BuiltinFunction* Generator::findBuiltin(std::string_view name) {
  using Call = const BuiltinCall&;
  static const BuiltinFunction kBuiltins[] = {
      {"COUNT", 1, 1, true, "count", ResultType::Number, false,
       [](Call call) -> Generated {
         if (call.expression.star) return {"count(*)", ValueType::Number};
         return {"count(" + call.distinct + call.arguments[0].sql + ")", ValueType::Number};
       }},
      {"SUM", 1, 1, true, "oracompat_sum", ResultType::Number, false, nullptr},
      {"AVG", 1, 1, true, "avg", ResultType::Number, false, nullptr},
      {"MIN", 1, 1, true, "min", ResultType::FirstArgument, false, nullptr},
      {"MAX", 1, 1, true, "max", ResultType::FirstArgument, false, nullptr},
      {"NVL", 2, 2, false, "coalesce", ResultType::FirstKnown, false, nullptr},
      // SQLite's coalesce() wants two arguments at least.
      {"COALESCE", 1, kManyArguments, false, "", ResultType::FirstKnown, false,
       [](Call call) -> Generated {
         return {"coalesce(" + call.list() + (call.count() == 1 ? ", NULL" : "") + ")", call.firstKnownType(0, 1)};
       }},
      {"NVL2", 3, 3, false, "", ResultType::FirstKnown, false,
       [](Call call) -> Generated {
         return {"CASE WHEN " + call.arguments[0].sql + " IS NOT NULL THEN " + call.arguments[1].sql + " ELSE " +
                     call.arguments[2].sql + " END",
                 call.firstKnownType(1, 1)};
       }},
      // NULL matches NULL in DECODE, hence IS.
      {"DECODE", 3, kManyArguments, false, "", ResultType::FirstKnown, false,
       [](Call call) -> Generated {
         const auto& arguments = call.arguments;
         const auto& children = call.expression.children;
         ValueType searchType = ValueType::Unknown;
         for (std::size_t index = 1; index + 1 < arguments.size() && searchType == ValueType::Unknown; index += 2) {
           searchType = arguments[index].type;
         }
         const std::string value = call.generator.comparedOperand(*children[0], arguments[0], searchType);
         std::string sql = "CASE";
         std::size_t index = 1;
         for (; index + 1 < arguments.size(); index += 2) {
           sql += " WHEN " + value + " IS " +
                  call.generator.comparedOperand(*children[index], arguments[index], arguments[0].type) + " THEN " +
                  arguments[index + 1].sql;
         }
         if (index < arguments.size()) sql += " ELSE " + arguments[index].sql;
         return {sql + " END", call.firstKnownType(2, 2)};
       }},
      {"NULLIF", 2, 2, false, "nullif", ResultType::FirstArgument, false, nullptr},
      // A date's day is the floor of its day number, also before 1899-12-30.
      {"TRUNC", 1, 2, false, "", ResultType::FirstArgument, false,
       [](Call call) -> Generated {
         if (call.count() == 1 && call.arguments[0].type == ValueType::Date) {
           return {"oracompat_trunc(" + call.arguments[0].sql + ", 'DD')", ValueType::Date};
         }
         return {"oracompat_trunc(" + call.list() + ")", call.arguments[0].type};
       }},
      {"ROUND", 1, 2, false, "oracompat_round", ResultType::FirstArgument, false, nullptr},
      {"TO_CHAR", 1, 2, false, "oracompat_to_char", ResultType::Text, false, nullptr},
      {"TO_NUMBER", 1, 1, false, "oracompat_to_number", ResultType::Number, false, nullptr},
      {"TRIM", 1, 1, false, "oracompat_trim", ResultType::Text, false, nullptr},
      {"UPPER", 1, 1, false, "oracompat_upper", ResultType::Text, false, nullptr},
      {"LOWER", 1, 1, false, "oracompat_lower", ResultType::Text, false, nullptr},
      {"LTRIM", 1, 1, false, "ltrim", ResultType::Text, true, nullptr},
      {"RTRIM", 1, 1, false, "rtrim", ResultType::Text, true, nullptr},
      // Oracle reads a start of 0 as 1 and gives NULL for an empty result.
      {"SUBSTR", 2, 3, false, "", ResultType::Text, false,
       [](Call call) -> Generated {
         const auto& arguments = call.arguments;
         std::string sql = "nullif(substr(" + arguments[0].sql + ", CASE WHEN " + arguments[1].sql +
                           " = 0 THEN 1 ELSE " + arguments[1].sql + " END";
         if (call.count() == 3) sql += ", " + arguments[2].sql;
         return {sql + "), '')", ValueType::Text};
       }},
      {"LENGTH", 1, 1, false, "length", ResultType::Number, false, nullptr},
      {"INSTR", 2, 2, false, "instr", ResultType::Number, false, nullptr},
      // A NULL replacement removes the searched text, as Oracle does.
      {"REPLACE", 2, 3, false, "", ResultType::Text, false,
       [](Call call) -> Generated {
         const auto& arguments = call.arguments;
         return {"nullif(replace(" + arguments[0].sql + ", " + arguments[1].sql + ", " +
                     (call.count() == 3 ? "coalesce(" + arguments[2].sql + ", '')" : std::string("''")) + "), '')",
                 ValueType::Text};
       }},
      {"ABS", 1, 1, false, "abs", ResultType::Number, false, nullptr},
      {"MOD", 2, 2, false, "oracompat_mod", ResultType::Number, false, nullptr},
      {"GREATEST", 2, kManyArguments, false, "max", ResultType::FirstKnown, false, nullptr},
      {"LEAST", 2, kManyArguments, false, "min", ResultType::FirstKnown, false, nullptr},
  };
  for (const BuiltinFunction& builtin : kBuiltins) {
    if (builtin.name == name) return &builtin;
  }
  return nullptr;
}

Generator::Generated Generator::builtin(const Expression& expression, const std::string& function,
                                        const Scope* scope) {
  BuiltinCall call{*this, expression, {}, expression.distinct ? "DISTINCT " : ""};
  for (const auto& argument : expression.children) call.arguments.push_back(this->expression(*argument, scope));
  if (expression.star && function != "COUNT") fail(expression.begin, "'*' is only allowed in COUNT(*)");
  const BuiltinFunction* builtin = findBuiltin(function);
  if (expression.distinct && (builtin == nullptr || !builtin->aggregate)) {
    fail(expression.begin, "DISTINCT is not allowed in " + function);
  }
  if (builtin == nullptr) {
    throw Error::numbered(904, function + ": invalid identifier (unsupported function) at " +
                         describePosition(m_source, expression.begin));
  }
  // COUNT(*) has no argument to count.
  if (!expression.star && (call.count() < builtin->minimumArguments || call.count() > builtin->maximumArguments)) {
    fail(expression.begin, 909, "invalid number of arguments to " + function);
  }
  if (builtin->generate != nullptr) return builtin->generate(call);
  std::string sql = std::string(builtin->sqlName) + "(" + call.distinct + call.list() + ")";
  if (builtin->emptyIsNull) sql = "nullif(" + sql + ", '')";
  switch (builtin->result) {
    case ResultType::Number:
      return {sql, ValueType::Number};
    case ResultType::Text:
      return {sql, ValueType::Text};
    case ResultType::FirstArgument:
      return {sql, call.arguments[0].type};
    case ResultType::FirstKnown:
      return {sql, call.firstKnownType(0, 1)};
  }
  return {sql, ValueType::Unknown};
}

}  // namespace oracompat
