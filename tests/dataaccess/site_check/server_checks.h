// The checks of the acceptance run, each against an open connection through
// the Oracle driver and each adding its lines to the report. Nothing is
// written: every statement reads, through DUAL, the data dictionary or the
// suite's tables, and the blocks change nothing. A check that cannot run for
// the user (no right to read the suite's tables, say) adds SKIP lines rather
// than failing.
#pragma once

#include "dataaccess/connection.h"
#include "site_check/site_report.h"

namespace sitecheck {

// The server's and the client's versions, for the record.
void reportVersions(dataaccess::Connection& connection, SiteReport& report);
// Every column of the suite's tables and views as the server describes it,
// against the development schema's (suite_columns.h).
void checkSuiteDescribe(dataaccess::Connection& connection, SiteReport& report);
// Every stored price formula read whole (the formula column's own type may
// be long text on a site).
void checkFormulasReadWhole(dataaccess::Connection& connection, SiteReport& report);
// A block that ends in an unhandled NO_DATA_FOUND fails with ORA-01403.
void checkNoDataFoundBlock(dataaccess::Connection& connection, SiteReport& report);
// A CLOB over 32 KB and a LONG column (ALL_VIEWS.TEXT) come back whole.
void checkLongValues(dataaccess::Connection& connection, SiteReport& report);
// TIMESTAMP WITH TIME ZONE and BINARY_FLOAT columns read.
void checkTimestampAndBinaryFloat(dataaccess::Connection& connection, SiteReport& report);
// NUMBER values bound by the driver hold on the server the bytes DUMP()
// shows for them in Oracle's documentation, and read back equal; a DATE
// bound by the driver is the date the server prints.
void checkNumberAndDateEncoding(dataaccess::Connection& connection, SiteReport& report);
// The process's memory steady over a few thousand executions of a query and
// a block with binds.
void checkMemorySteady(dataaccess::Connection& connection, SiteReport& report);

}  // namespace sitecheck
