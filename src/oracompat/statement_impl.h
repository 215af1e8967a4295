// Statements of a Connection: a query, a DML statement, an anonymous block,
// SET ROLE, COMMIT or ROLLBACK, run from their cached translation.
#pragma once

#include <memory>
#include <string_view>

#include "oracompat/connection.h"

namespace oracompat {

// Translates (or takes from the cache) and prepares oracleText.
std::unique_ptr<Statement> prepareStatement(Connection::Impl& impl, std::string_view oracleText);

}  // namespace oracompat
