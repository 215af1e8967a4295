// What the module expects of the suite's tables: every column of every table
// and view the module's statements and the development database's routines
// rely on, with the type the development schema declares for it, and the
// verdict on the type a site's server describes for the same column.
#pragma once

#include <string>
#include <vector>

#include "site_check/site_report.h"

namespace sitecheck {

struct ExpectedColumn {
  std::string schema;  // "ZEPRA_VEN"
  std::string table;   // "TABELA_PRECO"
  std::string column;  // "FORMULA"
  std::string declaredType;  // "VARCHAR2(4000)"; empty for a view's computed column
};

// In the schema's order of objects, each table's columns in their order.
std::vector<ExpectedColumn> expectedSuiteColumns();

// The verdict on one column: the server's declared type as the Oracle driver
// reports it ("NUMBER(14,4)", "CLOB"; empty when the server has no such
// column) against the development schema's. Fail where the module would read
// the column as another kind of value (text for a number), Check where it
// reads it alike but not quite as on the development database (a double for
// an exact decimal, a narrower text, a long text), Ok otherwise.
ReportLine compareColumn(const ExpectedColumn& expected, const std::string& serverType);

}  // namespace sitecheck
