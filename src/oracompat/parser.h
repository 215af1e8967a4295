// Parser of the Oracle subset the module uses (see ast.h for what it
// covers). Anything else fails with an Error that names the construct and
// its line and column; nothing is guessed.
#pragma once

#include <string_view>

#include "oracompat/ast.h"

namespace oracompat {

ast::Statement parse(std::string_view oracleText);

}  // namespace oracompat
