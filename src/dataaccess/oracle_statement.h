// One statement on an Oracle session, behind the driver seam's statement
// interface: the text sent unchanged, binds by name (a name used several
// times bound once), the columns described by the server and mapped to the
// declared types of the type map, and rows fetched in arrays. A value the
// client had to cut is never handed on: CLOBs are read whole through their
// locators, and any other value longer than its buffer fails naming its
// column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataaccess/oracle_columns.h"
#include "dataaccess/oracle_handles.h"
#include "dataaccess/oracle_lobs.h"
#include "dataaccess/driver_statement.h"

namespace dataaccess {

class OracleStatement : public DriverStatement {
 public:
  // Prepares the text on the session (no round trip). Throws DatabaseError.
  OracleStatement(OracleHandles& handles, std::string_view text);
  ~OracleStatement() override;
  OracleStatement(const OracleStatement&) = delete;
  OracleStatement& operator=(const OracleStatement&) = delete;

  const std::vector<std::string>& parameterNames() const override { return m_parameterNames; }
  void bind(std::string_view name, const DriverValue& value) override;
  void bindDateTime(std::string_view name, double dayNumber) override;
  bool returnsRows() const override { return m_isQuery; }
  // One round trip: the execution also brings the first array of rows.
  void execute() override;
  bool hasRow() const override { return m_rowInBatch < m_rowsInBatch; }
  void next() override;
  int columnCount() const override { return static_cast<int>(m_columns.size()); }
  const std::string& columnName(int index) const override;
  std::string columnDeclaredType(int index) const override;
  DriverValue column(int index) const override;
  std::int64_t changes() const override { return m_changes; }

  // A bind's value in the form sent: its external type and bytes, and the
  // client's bind handle with what it was last bound to (a handle is bound
  // again only when the buffer's address, size or type changed).
  struct Bind {
    std::string name;  // upper case, without the colon
    oci::ub2 dataType = oci::SQLT_CHR;
    std::vector<std::uint8_t> bytes;
    oci::sb2 indicator = -1;
    oci::OCIBind* handle = nullptr;
    const void* boundAddress = nullptr;
    oci::sb4 boundSize = -1;
    oci::ub2 boundType = 0;
  };

  // A described column and its define buffers, one slot per row of the array;
  // a CLOB column has locators instead of a buffer, and the texts read
  // through them for the rows of the current array.
  struct Column {
    std::string name;
    OracleColumnLayout layout;
    std::vector<std::uint8_t> buffer;
    std::vector<oci::sb2> indicators;
    std::vector<oci::ub2> lengths;
    std::unique_ptr<OracleLobLocators> locators;
    std::vector<std::string> texts;
  };

 private:
  void bindAll();
  void executeOnServer();
  void describeAndDefine();
  void fetchArray();
  void refuseCutValues() const;
  void readClobs();
  const Column& columnAt(int index) const;

  OracleHandles& m_handles;
  // Kept for the client, which is handed the text NUL-terminated.
  std::string m_text;
  oci::OCIStmt* m_statement = nullptr;
  oci::ub2 m_statementType = 0;
  bool m_isQuery = false;
  std::vector<std::string> m_parameterNames;
  std::vector<Bind> m_binds;
  std::vector<Column> m_columns;
  oci::ub4 m_arrayRows = 0;
  oci::ub4 m_rowsInBatch = 0;
  oci::ub4 m_rowInBatch = 0;
  bool m_lastArray = true;
  std::int64_t m_changes = 0;
};

}  // namespace dataaccess
