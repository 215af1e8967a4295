// The arithmetic operators as a spreadsheet defines them on numbers: errors
// instead of infinities and NaN, the 15-digit cancellation of + and -, and
// the cases of ^ (POWER) that are errors.
#pragma once

#include "formula/stack_value.h"

namespace formula {

StackValue addNumbers(double left, double right);
StackValue subtractNumbers(double left, double right);
StackValue multiplyNumbers(double left, double right);
// #DIV/0! for a zero divisor.
StackValue divideNumbers(double dividend, double divisor);
// 0^0 is #NUM!, 0^negative #DIV/0!, a negative base with a fractional
// exponent #NUM!.
StackValue powerOf(double base, double exponent);

}  // namespace formula
