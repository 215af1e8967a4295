// A query or command on a connection: statement text as lines, named parameters,
// and the result rows held in memory as a data set.
//
//   dataaccess::Query query(connection);
//   query.sql().add("SELECT codigo_empresa, razao_social FROM zepra_fis.empresa");
//   query.sql().add(" WHERE codigo_empresa = :codigo_empresa");
//   query.paramByName("codigo_empresa").setAsFloat(1);
//   query.open();                          // runs it and reads every row
//   for (query.first(); !query.eof(); query.next()) ... query.fieldByName("RAZAO_SOCIAL").asString();
//   query.close();
//
//   command.sql().setText("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(:empresa); END;");
//   command.paramByName("empresa").setAsFloat(0);
//   command.execute();                     // statements without rows
//
// Result fields get their types from the columns' declared types by the type map
// (type_map.h); columns computed by expressions take the storage class of their
// values (integer, float or text; float when a column mixes integers and
// floats). With cached updates on, rows may be edited, appended and deleted in
// memory; nothing is ever written back. Without them the rows are read-only.
//
// Database failures raise DatabaseError with the database's message and code.
// The prepared statement is kept and reused while the text does not change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/data_set.h"
#include "dataaccess/driver_statement.h"
#include "dataaccess/params.h"
#include "dataaccess/sql_text.h"

namespace dataaccess {

class Connection;

class Query : public DataSet {
 public:
  Query();
  explicit Query(Connection& connection);
  ~Query() override;

  void setConnection(Connection* connection);
  Connection* connection() const { return m_connection; }

  SqlText& sql() { return m_sql; }
  const SqlText& sql() const { return m_sql; }
  Params& params();
  Param& paramByName(std::string_view name);

  // Runs a statement that returns no rows (DML, PL/SQL block, SET ROLE, COMMIT);
  // a query's rows are discarded. Throws DatabaseError.
  void execute();
  // Rows changed by the last execute; DriverStatement::kChangesUnknown when
  // the database does not tell (a PL/SQL block on Oracle).
  std::int64_t rowsAffected() const { return m_rowsAffected; }

  void setCachedUpdates(bool cachedUpdates) { m_cachedUpdates = cachedUpdates; }
  bool cachedUpdates() const { return m_cachedUpdates; }

  // For Connection: drops the prepared statement (the connection is going).
  void releaseStatement();

 protected:
  void doOpen() override;
  void checkCanModify() const override;

 private:
  void sqlChanged();
  void refreshParams();
  DriverStatement& prepared();
  void bindParams(DriverStatement& statement);
  void describeColumns(DriverStatement& statement);
  void readRows(DriverStatement& statement);

  Connection* m_connection = nullptr;
  SqlText m_sql;
  Params m_params;
  bool m_paramsStale = true;
  std::unique_ptr<DriverStatement> m_statement;
  bool m_columnsDescribed = false;
  std::vector<FieldDef> m_columnDefinitions;
  std::vector<bool> m_columnTyped;
  std::int64_t m_rowsAffected = 0;
  bool m_cachedUpdates = false;
};

}  // namespace dataaccess
