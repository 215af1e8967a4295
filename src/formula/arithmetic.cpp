// Arithmetic on numbers with spreadsheet errors.
#include "formula/arithmetic.h"

#include <cmath>

#include "formula/conversions.h"
#include "base/decimal15.h"

namespace formula {

// Subtraction adds the negated right operand, so + and - share addShown's cancellation.
StackValue addNumbers(double left, double right) { return numberResult(base::addShown(left, right)); }

StackValue subtractNumbers(double left, double right) { return numberResult(base::addShown(left, -right)); }

// An overflow to infinity becomes #NUM! through numberResult.
StackValue multiplyNumbers(double left, double right) { return numberResult(left * right); }

StackValue divideNumbers(double dividend, double divisor) {
  if (divisor == 0.0) return StackValue::ofError(ErrorCode::DivisionByZero);
  return numberResult(dividend / divisor);
}

StackValue powerOf(double base, double exponent) {
  // A zero base is settled before std::pow, which would give 1 for 0^0 and infinity for a negative
  // exponent.
  if (base == 0.0) {
    if (exponent == 0.0) return StackValue::ofError(ErrorCode::Number);
    if (exponent < 0.0) return StackValue::ofError(ErrorCode::DivisionByZero);
    return StackValue::ofNumber(0.0);
  }
  // For example, (-8)^0.5 is #NUM! while (-8)^2 is 64.
  if (base < 0.0 && exponent != std::trunc(exponent)) return StackValue::ofError(ErrorCode::Number);
  return numberResult(std::pow(base, exponent));
}

}  // namespace formula
