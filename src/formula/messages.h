// The engine's own messages, in English and in Brazilian Portuguese: why a
// formula cannot be parsed and why a name cannot be read as a number.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "formula/value.h"

namespace formula {

enum class MessageId {
  EmptyFormula,
  UnexpectedCharacter,
  UnexpectedToken,
  UnexpectedEnd,
  UnclosedParenthesis,
  UnclosedText,
  UnclosedSheetName,
  InvalidNumber,
  UnknownFunction,
  TooFewArguments,
  TooManyArguments,
  UnknownSheet,
  InvalidReference,
  TooDeeplyNested,
  ReadEmpty,
  ReadError,
  ReadCircular,
  ReadLogical,
};

// The message with {1}, {2} ... replaced by the arguments in order.
std::string message(Language language, MessageId id, std::initializer_list<std::string_view> arguments = {});

}  // namespace formula
