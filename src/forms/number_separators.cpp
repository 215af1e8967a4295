// The numeric field's separators come from the process-wide format settings,
// so that the field reads and writes numbers the way every other conversion
// of the module does.
#include "dataaccess/format_settings.h"
#include "forms/num_edit.h"

namespace forms {

NumberSeparators currentNumberSeparators() {
  const dataaccess::FormatSettings& settings = dataaccess::formatSettings();
  return {QLatin1Char(settings.decimalSeparator), QLatin1Char(settings.thousandsSeparator)};
}

}  // namespace forms
