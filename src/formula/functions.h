// Calling a function of the table on its evaluated arguments. IF and IFERROR
// are not called here: the parser turns them into jumps so that only the
// chosen branch runs.
#pragma once

#include <cstdint>

#include "formula/evaluation_context.h"
#include "formula/function_table.h"
#include "formula/stack_value.h"

namespace formula {

// The arguments are scalars, Missing for an argument left empty, or (for the
// functions that take references) references. Never throws: failures are
// error values.
StackValue callFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                        const EvaluationContext& context);

// The families, one file each.
StackValue callLogicalFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                               const EvaluationContext& context);
StackValue callRoundingFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                                const EvaluationContext& context);
StackValue callMathFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                            const EvaluationContext& context);
StackValue callAggregateFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                                 const EvaluationContext& context);
StackValue callTextFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                            const EvaluationContext& context);

}  // namespace formula
