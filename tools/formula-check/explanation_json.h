// formula-check --explain --json: the explanation of a formula as one JSON
// object, for scripts that want the tree rather than the indented text.
#pragma once

#include <string>

#include "formula/formula_explanation.h"

namespace formula_check {

// {"formula": ..., "tree": {"text", "value", "evaluated", "parts": [...]} or
// null, "inputs": {name: value or null}, "value": ..., "rule": "number",
// "numeric-text", "other-text", "error", "logical" or "empty", "read": number
// or null, "message": why the parse or the read failed, or null}.
std::string explanationJson(const formula::FormulaExplanation& explanation);

}  // namespace formula_check
