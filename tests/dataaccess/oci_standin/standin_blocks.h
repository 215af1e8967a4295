// The one PL/SQL construct the stand-in's server runs beside the embedded
// dialect: a block whose statements include SELECT ... INTO, so that a block
// can end in an unhandled NO_DATA_FOUND (ORA-01403) as on Oracle. The
// selected values are read and dropped (the stand-in has no PL/SQL variables
// or out binds); the other statements run through the dialect in order.
#pragma once

#include <map>
#include <string>

#include "oracompat/connection.h"

namespace standin {

// True when text is a block (BEGIN or DECLARE) whose top level holds a
// SELECT ... INTO and nothing the splitting cannot follow (nested blocks,
// IF, loops, CASE, exception handlers).
bool isSelectIntoBlock(const std::string& text);

// Runs such a block on connection with the values of its binds. Throws
// oracompat::Error: ORA-01403 for a SELECT INTO without a row, ORA-01422 for
// one with several, the dialect's errors for the rest.
void runSelectIntoBlock(oracompat::Connection& connection, const std::string& text,
                        const std::map<std::string, oracompat::Value>& binds);

}  // namespace standin
