// The little JSON the formula checker speaks: reading one object per input
// line and writing one object per result line.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formula/value.h"

namespace formula_check {

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  std::string string;
  std::vector<JsonValue> array;
  std::vector<std::pair<std::string, JsonValue>> object;  // in input order

  // Out of line: the members hold JsonValue itself, which is complete only
  // after this definition (Clang instantiates inline ones too early).
  JsonValue();
  JsonValue(const JsonValue&);
  JsonValue(JsonValue&&) noexcept;
  JsonValue& operator=(const JsonValue&);
  JsonValue& operator=(JsonValue&&) noexcept;
  ~JsonValue();

  const JsonValue* member(std::string_view name) const;
};

// Parses one JSON text; throws std::runtime_error with the offset of the fault
// (also for a \u escape of an unpaired surrogate, which no text can hold),
// the message in the language given.
JsonValue parseJson(std::string_view text, formula::Language language = formula::Language::English);

// Appends the text as a JSON string, quotes included. Bytes that are not
// well-formed UTF-8 each become U+FFFD, so the output is always valid JSON.
void appendJsonString(std::string& out, std::string_view text);
// Appends the number in the shortest form that reads back as the same double.
void appendJsonNumber(std::string& out, double value);

}  // namespace formula_check
