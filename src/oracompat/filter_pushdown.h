// Moving WHERE conditions into the inline views they read, before the SQL is
// generated, as Oracle's optimizer does: a condition that reads only the
// columns of one inline view, which that view passes through unchanged (and
// groups by, when it groups), drops the same rows when the view's own WHERE
// applies it. Dropping them there spares every level above the work on rows
// that would be thrown away (the worksheet statement filters the products by
// the user's groups only at its outermost level, above two GROUP BYs and
// several stored routine calls per row).
//
// A condition moves only where the result cannot change: never out of or
// into a block that uses ROWNUM, DISTINCT, an aggregate without GROUP BY or
// set operators, never onto the optional side of an outer join, and never
// when it calls a routine, reads a sequence or names a column it cannot
// place for certain. Anything else stays where it was written.
#pragma once

#include "oracompat/ast.h"

namespace oracompat {

void pushDownFilters(ast::Query& query);

}  // namespace oracompat
