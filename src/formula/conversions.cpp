// Conversions between kinds of values, and comparisons.
#include "formula/conversions.h"

#include <cmath>

#include "base/decimal15.h"
#include "formula/error_values.h"
#include "formula/text_folding.h"

namespace formula {

// The first member flags success. Text must parse in the context's number format, an error value
// keeps its own code, and unparsable text or a reference gives #VALUE!. The error member matters
// only on failure.
NumberOrError toNumber(const StackValue& value, const EvaluationContext& context) {
  switch (value.kind) {
    case StackKind::Number:
      return {true, value.number, ErrorCode::Value};
    case StackKind::Logical:
      return {true, value.logical ? 1.0 : 0.0, ErrorCode::Value};
    case StackKind::Empty:
    case StackKind::Missing:
      return {true, 0.0, ErrorCode::Value};
    case StackKind::Text: {
      const auto number = parseNumberText(value.text, context.format);
      if (number) return {true, *number, ErrorCode::Value};
      return {false, 0.0, ErrorCode::Value};
    }
    case StackKind::Error:
      return {false, 0.0, value.error};
    case StackKind::Reference:
      break;
  }
  return {false, 0.0, ErrorCode::Value};
}

// Formats a number into the shared scratch string, then copies it into the arena so the text
// outlives the scratch's next use. Errors pass through unchanged; references give #VALUE!.
StackValue toText(const StackValue& value, const EvaluationContext& context) {
  switch (value.kind) {
    case StackKind::Text:
      return value;
    case StackKind::Empty:
    case StackKind::Missing:
      return StackValue::ofText({});
    case StackKind::Logical:
      return StackValue::ofText(logicalText(value.logical, context.language));
    case StackKind::Number: {
      std::string& scratch = *context.scratch;
      // Cleared first because the scratch string is shared across calls.
      scratch.clear();
      appendGeneralNumber(scratch, value.number, context.format);
      return StackValue::ofText(context.arena->copy(scratch));
    }
    case StackKind::Error:
      return value;
    case StackKind::Reference:
      break;
  }
  return StackValue::ofError(ErrorCode::Value);
}

// A nonzero number is TRUE, blanks are FALSE, and text must be a logical word. Other text gives
// #VALUE!, and an error keeps its code.
LogicalOrError toLogical(const StackValue& value) {
  switch (value.kind) {
    case StackKind::Logical:
      return {true, value.logical, ErrorCode::Value};
    case StackKind::Number:
      return {true, value.number != 0.0, ErrorCode::Value};
    case StackKind::Empty:
    case StackKind::Missing:
      return {true, false, ErrorCode::Value};
    case StackKind::Text: {
      const auto word = logicalWord(value.text);
      if (word) return {true, *word, ErrorCode::Value};
      return {false, false, ErrorCode::Value};
    }
    case StackKind::Error:
      return {false, false, value.error};
    case StackKind::Reference:
      break;
  }
  return {false, false, ErrorCode::Value};
}

namespace {

// Comparison classes: numbers sort before texts, texts before logicals.
int kindRank(StackKind kind) {
  switch (kind) {
    case StackKind::Text:
      return 1;
    case StackKind::Logical:
      return 2;
    default:
      return 0;
  }
}

bool isBlank(StackKind kind) { return kind == StackKind::Empty || kind == StackKind::Missing; }

// An empty operand takes the kind of the other one: 0, "" or FALSE.
StackValue blankLike(StackKind other) {
  switch (other) {
    case StackKind::Text:
      return StackValue::ofText({});
    case StackKind::Logical:
      return StackValue::ofLogical(false);
    default:
      return StackValue::ofNumber(0.0);
  }
}

// Different classes order by rank alone: any number before any text before any logical. Text
// ignores case and numbers compare through compare15.
int orderOf(const StackValue& left, const StackValue& right) {
  const int leftRank = kindRank(left.kind);
  const int rightRank = kindRank(right.kind);
  if (leftRank != rightRank) return leftRank < rightRank ? -1 : 1;
  switch (left.kind) {
    case StackKind::Text:
      return compareIgnoringCase(left.text, right.text);
    case StackKind::Logical:
      // FALSE orders before TRUE.
      return static_cast<int>(left.logical) - static_cast<int>(right.logical);
    default:
      return base::compare15(left.number, right.number);
  }
}

}  // namespace

// Errors propagate, the left one first. A blank facing text counts as "", facing a logical as
// FALSE, otherwise as 0; two blanks are equal. For example, empty = "" is TRUE and empty < 1 is
// TRUE.
StackValue compareValues(const StackValue& left, const StackValue& right, OpCode comparison) {
  if (left.isError()) return left;
  if (right.isError()) return right;
  int order = 0;
  if (isBlank(left.kind) && isBlank(right.kind)) {
    order = 0;
  } else if (isBlank(left.kind)) {
    order = orderOf(blankLike(right.kind), right);
  } else if (isBlank(right.kind)) {
    order = orderOf(left, blankLike(left.kind));
  } else {
    order = orderOf(left, right);
  }
  switch (comparison) {
    case OpCode::Equal:
      return StackValue::ofLogical(order == 0);
    case OpCode::NotEqual:
      return StackValue::ofLogical(order != 0);
    case OpCode::Less:
      return StackValue::ofLogical(order < 0);
    case OpCode::LessEqual:
      return StackValue::ofLogical(order <= 0);
    case OpCode::Greater:
      return StackValue::ofLogical(order > 0);
    case OpCode::GreaterEqual:
      return StackValue::ofLogical(order >= 0);
    // An opcode that is not a comparison yields #VALUE!.
    default:
      return StackValue::ofError(ErrorCode::Value);
  }
}

StackValue numberResult(double value) {
  // Infinities and NaN become #NUM!. -0.0 compares equal to 0.0 and is returned as plain 0.0.
  if (!std::isfinite(value)) return StackValue::ofError(ErrorCode::Number);
  return StackValue::ofNumber(value == 0.0 ? 0.0 : value);
}

}  // namespace formula
