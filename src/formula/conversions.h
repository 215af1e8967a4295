// How a spreadsheet turns one kind of value into another where an operator
// or a function needs it: texts that read as numbers in arithmetic ("1"+"2"
// is 3, "abc"+1 is #VALUE!), logicals as 1 and 0, an empty cell as 0 or "",
// numbers into text in the general format, and the ordering of comparisons.
#pragma once

#include "formula/compiled_formula.h"
#include "formula/evaluation_context.h"
#include "formula/stack_value.h"

namespace formula {

struct NumberOrError {
  bool ok = true;
  double number = 0.0;
  ErrorCode error = ErrorCode::Value;
};

struct LogicalOrError {
  bool ok = true;
  bool logical = false;
  ErrorCode error = ErrorCode::Value;
};

// A scalar as a number; texts are read in the user's number format.
NumberOrError toNumber(const StackValue& value, const EvaluationContext& context);
// A scalar as text (a Text value), or its error.
StackValue toText(const StackValue& value, const EvaluationContext& context);
// A scalar as a logical: numbers are true when not 0, the texts TRUE and FALSE
// (either language) are read, other texts are #VALUE!.
LogicalOrError toLogical(const StackValue& value);

// =, <>, <, <=, >, >= on two scalars; errors propagate, the left one first.
StackValue compareValues(const StackValue& left, const StackValue& right, OpCode comparison);

// A finite number as a value; #NUM! for an infinity or NaN, and 0 for -0.
StackValue numberResult(double value);

}  // namespace formula
