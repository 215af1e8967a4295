// Translation of one Oracle text (SQL statement or anonymous PL/SQL block)
// into SQLite SQL.
#pragma once

#include <memory>
#include <string_view>

#include "oracompat/catalog.h"
#include "oracompat/translation.h"

namespace oracompat {

// Throws Error (code 0) naming the construct and its line and column when
// the text is outside the dialect that is understood; never returns SQL of
// another meaning.
std::shared_ptr<const Translation> translate(std::string_view oracleText, const Catalog& catalog);

}  // namespace oracompat
