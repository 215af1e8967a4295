// The shape of a formula as a person reads it: which sub-expressions make up
// which, each with its place in the text. The compiled form is a flat postfix
// program with jumps, good for speed but not for explaining a price; this
// outline follows the same grammar and precedence as the parser so that each
// node's text, evaluated on its own, is exactly the operand the operator saw.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formula/number_text.h"
#include "formula/value.h"

namespace formula {

enum class OutlineKind {
  Literal,    // a number, text, logical or error value written in the formula
  Name,       // a defined name
  Reference,  // a cell or a range, on this sheet or another
  Operator,   // unary or binary operator; parts are its operands
  Function,   // parts are its arguments (arguments left empty are left out)
  Condition,  // IF: parts are the condition, the value if true and, when given, the value if false
  Fallback,   // IFERROR: parts are the value and the fallback
};

struct OutlineNode {
  OutlineKind kind = OutlineKind::Literal;
  std::size_t start = 0;  // byte offsets in the formula text; parentheses around it included
  std::size_t end = 0;
  std::vector<OutlineNode> parts;
};

// The outline of the formula; a leading '=' is not part of any node. Throws
// FormulaError, as the parser does, when the text is not a formula (an
// unknown function or too few arguments included).
OutlineNode outlineFormula(std::string_view text, const NumberFormat& format, Language language);

}  // namespace formula
