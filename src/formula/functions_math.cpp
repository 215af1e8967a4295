// ABS, SIGN, MOD, POWER and SQRT.
#include <cmath>

#include "formula/arithmetic.h"
#include "formula/conversions.h"
#include "base/decimal15.h"
#include "formula/functions.h"

namespace formula {

namespace {

// MOD takes the sign of the divisor: x - divisor × INT(x / divisor), with
// INT on the 15-digit quotient so that MOD(0.3;0.1) is 0, not 0.1.
StackValue modulo(double dividend, double divisor) {
  // A zero divisor gives DivisionByZero before any division, so the quotient is never taken with
  // it.
  if (divisor == 0.0) return StackValue::ofError(ErrorCode::DivisionByZero);
  const double quotient = dividend / divisor;
  // A quotient that overflows, such as 1e308 divided by 1e-10, gives the Number error instead of
  // an infinite or NaN result.
  if (!std::isfinite(quotient)) return StackValue::ofError(ErrorCode::Number);
  // Worked case MOD(-7;3): the quotient is -2.333..., floorShown gives -3, and -7 + 3 × 3 = 2,
  // which has the divisor's sign.
  return numberResult(base::addShown(dividend, -divisor * base::floorShown(quotient)));
}

}  // namespace

StackValue callMathFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                            const EvaluationContext& context) {
  const NumberOrError value = toNumber(arguments[0], context);
  if (!value.ok) return StackValue::ofError(value.error);
  // With one argument the second operand stays 0.0 and marked ok, so every branch can read
  // second.number.
  NumberOrError second{true, 0.0, ErrorCode::Value};
  if (count > 1) {
    second = toNumber(arguments[1], context);
    if (!second.ok) return StackValue::ofError(second.error);
  }
  switch (id) {
    case FunctionId::Abs:
      return numberResult(std::fabs(value.number));
    case FunctionId::Sign:
      return StackValue::ofNumber(value.number > 0 ? 1.0 : value.number < 0 ? -1.0 : 0.0);
    case FunctionId::Mod:
      return modulo(value.number, second.number);
    case FunctionId::Power:
      return powerOf(value.number, second.number);
    case FunctionId::Sqrt:
      // A negative input gives the Number error rather than NaN.
      if (value.number < 0) return StackValue::ofError(ErrorCode::Number);
      return numberResult(std::sqrt(value.number));
    default:
      break;
  }
  // Ids not handled here fall through to the Value error.
  return StackValue::ofError(ErrorCode::Value);
}

}  // namespace formula
