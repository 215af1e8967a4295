// Formulas as the pricing screen evaluates them: the first byte picks the
// locale (pt-BR or en), the rest is the formula, run through the whole
// product cycle of formula-check. Parse errors and error values are fine;
// crashes, sanitizer reports and results that are not valid JSON are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checker.h"
#include "json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static formula_check::Checker portuguese(*formula_check::localeNamed("pt-BR"));
  static formula_check::Checker english(*formula_check::localeNamed("en"));
  formula_check::Checker& checker = (data[0] & 1) != 0 ? english : portuguese;
  formula_check::CheckRequest request;
  request.formula.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  request.inputs = {{"preco_base", 10.5}, {"percentual_margem", 20}};
  const formula_check::CheckResult result = checker.check(request);
  const std::string json = formula_check::resultJson(result, checker.workbook());
  try {
    formula_check::parseJson(json);
  } catch (...) {
    std::abort();  // the checker wrote JSON it cannot read back
  }
  return 0;
}
