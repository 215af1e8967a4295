// Named parameters of a statement.
//
// The names come from the statement text: ":NAME" (letters, digits, _, $, #;
// ":1" is a name too), compared without letter case. A name used several times
// is one parameter with one value. Nothing inside string literals ('it''s :x'),
// quoted identifiers ("A:B"), comments (-- :x, /* :x */) or the PL/SQL
// assignment ":=" is a parameter.
//
//   query.paramByName("codigo_empresa").setAsFloat(1);
//   query.paramByName("DATAINI").setAsDateTime(dataaccess::encodeDate(2024, 3, 1));
//   query.paramByName("numero_tabela").setAsString("12");
//   query.paramByName("base").setAsInteger(1);
//   query.paramByName("x").clear();                  // null of the type it has
//
// A parameter that was never given a value makes open/execute fail with
// DataSetError, so a forgotten one never runs as null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/decimal.h"
#include "dataaccess/value.h"

namespace dataaccess {

enum class ParamType { Unknown, Float, Integer, Text, DateTime, Decimal };

class Param {
 public:
  explicit Param(std::string name) : m_name(std::move(name)) {}

  const std::string& name() const { return m_name; }
  ParamType type() const { return m_type; }
  bool isNull() const { return dataaccess::isNull(m_value); }
  const Value& value() const { return m_value; }

  void setAsFloat(double value);
  void setAsInteger(std::int32_t value);
  void setAsString(std::string value);
  void setAsDateTime(double value);
  void setAsDecimal(Decimal value);
  // Null, keeping the type (Text when it had none).
  void clear();

  double asFloat() const;
  std::string asString() const;

 private:
  std::string m_name;
  ParamType m_type = ParamType::Unknown;
  Value m_value;
};

class Params {
 public:
  int size() const { return static_cast<int>(m_params.size()); }
  Param& operator[](int index) { return m_params.at(static_cast<std::size_t>(index)); }
  const Param& operator[](int index) const { return m_params.at(static_cast<std::size_t>(index)); }
  // Letter case ignored. paramByName throws DataSetError ("Parameter 'X' not found").
  Param* find(std::string_view name);
  const Param* find(std::string_view name) const;
  Param& paramByName(std::string_view name);

  // Rebuilds the list for these names (upper case, first appearance order),
  // keeping the values of parameters that keep their name.
  void reset(const std::vector<std::string>& names);

 private:
  std::vector<Param> m_params;
};

// The parameter names of a statement, upper case, in order of first appearance.
std::vector<std::string> scanParameterNames(std::string_view statementText);

}  // namespace dataaccess
