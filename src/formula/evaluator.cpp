// The evaluation loop of compiled formulas.
#include "formula/evaluator.h"

#include <cmath>

#include "formula/arithmetic.h"
#include "formula/conversions.h"
#include "base/decimal15.h"
#include "formula/functions.h"

namespace formula {

namespace {

// Longest text a concatenation may make; a longer result is #VALUE! rather than a cut-down text.
constexpr std::size_t kLongestText = 32767;

// A number result in place: #NUM! for an infinity or NaN, 0 for -0.
void setNumberResult(StackValue& slot, double value) {
  if (!std::isfinite(value)) {
    slot.setError(ErrorCode::Number);
    return;
  }
  // value == 0.0 also holds for -0.0, so a negative zero such as -1*0 is stored as +0.
  slot.setNumber(value == 0.0 ? 0.0 : value);
}

// The arithmetic of two numbers, the common case, without building values.
bool numericFastPath(OpCode code, StackValue& left, const StackValue& right) {
  // Only two numbers take this path; any other kinds, and Power, return false so the caller
  // converts through binaryArithmetic. The result overwrites the left slot, which stays the top
  // after the pop.
  if (left.kind != StackKind::Number || right.kind != StackKind::Number) return false;
  switch (code) {
    case OpCode::Add:
      // Addition goes through base::addShown, and subtraction adds the negated right operand the
      // same way, while multiply and divide use the plain operators.
      setNumberResult(left, base::addShown(left.number, right.number));
      return true;
    case OpCode::Subtract:
      setNumberResult(left, base::addShown(left.number, -right.number));
      return true;
    case OpCode::Multiply:
      setNumberResult(left, left.number * right.number);
      return true;
    case OpCode::Divide:
      // Zero is tested before dividing, so 5/0 gives #DIV/0! and never an infinity.
      if (right.number == 0.0) {
        left.setError(ErrorCode::DivisionByZero);
      } else {
        setNumberResult(left, left.number / right.number);
      }
      return true;
    default:
      return false;
  }
}

bool comparisonFastPath(OpCode code, StackValue& left, const StackValue& right) {
  if (left.kind != StackKind::Number || right.kind != StackKind::Number) return false;
  // compare15 gives the sign of the order; the default case stands for GreaterEqual, since only
  // the six comparison codes reach here.
  const int order = base::compare15(left.number, right.number);
  switch (code) {
    case OpCode::Equal: left.setLogical(order == 0); break;
    case OpCode::NotEqual: left.setLogical(order != 0); break;
    case OpCode::Less: left.setLogical(order < 0); break;
    case OpCode::LessEqual: left.setLogical(order <= 0); break;
    case OpCode::Greater: left.setLogical(order > 0); break;
    default: left.setLogical(order >= 0); break;
  }
  return true;
}

StackValue binaryArithmetic(OpCode code, const StackValue& left, const StackValue& right,
                            const EvaluationContext& context) {
  // The left operand is converted first, so its error wins: #N/A+"abc" gives #N/A, while
  // "abc"+#N/A gives the #VALUE! of reading "abc".
  const NumberOrError leftNumber = toNumber(left, context);
  if (!leftNumber.ok) return StackValue::ofError(leftNumber.error);
  const NumberOrError rightNumber = toNumber(right, context);
  if (!rightNumber.ok) return StackValue::ofError(rightNumber.error);
  switch (code) {
    case OpCode::Add:
      return addNumbers(leftNumber.number, rightNumber.number);
    case OpCode::Subtract:
      return subtractNumbers(leftNumber.number, rightNumber.number);
    case OpCode::Multiply:
      return multiplyNumbers(leftNumber.number, rightNumber.number);
    case OpCode::Divide:
      return divideNumbers(leftNumber.number, rightNumber.number);
    case OpCode::Power:
      return powerOf(leftNumber.number, rightNumber.number);
    default:
      return StackValue::ofError(ErrorCode::Value);
  }
}

StackValue concatenate(const StackValue& left, const StackValue& right, const EvaluationContext& context) {
  const StackValue leftText = toText(left, context);
  if (leftText.isError()) return leftText;
  const StackValue rightText = toText(right, context);
  if (rightText.isError()) return rightText;
  // The length test comes before the arena copy: joining texts of 30000 and 2768 bytes gives
  // #VALUE! with nothing written.
  if (leftText.text.size() + rightText.text.size() > kLongestText) return StackValue::ofError(ErrorCode::Value);
  return StackValue::ofText(context.arena->concatenate(leftText.text, rightText.text));
}

}  // namespace

StackValue Evaluator::evaluate(const CompiledFormula& formula, const EvaluationContext& context) {
  // The stack only grows and is kept between calls, so later formulas no deeper than earlier ones
  // allocate nothing here.
  if (m_stack.size() < formula.maximumStackDepth + 1) m_stack.resize(formula.maximumStackDepth + 1);
  // Resetting the arena ends every text made by the previous evaluation, including the result it
  // returned.
  context.arena->reset();
  StackValue* stack = m_stack.data();
  std::size_t top = 0;  // number of values on the stack
  const Instruction* code = formula.code.data();
  const std::size_t length = formula.code.size();
  for (std::size_t position = 0; position < length;) {
    const Instruction& instruction = code[position++];
    switch (instruction.code) {
      case OpCode::PushNumber:
        stack[top++].setNumber(formula.numbers[instruction.operand]);
        break;
      case OpCode::PushText:
        stack[top++] = StackValue::ofText(formula.text(formula.texts[instruction.operand]));
        break;
      case OpCode::PushLogical:
        stack[top++] = StackValue::ofLogical(instruction.operand != 0);
        break;
      case OpCode::PushError:
        stack[top++] = StackValue::ofError(static_cast<ErrorCode>(instruction.operand));
        break;
      case OpCode::PushMissing:
        stack[top++] = StackValue::ofMissing();
        break;
      case OpCode::PushCell:
        loadSingleCell(context, formula.ranges[instruction.operand], stack[top++]);
        break;
      case OpCode::PushReference:
        // A reference stays a range for functions to read whole; PushIntersection instead resolves
        // it to one value now.
        stack[top++] = StackValue::ofReference(formula.ranges[instruction.operand]);
        break;
      case OpCode::PushIntersection:
        stack[top++] = intersectionValue(context, formula.ranges[instruction.operand]);
        break;
      case OpCode::PushName: {
        const NameUse& name = formula.names[instruction.operand];
        // An unresolved name pushes #NAME?; a resolved one reads its one cell in place, as
        // PushCell does.
        if (name.resolved) {
          loadSingleCell(context, name.cell, stack[top++]);
        } else {
          stack[top++].setError(ErrorCode::Name);
        }
        break;
      }
      case OpCode::PushNameReference: {
        const NameUse& name = formula.names[instruction.operand];
        stack[top++] = name.resolved ? StackValue::ofReference(name.cell) : StackValue::ofError(ErrorCode::Name);
        break;
      }
      case OpCode::Negate: {
        StackValue& operand = stack[top - 1];
        if (operand.kind == StackKind::Number) {
          setNumberResult(operand, -operand.number);
          break;
        }
        // Other kinds convert first: -"3" gives -3 and -TRUE gives -1, while an error operand
        // stays that error.
        const NumberOrError number = toNumber(operand, context);
        operand = number.ok ? numberResult(-number.number) : StackValue::ofError(number.error);
        break;
      }
      case OpCode::UnaryPlus: {
        StackValue& operand = stack[top - 1];
        // Plus leaves its operand as it is, except that an omitted argument becomes an empty
        // value.
        if (operand.kind == StackKind::Missing) operand = StackValue{};
        break;
      }
      case OpCode::Percent: {
        StackValue& operand = stack[top - 1];
        if (operand.kind == StackKind::Number) {
          // Divides by 100 in place, so 50% gives 0.5; other kinds convert as for Negate.
          setNumberResult(operand, operand.number / 100.0);
          break;
        }
        const NumberOrError number = toNumber(operand, context);
        operand = number.ok ? numberResult(number.number / 100.0) : StackValue::ofError(number.error);
        break;
      }
      case OpCode::Add:
      case OpCode::Subtract:
      case OpCode::Multiply:
      case OpCode::Divide:
      case OpCode::Power:
        // The right operand is popped and the result replaces the left one: for 2*3 the stack goes
        // from [2, 3] to [6].
        --top;
        if (!numericFastPath(instruction.code, stack[top - 1], stack[top])) {
          stack[top - 1] = binaryArithmetic(instruction.code, stack[top - 1], stack[top], context);
        }
        break;
      case OpCode::Concatenate:
        --top;
        stack[top - 1] = concatenate(stack[top - 1], stack[top], context);
        break;
      case OpCode::Equal:
      case OpCode::NotEqual:
      case OpCode::Less:
      case OpCode::LessEqual:
      case OpCode::Greater:
      case OpCode::GreaterEqual:
        --top;
        if (!comparisonFastPath(instruction.code, stack[top - 1], stack[top])) {
          stack[top - 1] = compareValues(stack[top - 1], stack[top], instruction.code);
        }
        break;
      case OpCode::Call: {
        const std::size_t count = instruction.argumentCount;
        // The arguments are the top count values and the result takes the first one's slot:
        // SUM(1,2,3) on an otherwise empty stack moves top from 3 to 0 and back to 1; a call with
        // no arguments fills a fresh slot.
        top -= count;
        stack[top] = callFunction(static_cast<FunctionId>(instruction.operand), stack + top,
                                  instruction.argumentCount, context);
        ++top;
        break;
      }
      case OpCode::JumpUnlessTrue: {
        const StackValue condition = stack[--top];
        const LogicalOrError logical = toLogical(condition);
        if (!logical.ok) {
          // The error is the IF's result: skip both branches.
          stack[top++] = StackValue::ofError(logical.error);
          // The false branch starts at the jump target, and the instruction just before it must be
          // the then branch's closing Jump, whose target lies past the false branch; that target
          // is taken here.
          position = code[instruction.operand - 1].operand;
        } else if (!logical.logical) {
          // A false condition jumps to the false branch; a true one falls through into the then
          // branch.
          position = instruction.operand;
        }
        break;
      }
      case OpCode::Jump:
        position = instruction.operand;
        break;
      case OpCode::JumpUnlessError:
        // For IFERROR: a value that is not an error stays as the result and the fallback is
        // skipped; an error is popped and the fallback runs to replace it.
        if (!stack[top - 1].isError()) {
          position = instruction.operand;
        } else {
          --top;
        }
        break;
    }
  }
  StackValue result = top == 0 ? StackValue{} : stack[top - 1];
  // A reference left as the result is read by implicit intersection against the formula's own
  // cell.
  if (result.kind == StackKind::Reference) result = intersectionValue(context, *result.reference);
  if (result.kind == StackKind::Empty || result.kind == StackKind::Missing) result = StackValue::ofNumber(0.0);
  return result;
}

}  // namespace formula
