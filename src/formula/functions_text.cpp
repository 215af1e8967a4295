// VALUE, LEN and CONCATENATE.
#include "formula/conversions.h"
#include "formula/functions.h"
#include "formula/text_folding.h"

namespace formula {

namespace {
// The longest text a cell holds, in bytes of UTF-8 here.
constexpr std::size_t kLongestText = 32767;
}  // namespace

StackValue callTextFunction(FunctionId id, const StackValue* arguments, std::uint8_t count,
                            const EvaluationContext& context) {
  switch (id) {
    case FunctionId::Value: {
      const StackValue& argument = arguments[0];
      // An error argument is returned as it is, keeping its code.
      if (argument.isError()) return argument;
      // Logical values give the Value error instead of being converted to a number.
      if (argument.kind == StackKind::Logical) return StackValue::ofError(ErrorCode::Value);
      const NumberOrError number = toNumber(argument, context);
      if (!number.ok) return StackValue::ofError(number.error);
      return numberResult(number.number);
    }
    case FunctionId::Len: {
      const StackValue text = toText(arguments[0], context);
      if (text.isError()) return text;
      // characterCount measures characters, while the limit below counts UTF-8 bytes.
      return StackValue::ofNumber(static_cast<double>(characterCount(text.text)));
    }
    case FunctionId::Concatenate: {
      std::string_view joined;
      for (std::uint8_t index = 0; index < count; ++index) {
        const StackValue text = toText(arguments[index], context);
        if (text.isError()) return text;
        // The limit is checked on byte sizes before joining, so 32000 bytes followed by 800 more
        // gives the Value error and nothing past the limit is built.
        if (joined.size() + text.text.size() > kLongestText) return StackValue::ofError(ErrorCode::Value);
        // Each step asks the arena for a new joined view. With no arguments the result is empty
        // text.
        joined = context.arena->concatenate(joined, text.text);
      }
      return StackValue::ofText(joined);
    }
    default:
      break;
  }
  return StackValue::ofError(ErrorCode::Value);
}

}  // namespace formula
