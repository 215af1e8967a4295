// Runs a compiled formula on a value stack. Never throws and, once its stack
// and text arena have grown to the formula's needs, never allocates.
#pragma once

#include <vector>

#include "formula/compiled_formula.h"
#include "formula/evaluation_context.h"
#include "formula/stack_value.h"

namespace formula {

class Evaluator {
 public:
  // The formula's result as a scalar: never a reference or Missing (an empty
  // result is the number 0, as a spreadsheet shows it). A text result is a
  // view that stays valid until the next evaluation.
  StackValue evaluate(const CompiledFormula& formula, const EvaluationContext& context);

 private:
  std::vector<StackValue> m_stack;
};

}  // namespace formula
