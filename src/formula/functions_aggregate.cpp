// SUM, PRODUCT, MAX, MIN, AVERAGE, AND and OR: functions over any number of
// arguments and ranges. A value given directly counts after conversion (a
// number typed as text, a logical); inside a reference only numbers count
// (logicals too for AND and OR) and texts and empty cells are skipped. An
// error anywhere is the result.
#include <cmath>

#include "formula/conversions.h"
#include "base/decimal15.h"
#include "formula/functions.h"

namespace formula {

namespace {

// Folds every counted number into all of the running results at once, and result picks the one the
// function id asks for. callAggregateFunction feeds it. From a reference, only numbers go in, plus
// logicals as 1 or 0 for AND and OR, and the first error cell makes the callback return false and
// becomes the result. Direct arguments go through toLogical or toNumber, and a failed conversion
// returns its error at once. The first value seeds maximum and minimum, so MAX of -3 and -1 is -1,
// not 0. When nothing was counted, SUM, PRODUCT, MAX and MIN give 0, AVERAGE #DIV/0! and AND and
// OR #VALUE!.
struct Accumulator {
  FunctionId id;
  double total = 0.0;
  double product = 1.0;
  double maximum = 0.0;
  double minimum = 0.0;
  std::size_t count = 0;
  bool allTrue = true;
  bool anyTrue = false;

  void add(double value) {
    if (count == 0) {
      maximum = value;
      minimum = value;
    } else {
      maximum = std::fmax(maximum, value);
      minimum = std::fmin(minimum, value);
    }
    total += value;
    product *= value;
    allTrue = allTrue && value != 0.0;
    anyTrue = anyTrue || value != 0.0;
    ++count;
  }

  StackValue result() const {
    switch (id) {
      case FunctionId::Sum:
        return numberResult(total);
      case FunctionId::Product:
        return numberResult(count == 0 ? 0.0 : product);
      case FunctionId::Max:
        return numberResult(maximum);
      case FunctionId::Min:
        return numberResult(minimum);
      case FunctionId::Average:
        if (count == 0) return StackValue::ofError(ErrorCode::DivisionByZero);
        return numberResult(total / static_cast<double>(count));
      case FunctionId::And:
        if (count == 0) return StackValue::ofError(ErrorCode::Value);
        return StackValue::ofLogical(allTrue);
      case FunctionId::Or:
        if (count == 0) return StackValue::ofError(ErrorCode::Value);
        return StackValue::ofLogical(anyTrue);
      default:
        return StackValue::ofError(ErrorCode::Value);
    }
  }
};

bool isLogicalFunction(FunctionId id) { return id == FunctionId::And || id == FunctionId::Or; }

}  // namespace

StackValue callAggregateFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                                 const EvaluationContext& context) {
  Accumulator accumulator{id};
  const bool logicalFunction = isLogicalFunction(id);
  for (std::uint8_t index = 0; index < count; ++index) {
    const StackValue& argument = arguments[index];
    if (argument.kind == StackKind::Reference) {
      bool failed = false;
      ErrorCode failure = ErrorCode::Value;
      forEachCell(context, *argument.reference, [&](const Cell& cell) {
        switch (cell.kind) {
          case ValueKind::Number:
            accumulator.add(cell.number);
            break;
          case ValueKind::Logical:
            if (logicalFunction) accumulator.add(cell.logical ? 1.0 : 0.0);
            break;
          case ValueKind::Error:
            failed = true;
            failure = cell.error;
            return false;
          default:
            break;
        }
        return true;
      });
      if (failed) return StackValue::ofError(failure);
      continue;
    }
    if (logicalFunction) {
      const LogicalOrError logical = toLogical(argument);
      if (!logical.ok) return StackValue::ofError(logical.error);
      accumulator.add(logical.logical ? 1.0 : 0.0);
      continue;
    }
    const NumberOrError number = toNumber(argument, context);
    if (!number.ok) return StackValue::ofError(number.error);
    accumulator.add(number.number);
  }
  return accumulator.result();
}

}  // namespace formula
