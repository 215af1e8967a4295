// A small suite database for the dialect tests: the tables the module's
// statements read, with Oracle-style declared types, a few rows that reach
// every branch of the worksheet statement and of the dependent-table list,
// and stub routines and table functions registered on the connection.
//
// Dates: the clock is fixed at 2024-03-15 10:30 (day 45366.4375).
#pragma once

#include "oracompat/connection.h"

namespace oracompat::testing {

inline constexpr double kFixtureNow = 45366.4375;  // 2024-03-15 10:30 local
inline constexpr double kFixtureToday = 45366.0;

// Creates the tables and rows, registers the routines, fixes the clock and
// sets the session user to "ANALISTA".
void installPricingFixture(Connection& connection);

}  // namespace oracompat::testing
