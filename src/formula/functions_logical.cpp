// NOT, TRUE, FALSE, CHOOSE, ISERROR and ISNUMBER.
#include <cmath>

#include "formula/conversions.h"
#include "formula/functions.h"

namespace formula {

// Computes each function from its first argument, except TRUE and FALSE, which read none. NOT
// converts through toLogical and passes a conversion error on. CHOOSE truncates its index and
// returns that argument as it is: an index of 2.9 picks the second choice, and an index below 1 or
// past the last choice gives #VALUE!. ISERROR and ISNUMBER look at the argument's kind without
// converting it.
StackValue callLogicalFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                               const EvaluationContext& context) {
  switch (id) {
    case FunctionId::Not: {
      const LogicalOrError operand = toLogical(arguments[0]);
      if (!operand.ok) return StackValue::ofError(operand.error);
      return StackValue::ofLogical(!operand.logical);
    }
    case FunctionId::True:
      return StackValue::ofLogical(true);
    case FunctionId::False:
      return StackValue::ofLogical(false);
    case FunctionId::Choose: {
      const NumberOrError index = toNumber(arguments[0], context);
      if (!index.ok) return StackValue::ofError(index.error);
      const double chosen = std::trunc(index.number);
      if (chosen < 1.0 || chosen > count - 1) return StackValue::ofError(ErrorCode::Value);
      return arguments[static_cast<int>(chosen)];
    }
    case FunctionId::IsError:
      return StackValue::ofLogical(arguments[0].isError());
    case FunctionId::IsNumber:
      return StackValue::ofLogical(arguments[0].kind == StackKind::Number);
    default:
      break;
  }
  return StackValue::ofError(ErrorCode::Value);
}

}  // namespace formula
