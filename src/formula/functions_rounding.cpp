// ROUND, ROUNDUP, ROUNDDOWN, TRUNC, INT, CEILING, FLOOR and MROUND: all of
// them work on the 15-digit value, so that a quotient such as 21.9/0.2, held
// as 109.49999999999999, rounds as the 109.5 the user sees.
#include <algorithm>
#include <cmath>

#include "formula/conversions.h"
#include "base/decimal15.h"
#include "formula/functions.h"

namespace formula {

namespace {

// Beyond these, every double rounds to itself or to 0.
constexpr double kDigitsLimit = 400.0;

int digitsArgument(double digits) {
  return static_cast<int>(std::clamp(std::trunc(digits), -kDigitsLimit, kDigitsLimit));
}

enum class MultipleDirection { Up, Down, Nearest };

// The multiple of `significance` next to `value` in the given direction,
// by magnitude: CEILING, FLOOR and MROUND differ only in which direction a
// negative value takes and in what a zero significance means.
double multipleOf(double value, double significance, MultipleDirection direction) {
  const double quotient = base::round15(std::fabs(value) / std::fabs(significance));
  double multiples = 0;
  switch (direction) {
    case MultipleDirection::Up:
      multiples = std::ceil(quotient);
      break;
    case MultipleDirection::Down:
      multiples = std::floor(quotient);
      break;
    case MultipleDirection::Nearest:
      multiples = std::floor(quotient + 0.5);
      break;
  }
  const double magnitude = base::round15(multiples * std::fabs(significance));
  return value < 0 ? -magnitude : magnitude;
}

StackValue ceiling(double value, double significance) {
  if (significance == 0.0 || value == 0.0) return StackValue::ofNumber(0.0);
  if (value > 0 && significance < 0) return StackValue::ofError(ErrorCode::Number);
  // A negative value with a positive significance rounds toward zero.
  const auto direction = value < 0 && significance > 0 ? MultipleDirection::Down : MultipleDirection::Up;
  return numberResult(multipleOf(value, significance, direction));
}

StackValue floor(double value, double significance) {
  if (significance == 0.0) return StackValue::ofError(ErrorCode::DivisionByZero);
  if (value == 0.0) return StackValue::ofNumber(0.0);
  if (value > 0 && significance < 0) return StackValue::ofError(ErrorCode::Number);
  // A negative value with a positive significance rounds away from zero.
  const auto direction = value < 0 && significance > 0 ? MultipleDirection::Up : MultipleDirection::Down;
  return numberResult(multipleOf(value, significance, direction));
}

StackValue mround(double value, double multiple) {
  if (multiple == 0.0 || value == 0.0) return StackValue::ofNumber(0.0);
  if ((value > 0) != (multiple > 0)) return StackValue::ofError(ErrorCode::Number);
  return numberResult(multipleOf(value, multiple, MultipleDirection::Nearest));
}

}  // namespace

StackValue callRoundingFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                                const EvaluationContext& context) {
  const NumberOrError value = toNumber(arguments[0], context);
  if (!value.ok) return StackValue::ofError(value.error);
  NumberOrError second{true, 0.0, ErrorCode::Value};
  if (count > 1) {
    second = toNumber(arguments[1], context);
    if (!second.ok) return StackValue::ofError(second.error);
  }
  switch (id) {
    case FunctionId::Round:
      return numberResult(base::roundShown(value.number, digitsArgument(second.number), base::RoundingMode::HalfAwayFromZero));
    case FunctionId::RoundUp:
      return numberResult(base::roundShown(value.number, digitsArgument(second.number), base::RoundingMode::AwayFromZero));
    case FunctionId::RoundDown:
    case FunctionId::Trunc:
      return numberResult(base::roundShown(value.number, digitsArgument(second.number), base::RoundingMode::TowardZero));
    case FunctionId::Int:
      return numberResult(base::floorShown(value.number));
    case FunctionId::Ceiling:
      return ceiling(value.number, second.number);
    case FunctionId::Floor:
      return floor(value.number, second.number);
    case FunctionId::MRound:
      return mround(value.number, second.number);
    default:
      break;
  }
  return StackValue::ofError(ErrorCode::Value);
}

}  // namespace formula
