// Dispatch of function calls to their families.
#include "formula/functions.h"

namespace formula {

// Routes each function id to the family that computes it, passing the arguments on untouched. AND
// and OR go to the aggregate family together with SUM and the others that walk references, while
// NOT, CHOOSE and the IS functions go to the logical family. IF and IFERROR fall out of the switch
// and give #VALUE!.
StackValue callFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                        const EvaluationContext& context) {
  switch (id) {
    case FunctionId::And:
    case FunctionId::Or:
      return callAggregateFunction(id, arguments, count, context);
    case FunctionId::Not:
    case FunctionId::True:
    case FunctionId::False:
    case FunctionId::Choose:
    case FunctionId::IsError:
    case FunctionId::IsNumber:
      return callLogicalFunction(id, arguments, count, context);
    case FunctionId::Round:
    case FunctionId::RoundUp:
    case FunctionId::RoundDown:
    case FunctionId::Trunc:
    case FunctionId::Int:
    case FunctionId::Ceiling:
    case FunctionId::Floor:
    case FunctionId::MRound:
      return callRoundingFunction(id, arguments, count, context);
    case FunctionId::Abs:
    case FunctionId::Sign:
    case FunctionId::Mod:
    case FunctionId::Power:
    case FunctionId::Sqrt:
      return callMathFunction(id, arguments, count, context);
    case FunctionId::Max:
    case FunctionId::Min:
    case FunctionId::Sum:
    case FunctionId::Product:
    case FunctionId::Average:
      return callAggregateFunction(id, arguments, count, context);
    case FunctionId::Value:
    case FunctionId::Len:
    case FunctionId::Concatenate:
      return callTextFunction(id, arguments, count, context);
    case FunctionId::If:
    case FunctionId::IfError:
      break;
  }
  return StackValue::ofError(ErrorCode::Value);
}

}  // namespace formula
