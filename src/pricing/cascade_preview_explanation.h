// Why one product of the cascade preview gets its price: the table's formula
// evaluated again with the very inputs the preview gave it (the new reference
// price as the base price), each sub-expression with its value, the inputs
// used and the reading rule applied to `valor`, then what the pass would do
// with the price. Reads nothing from the database and writes nothing.
//
//   std::string text = pricing::explainPreviewProduct(preview.tables[0], preview.tables[0].products[3]);
#pragma once

#include <string>

#include "pricing/cascade_preview.h"

namespace pricing {

// The explanation in Portuguese, numbers in the process-wide number format.
// Never throws for a bad formula: a parse failure is part of the text.
std::string explainPreviewProduct(const DependentTablePreview& table, const PreviewProduct& product);

}  // namespace pricing
