// The spelling of error values in both languages, for showing them and for
// reading them as literals in formulas (#DIV/0!, #VALOR!, #NÚM! ...), and of
// logicals turned into text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "formula/value.h"

namespace formula {

std::string_view errorText(ErrorCode code, Language language);
std::string_view logicalText(bool value, Language language);

struct ErrorLiteral {
  ErrorCode code;
  std::size_t length;  // bytes of the literal in the text
};

// The error literal at the start of the text (it starts with '#'), in either
// language, any letter case, with or without accents.
std::optional<ErrorLiteral> matchErrorLiteral(std::string_view text);

// TRUE, FALSE, VERDADEIRO or FALSO in any letter case.
std::optional<bool> logicalWord(std::string_view text);

}  // namespace formula
