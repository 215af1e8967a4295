// The dialect case files of tests/oracompat/cases: each case a statement with
// its binds and the rows or the error it must give. The format is described
// in cases/README.md; the same files run on the embedded dialect and through
// the Oracle driver.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace oracompat::testing {

struct SqlCase {
  std::string file;
  int line = 0;  // of the case's header, for failure messages
  std::string name;
  std::string text;
  Binds binds;
  std::string check;  // for DML: a query whose rows are compared instead
  Binds checkBinds;
  std::vector<std::string> rows;  // each in show()'s form
  bool anyOrder = false;
  bool error = false;
  std::string errorText;  // a part of the error message
  std::string embeddedOnly;  // why the case cannot run through the driver
};

// The tables the cases read: the pricing fixture (its routines and clock
// included) and the small tables of the join shapes.
void installCaseTables(Connection& connection);

// Every case of every *.sql file of the folder, files in name order. Throws
// std::runtime_error naming the file and line of a malformed case.
std::vector<SqlCase> readCaseFiles(const std::string& folder);

// Failure messages name the case by file and line rather than dump its bytes.
void PrintTo(const SqlCase& sqlCase, std::ostream* stream);

// What one statement (and its check) gave: rows, or an error message.
struct SqlOutcome {
  bool failed = false;
  std::vector<Row> rows;
  std::string message;
};

// Empty when the outcome is what the case expects, else what differs.
std::string mismatch(const SqlCase& sqlCase, const SqlOutcome& outcome);

}  // namespace oracompat::testing
