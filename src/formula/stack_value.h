// A value on the evaluation stack: a scalar, an argument left empty, or a
// reference to cells (only as an argument of the functions that read ranges).
// Texts are views into the formula, a cell or the evaluation's text arena.
#pragma once

#include <string_view>

#include "formula/compiled_formula.h"
#include "formula/value.h"

namespace formula {

enum class StackKind : std::uint8_t { Empty, Number, Text, Logical, Error, Missing, Reference };

struct StackValue {
  StackKind kind = StackKind::Empty;
  bool logical = false;
  ErrorCode error = ErrorCode::Value;
  double number = 0.0;
  std::string_view text;
  const RangeReference* reference = nullptr;

  static StackValue ofNumber(double value) {
    StackValue result;
    result.kind = StackKind::Number;
    result.number = value;
    return result;
  }
  static StackValue ofText(std::string_view value) {
    StackValue result;
    result.kind = StackKind::Text;
    result.text = value;
    return result;
  }
  static StackValue ofLogical(bool value) {
    StackValue result;
    result.kind = StackKind::Logical;
    result.logical = value;
    return result;
  }
  static StackValue ofError(ErrorCode code) {
    StackValue result;
    result.kind = StackKind::Error;
    result.error = code;
    return result;
  }
  static StackValue ofMissing() {
    StackValue result;
    result.kind = StackKind::Missing;
    return result;
  }
  static StackValue ofReference(const RangeReference& range) {
    StackValue result;
    result.kind = StackKind::Reference;
    result.reference = &range;
    return result;
  }

  bool isError() const { return kind == StackKind::Error; }

  // Writers in place. The evaluator fills its stack slots field by field:
  // copying a whole value right after building it field by field stalls the
  // processor (a wide load cannot take its bytes from several narrow stores).
  void setNumber(double value) {
    kind = StackKind::Number;
    number = value;
  }
  void setLogical(bool value) {
    kind = StackKind::Logical;
    logical = value;
  }
  void setError(ErrorCode code) {
    kind = StackKind::Error;
    error = code;
  }
};

}  // namespace formula
