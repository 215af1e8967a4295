// One statement of a driver session, the interface every driver implements:
// the embedded dialect (embedded_driver.cpp) and the Oracle Call Interface
// (oracle_statement.h). Query runs every statement through it.
//
//   std::unique_ptr<DriverStatement> statement = session.prepare("SELECT ...");
//   statement->bind("CODIGO", DriverValue(std::int64_t{7}));
//   statement->execute();
//   for (; statement->hasRow(); statement->next()) ... statement->column(0);
//
// Every member throws DatabaseError with the database's own message and code
// (the ORA- number where there is one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/driver_value.h"

namespace dataaccess {

class DriverStatement {
 public:
  virtual ~DriverStatement() = default;

  // Parameter names in upper case, in order of first appearance (":1" is "1").
  virtual const std::vector<std::string>& parameterNames() const = 0;
  // Binds by name, letter case ignored; a name used several times takes one
  // value. A name the statement does not have is ORA-01036.
  virtual void bind(std::string_view name, const DriverValue& value) = 0;
  // Binds a date-time (days since 1899-12-30); a driver whose database has a
  // date type sends it as a date.
  virtual void bindDateTime(std::string_view name, double dayNumber) = 0;

  // True for a query (rows to read); false for DML, blocks, SET ROLE, COMMIT.
  virtual bool returnsRows() const = 0;

  // Runs the statement from the start with the current binds. For a query the
  // first row (if any) is then current.
  virtual void execute() = 0;
  // Query only: true while a row is current; next() moves on.
  virtual bool hasRow() const = 0;
  virtual void next() = 0;
  virtual int columnCount() const = 0;
  // Column name as the statement gives it: unquoted aliases upper case,
  // quoted aliases as written.
  virtual const std::string& columnName(int index) const = 0;
  // Declared type of the column's source ("NUMBER(14,4)", "DATE", ...), the
  // type map's input; empty when the database knows none (an expression).
  virtual std::string columnDeclaredType(int index) const = 0;
  virtual DriverValue column(int index) const = 0;
  // Rows changed by the last DML statement; kChangesUnknown where the
  // database does not tell (what a PL/SQL block changed, on Oracle).
  virtual std::int64_t changes() const = 0;
  static constexpr std::int64_t kChangesUnknown = -1;
};

}  // namespace dataaccess
