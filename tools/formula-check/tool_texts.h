// formula-check's own words around the engine's: the usage, the wrappers of
// a result ("parse error: ...", "read fails: ...") and the messages of a
// mistaken command line or batch line, in the language of --locale, so that
// a Portuguese run never mixes English into the engine's Portuguese.
#pragma once

#include <string>
#include <string_view>

#include "formula/workbook.h"

namespace formula_check {

struct ToolTexts {
  std::string_view usageHead;
  std::string_view namesHeading;    // "NAME, in any letter case:"
  std::string_view resultNameHead;  // "The formula's result is the name "
  std::string_view parseError;      // "parse error: "
  std::string_view readFails;       // "read fails: "
  std::string_view fromText;        // " (from the text "
  std::string_view localeTakes;
  std::string_view nameTakes;
  std::string_view unknownOption;   // followed by the option
  std::string_view oneFormula;
  std::string_view batchReadsInput;
  std::string_view explainNotBatch;
  std::string_view noFormula;
  std::string_view notInputName;    // "'" + name + "'" before it
  std::string_view helpListsThem;
  std::string_view notANumber;      // "'" + value + "'" before it
  std::string_view lineNotObject;
  std::string_view formulaNotString;
  std::string_view namesNotObject;
  std::string_view valueOfName;     // "the value of '"
  std::string_view valueNotNumberText;   // "' is not a number: "
  std::string_view valueNotNumberOrText;  // "' must be a number or a text"
  std::string_view unknownLocale;
};

const ToolTexts& toolTexts(formula::Language language);

}  // namespace formula_check
