// Queries and commands: statement text, parameters, running through the
// connection's driver, and reading the result into the data set.
#include "dataaccess/query.h"

#include "dataaccess/connection.h"
#include "dataaccess/database_values.h"
#include "dataaccess/errors.h"
#include "dataaccess/type_map.h"

namespace dataaccess {

namespace {

// Storage classes seen in a column without a declared type.
struct SeenClasses {
  bool integer = false;
  bool real = false;
  bool text = false;
};

// Any text makes the column Text. Integers alone make it Int64. Reals, a mix of integers and
// reals, or no non-null values at all make it Float. Example: values 1 and 2.5 give Float.
FieldType typeFromValues(const SeenClasses& seen) {
  if (seen.text) return FieldType::Text;
  if (seen.integer && !seen.real) return FieldType::Int64;
  return FieldType::Float;
}

}  // namespace

// m_sql is handed a callback that runs sqlChanged.
Query::Query() : m_sql([this] { sqlChanged(); }) {}

Query::Query(Connection& connection) : Query() { setConnection(&connection); }

// The data set is closed before its statement is dropped, and the connection is told last.
Query::~Query() {
  close();
  releaseStatement();
  if (m_connection != nullptr) m_connection->detach(this);
}

void Query::setConnection(Connection* connection) {
  // Setting the same connection again does nothing. Otherwise the statement, prepared on the old
  // connection's session, is dropped before switching.
  if (connection == m_connection) return;
  close();
  releaseStatement();
  if (m_connection != nullptr) m_connection->detach(this);
  m_connection = connection;
  if (m_connection != nullptr) m_connection->attach(this);
}

Params& Query::params() {
  refreshParams();
  return m_params;
}

Param& Query::paramByName(std::string_view name) { return params().paramByName(name); }

void Query::execute() {
  DriverStatement& statement = prepared();
  bindParams(statement);
  statement.execute();
  // For a statement that returns rows, nothing is read and rowsAffected is 0.
  m_rowsAffected = statement.returnsRows() ? 0 : statement.changes();
}

void Query::releaseStatement() {
  m_statement.reset();
  m_columnsDescribed = false;
}

void Query::doOpen() {
  DriverStatement& statement = prepared();
  // This check comes before binding or running, so a non-query never executes through open.
  if (!statement.returnsRows()) throw DataSetError("the statement returns no rows (run it with execute)");
  bindParams(statement);
  statement.execute();
  readRows(statement);
}

void Query::checkCanModify() const {
  if (!m_cachedUpdates) throw DataSetError("the query's rows are read-only (cached updates are off)");
}

void Query::sqlChanged() {
  close();
  releaseStatement();
  m_paramsStale = true;
}

void Query::refreshParams() {
  // The text is rescanned only after it changed, which keeps values already set on parameters
  // whose names remain.
  if (!m_paramsStale) return;
  m_params.reset(scanParameterNames(m_sql.text()));
  m_paramsStale = false;
}

DriverStatement& Query::prepared() {
  if (m_connection == nullptr) throw DataSetError("the query has no connection");
  // The statement is prepared once and reused by each open or execute until the text, connection
  // or releaseStatement drops it.
  if (!m_statement) {
    DriverSession& session = m_connection->session();
    m_statement = session.prepare(m_sql.text());
  }
  return *m_statement;
}

void Query::bindParams(DriverStatement& statement) {
  refreshParams();
  for (int index = 0; index < m_params.size(); ++index) {
    const Param& param = m_params[index];
    // Only a parameter never set or cleared is still Unknown, because clear turns Unknown into
    // Text.
    if (param.type() == ParamType::Unknown) throw DataSetError("Parameter '" + param.name() + "' has no value");
    // A non-null DateTime is sent as its day number through bindDateTime. A null DateTime goes
    // through the generic bind as a null.
    if (param.type() == ParamType::DateTime && !param.isNull()) {
      statement.bindDateTime(param.name(), param.asFloat());
      continue;
    }
    statement.bind(param.name(), toDatabase(param.value()));
  }
}

void Query::describeColumns(DriverStatement& statement) {
  int columnCount = statement.columnCount();
  // A column whose declared type has no mapping keeps a default FieldDef with only its name set,
  // and is marked untyped.
  m_columnDefinitions.assign(static_cast<std::size_t>(columnCount), FieldDef());
  m_columnTyped.assign(static_cast<std::size_t>(columnCount), false);
  for (int column = 0; column < columnCount; ++column) {
    auto index = static_cast<std::size_t>(column);
    std::optional<FieldDef> mapped = fieldDefForDeclaredType(statement.columnDeclaredType(column));
    m_columnTyped[index] = mapped.has_value();
    if (mapped) m_columnDefinitions[index] = *mapped;
    m_columnDefinitions[index].name = statement.columnName(column);
  }
  m_columnsDescribed = true;
}

void Query::readRows(DriverStatement& statement) {
  // The columns of a prepared statement do not change between runs.
  if (!m_columnsDescribed) describeColumns(statement);
  std::size_t columnCount = m_columnDefinitions.size();
  // Rows go straight into the field store, one row buffer reused, so that a
  // large result is never held twice.
  RecordStore rows(columnCount);
  std::vector<Value> row;
  row.reserve(columnCount);
  std::vector<SeenClasses> seen(columnCount);
  for (; statement.hasRow(); statement.next()) {
    row.clear();
    for (std::size_t column = 0; column < columnCount; ++column) {
      DriverValue raw = statement.column(static_cast<int>(column));
      // A typed column is converted to its declared type at once. An untyped one is stored as
      // returned, and its type is settled only after every row has been seen.
      if (m_columnTyped[column]) {
        const FieldDef& definition = m_columnDefinitions[column];
        row.push_back(fromDatabase(std::move(raw), definition.type, definition.name.c_str()));
        continue;
      }
      // The flags only ever turn on, so each column's flags describe all of its rows.
      seen[column].integer |= std::holds_alternative<std::int64_t>(raw);
      seen[column].real |= std::holds_alternative<double>(raw);
      seen[column].text |= std::holds_alternative<std::string>(raw);
      row.push_back(fromDatabaseAsIs(std::move(raw)));
    }
    rows.append(row);
  }

  // Expressions take the storage class of their values, widened over all rows.
  for (std::size_t column = 0; column < columnCount; ++column) {
    if (m_columnTyped[column]) continue;
    FieldDef& definition = m_columnDefinitions[column];
    // The second pass converts each stored non-null value to the widened type through a round
    // trip. Example: rows 1 and 2.5 first hold Int64 1 and Float 2.5, and the 1 is rewritten as
    // Float 1.0.
    definition.type = typeFromValues(seen[column]);
    for (int record = 0; record < rows.size(); ++record) {
      if (rows.isNull(record, column)) continue;
      rows.set(record, column,
               fromDatabase(toDatabase(rows.get(record, column)), definition.type, definition.name.c_str()));
    }
  }

  // Field definitions are set before the old records are cleared and the new store is moved in, so
  // the records always match the current fields.
  defineFields(m_columnDefinitions);
  clearRecords();
  adoptRecords(std::move(rows));
}

}  // namespace dataaccess
