// Oracle statements: preparing, binding, describing the select list, and
// fetching rows an array at a time into buffers defined once per statement.
#include "dataaccess/oracle_statement.h"

#include <algorithm>

#include "dataaccess/names.h"
#include "dataaccess/oracle_codec.h"
#include "dataaccess/oracle_errors.h"
#include "dataaccess/oracle_session_loss.h"
#include "dataaccess/params.h"
#include "dataaccess/errors.h"

namespace dataaccess {

namespace {

// Rows per fetch: as many as fit in the buffer budget, at most this many.
constexpr oci::ub4 kMaximumArrayRows = 1000;
// The row budget of one fetch: describeAndDefine divides it by the bytes one row needs across all
// defines.
constexpr std::size_t kFetchBufferBytes = 4 * 1024 * 1024;
// The indicator value for NULL, both in binds and in fetched rows.
constexpr oci::sb2 kNullIndicator = -1;

// Reads one describe attribute into a zero-initialised value of the given type, which must match
// the attribute's size; a failure throws with the step "describing a column".
template <class Attribute>
Attribute parameterAttribute(const OracleHandles& handles, void* parameter, oci::ub4 attribute) {
  Attribute value{};
  checkOci(*handles.library, handles.error,
           handles.library->attrGet(parameter, oci::OCI_DTYPE_PARAM, &value, nullptr, attribute, handles.error),
           "describing a column");
  return value;
}

}  // namespace

// A lost session fails before any client call; then the text is prepared, its statement type read,
// and one bind slot made per scanned parameter name.
OracleStatement::OracleStatement(OracleHandles& handles, std::string_view text)
    : m_handles(handles), m_text(text), m_parameterNames(scanParameterNames(text)) {
  const OciLibrary& library = *handles.library;
  if (handles.lost) throw *handles.lost;
  checkOci(library, handles.error,
           library.stmtPrepare2(handles.service, &m_statement, handles.error,
                                reinterpret_cast<const oci::OraText*>(m_text.c_str()),
                                static_cast<oci::ub4>(m_text.size()), nullptr, 0, oci::OCI_NTV_SYNTAX,
                                oci::OCI_DEFAULT),
           "preparing a statement");
  checkOci(library, handles.error,
           library.attrGet(m_statement, oci::OCI_HTYPE_STMT, &m_statementType, nullptr, oci::OCI_ATTR_STMT_TYPE,
                           handles.error),
           "preparing a statement");
  // m_isQuery decides later how many iterations execute asks for and whether it commits on
  // success.
  m_isQuery = m_statementType == oci::OCI_STMT_SELECT;
  if (m_isQuery) {
    // The execution brings the first rows with it.
    oci::ub4 prefetch = kMaximumArrayRows;
    checkOci(
        library, handles.error,
        library.attrSet(m_statement, oci::OCI_HTYPE_STMT, &prefetch, 0, oci::OCI_ATTR_PREFETCH_ROWS, handles.error),
        "preparing a statement");
  }
  m_binds.resize(m_parameterNames.size());
  for (std::size_t index = 0; index < m_parameterNames.size(); ++index) m_binds[index].name = m_parameterNames[index];
}

OracleStatement::~OracleStatement() {
  if (m_statement != nullptr)
    m_handles.library->stmtRelease(m_statement, m_handles.error, nullptr, 0, oci::OCI_DEFAULT);
}

// The name is passed through upperCase and loses a leading colon before it is matched against the
// scanned names; no match throws ORA-01036.
void OracleStatement::bind(std::string_view name, const DriverValue& value) {
  std::string wanted = upperCase(name);
  if (!wanted.empty() && wanted.front() == ':') wanted.erase(0, 1);
  auto found = std::find_if(m_binds.begin(), m_binds.end(), [&](const Bind& bind) { return bind.name == wanted; });
  if (found == m_binds.end()) throw DatabaseError::numbered(1036, "illegal variable name/number (" + wanted + ")");
  Bind& slot = *found;
  // Indicator and bytes are reset on each call, so a second bind of the same name replaces the
  // first value; the vector may move, which bindAll notices by its address.
  slot.indicator = 0;
  slot.bytes.clear();
  // Integers and doubles both travel as varnums, so the server never parses them with the
  // session's number format.
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    const OracleVarnum varnum = varnumFromInteger(*integer);
    slot.dataType = oci::SQLT_VNU;
    slot.bytes.assign(varnum.begin(), varnum.end());
  } else if (const auto* real = std::get_if<double>(&value)) {
    const OracleVarnum varnum = varnumFromDouble(*real);
    slot.dataType = oci::SQLT_VNU;
    slot.bytes.assign(varnum.begin(), varnum.end());
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    slot.dataType = oci::SQLT_CHR;
    slot.bytes.assign(text->begin(), text->end());
    // Oracle reads the empty string as NULL.
    if (text->empty()) slot.indicator = kNullIndicator;
  } else {
    // Null and any other alternative bind as a NULL of type SQLT_CHR.
    slot.dataType = oci::SQLT_CHR;
    slot.indicator = kNullIndicator;
  }
}

void OracleStatement::bindDateTime(std::string_view name, double dayNumber) {
  // Binding the double first finds the slot and resets it, throwing ORA-01036 for an unknown name;
  // then every slot of that name gets the seven DATE bytes instead.
  bind(name, DriverValue(dayNumber));
  const OracleDate date = dateFromDayNumber(dayNumber);
  for (Bind& slot : m_binds) {
    if (slot.name != upperCase(name.starts_with(':') ? name.substr(1) : name)) continue;
    slot.dataType = oci::SQLT_DAT;
    slot.bytes.assign(date.begin(), date.end());
  }
}

// The client keeps every bind handle until the statement is released: binding
// each execution anew would pile them up, so a handle is reused and bound
// again only when its buffer moved or changed size or type; the values
// themselves are read from the buffers at each execution.
void OracleStatement::bindAll() {
  const OciLibrary& library = *m_handles.library;
  for (Bind& slot : m_binds) {
    // An empty string or a NULL still gets one byte, so the bound address is never that of an
    // empty vector.
    if (slot.bytes.empty()) slot.bytes.push_back(0);  // OCI wants an address even for NULL
    // A NULL binds with size 0; "abc" binds with size 3.
    const auto size = static_cast<oci::sb4>(slot.indicator == kNullIndicator ? 0 : slot.bytes.size());
    // Same handle, address, size and type: the buffer already bound is read again at execution, so
    // no new bind is needed.
    if (slot.handle != nullptr && slot.boundAddress == slot.bytes.data() && slot.boundSize == size &&
        slot.boundType == slot.dataType) {
      continue;
    }
    const std::string placeholder = ":" + slot.name;
    checkOci(library, m_handles.error,
             library.bindByName(m_statement, &slot.handle, m_handles.error,
                                reinterpret_cast<const oci::OraText*>(placeholder.data()),
                                static_cast<oci::sb4>(placeholder.size()), slot.bytes.data(), size, slot.dataType,
                                &slot.indicator, nullptr, nullptr, 0, nullptr, oci::OCI_DEFAULT),
             "binding " + placeholder);
    slot.boundAddress = slot.bytes.data();
    slot.boundSize = size;
    slot.boundType = slot.dataType;
  }
}

// Runs the execution under onLiveSession, so an error that ends the session marks it lost for
// every later call.
void OracleStatement::execute() {
  onLiveSession(m_handles, [&] { executeOnServer(); });
}

void OracleStatement::executeOnServer() {
  const OciLibrary& library = *m_handles.library;
  // Binds before every execution, since a rebind may have moved or resized a buffer.
  bindAll();
  // Clears the previous execution's batch position and change count before the new one runs.
  m_rowsInBatch = 0;
  m_rowInBatch = 0;
  m_changes = 0;
  // A query or a statement inside an explicit transaction does not commit; any other statement,
  // such as an INSERT outside begin(), commits with its own execution.
  const oci::ub4 mode = m_isQuery || m_handles.inTransaction ? oci::OCI_DEFAULT : oci::OCI_COMMIT_ON_SUCCESS;
  // A query executes with 0 iterations and leaves its rows to prefetch and fetchArray; other
  // statements run once.
  const oci::sword status = library.stmtExecute(m_handles.service, m_statement, m_handles.error, m_isQuery ? 0 : 1, 0,
                                                nullptr, nullptr, mode);
  // A block that ends in an unhandled NO_DATA_FOUND returns OCI_NO_DATA with
  // ORA-01403 on the error handle: the block failed, whatever the status says.
  const bool block = m_statementType == oci::OCI_STMT_BEGIN || m_statementType == oci::OCI_STMT_DECLARE;
  // For a query or DML, OCI_NO_DATA only means no rows, so it passes; for a block it throws.
  checkOci(library, m_handles.error, status, "executing a statement", block ? NoData::Error : NoData::EndOfRows);
  if (block) {
    // The row count of a block is not the rows its statements changed (a
    // server reports 0 or 1): better no answer than a wrong one.
    m_changes = kChangesUnknown;
    return;
  }
  // DML reports the rows it changed through the statement's row count.
  if (!m_isQuery) {
    oci::ub4 rowCount = 0;
    checkOci(
        library, m_handles.error,
        library.attrGet(m_statement, oci::OCI_HTYPE_STMT, &rowCount, nullptr, oci::OCI_ATTR_ROW_COUNT, m_handles.error),
        "reading the changed rows");
    m_changes = rowCount;
    return;
  }
  // Described and defined once per statement: a later execution fetches into the same buffers.
  if (m_columns.empty()) describeAndDefine();
  // A new execution starts a new row set, so the end flag of the previous one is cleared before
  // the first array.
  m_lastArray = false;
  fetchArray();
}

// Two passes are needed: all widths must be known before the array size is, and the array size
// before any buffer can be allocated.
void OracleStatement::describeAndDefine() {
  const OciLibrary& library = *m_handles.library;
  oci::ub4 count = 0;
  checkOci(
      library, m_handles.error,
      library.attrGet(m_statement, oci::OCI_HTYPE_STMT, &count, nullptr, oci::OCI_ATTR_PARAM_COUNT, m_handles.error),
      "describing the columns");
  // Built locally and moved in at the end, so a failure leaves m_columns empty and the next
  // execution describes again.
  std::vector<Column> columns(count);
  std::size_t rowBytes = 0;
  for (oci::ub4 position = 1; position <= count; ++position) {
    void* parameter = nullptr;
    checkOci(library, m_handles.error,
             library.paramGet(m_statement, oci::OCI_HTYPE_STMT, m_handles.error, &parameter, position),
             "describing a column");
    Column& column = columns[position - 1];
    oci::OraText* name = nullptr;
    oci::ub4 nameLength = 0;
    checkOci(library, m_handles.error,
             library.attrGet(parameter, oci::OCI_DTYPE_PARAM, &name, &nameLength, oci::OCI_ATTR_NAME, m_handles.error),
             "describing a column");
    column.name.assign(reinterpret_cast<const char*>(name), nameLength);
    const auto dataType = parameterAttribute<oci::ub2>(m_handles, parameter, oci::OCI_ATTR_DATA_TYPE);
    const auto dataSize = parameterAttribute<oci::ub2>(m_handles, parameter, oci::OCI_ATTR_DATA_SIZE);
    oci::sb2 precision = 0;
    oci::sb1 scale = 0;
    oci::ub2 characters = 0;
    // Precision and scale are asked only of NUMBER columns, the length in characters only of CHAR
    // and VARCHAR2.
    if (dataType == oci::SQLT_NUM) {
      precision = parameterAttribute<oci::sb2>(m_handles, parameter, oci::OCI_ATTR_PRECISION);
      scale = parameterAttribute<oci::sb1>(m_handles, parameter, oci::OCI_ATTR_SCALE);
    } else if (hasCharacterLength(dataType)) {
      characters = parameterAttribute<oci::ub2>(m_handles, parameter, oci::OCI_ATTR_CHAR_SIZE);
    }
    column.layout = layoutForDescribedColumn(dataType, dataSize, precision, scale, characters);
    // The describe parameter is freed once its attributes are read.
    library.descriptorFree(parameter, oci::OCI_DTYPE_PARAM);
    // Each column costs its slot width plus an sb2 indicator and a ub2 length per row.
    rowBytes += static_cast<std::size_t>(column.layout.width) + sizeof(oci::sb2) + sizeof(oci::ub2);
  }
  // One LONG column needs 65539 bytes a row, so 4194304 / 65539 gives 63 rows; a single
  // VARCHAR2(40) needs 164 bytes and is held to 1000.
  m_arrayRows = static_cast<oci::ub4>(
      std::clamp<std::size_t>(kFetchBufferBytes / std::max<std::size_t>(rowBytes, 1), 1, kMaximumArrayRows));
  for (oci::ub4 position = 1; position <= count; ++position) {
    Column& column = columns[position - 1];
    // One indicator and one length per row of the array, filled by each fetch.
    column.indicators.assign(m_arrayRows, 0);
    column.lengths.assign(m_arrayRows, 0);
    void* values = nullptr;
    // A CLOB column is defined on an array of locators, one per row, and keeps the texts read from
    // them.
    if (column.layout.kind == OracleColumnKind::Clob) {
      column.locators = std::make_unique<OracleLobLocators>(m_handles, m_arrayRows);
      column.texts.assign(m_arrayRows, std::string());
      values = column.locators->data();
    } else {
      // Row r of a column starts at width * r in its buffer, the offset column() reads from.
      column.buffer.assign(static_cast<std::size_t>(column.layout.width) * m_arrayRows, 0);
      values = column.buffer.data();
    }
    oci::OCIDefine* define = nullptr;
    // The value size is the slot width, a pointer's size for a CLOB's locator array.
    checkOci(library, m_handles.error,
             library.defineByPos(m_statement, &define, m_handles.error, position, values, column.layout.width,
                                 column.layout.externalType, column.indicators.data(), column.lengths.data(), nullptr,
                                 oci::OCI_DEFAULT),
             "defining a column");
  }
  m_columns = std::move(columns);
}

// Fetches the next array into the defined buffers; OCI_NO_DATA ends the rows but may still come
// with the last partial array.
void OracleStatement::fetchArray() {
  const OciLibrary& library = *m_handles.library;
  m_rowInBatch = 0;
  m_rowsInBatch = 0;
  const oci::sword status =
      library.stmtFetch2(m_statement, m_handles.error, m_arrayRows, oci::OCI_FETCH_NEXT, 0, oci::OCI_DEFAULT);
  checkOci(library, m_handles.error, status, "fetching rows", NoData::EndOfRows);
  m_lastArray = status == oci::OCI_NO_DATA;
  oci::ub4 fetched = 0;
  // ROWS_FETCHED gives the rows this fetch brought, so a short last array of 37 rows leaves the
  // rest of the buffers unused.
  checkOci(
      library, m_handles.error,
      library.attrGet(m_statement, oci::OCI_HTYPE_STMT, &fetched, nullptr, oci::OCI_ATTR_ROWS_FETCHED, m_handles.error),
      "fetching rows");
  m_rowsInBatch = std::min(fetched, m_arrayRows);
  // A cut value or a failed CLOB read drops the whole array and marks it last, so no row of it is
  // read and no further fetch is made.
  try {
    refuseCutValues();
    readClobs();
  } catch (...) {
    m_rowsInBatch = 0;
    m_lastArray = true;
    throw;
  }
}

// Scans only the rows of this array; NULL (-1) and whole values (0) pass.
void OracleStatement::refuseCutValues() const {
  // The client reports a cut with OCI_SUCCESS_WITH_INFO for the whole array;
  // the indicators tell which value it was.
  for (const Column& column : m_columns) {
    for (oci::ub4 row = 0; row < m_rowsInBatch; ++row) {
      const oci::sb2 indicator = column.indicators[row];
      if (indicator > 0 || indicator == oci::kIndicatorLengthTooLarge)
        throw cutValueError(column.name, indicator, column.layout.width);
    }
  }
}

// Every non-null CLOB of the array is read as soon as it is fetched, before the next fetch fills
// the same locators again.
void OracleStatement::readClobs() {
  for (Column& column : m_columns) {
    if (!column.locators) continue;
    for (oci::ub4 row = 0; row < m_rowsInBatch; ++row) {
      column.texts[row] =
          column.indicators[row] == kNullIndicator ? std::string() : readClob(m_handles, column.locators->at(row), column.name);
    }
  }
}

// Moves to the next row; once the array is used up (row 1000 of 1000) and it was not the last, the
// next array is fetched under onLiveSession. On the last array the position runs past the batch
// and nothing is fetched.
void OracleStatement::next() {
  if (!hasRow()) return;
  ++m_rowInBatch;
  if (m_rowInBatch >= m_rowsInBatch && !m_lastArray) onLiveSession(m_handles, [&] { fetchArray(); });
}

// An index outside the select list throws ORA-01007.
const OracleStatement::Column& OracleStatement::columnAt(int index) const {
  if (index < 0 || index >= columnCount())
    throw DatabaseError::numbered(1007, "variable not in select list (column index " + std::to_string(index) + ")");
  return m_columns[static_cast<std::size_t>(index)];
}

const std::string& OracleStatement::columnName(int index) const { return columnAt(index).name; }

std::string OracleStatement::columnDeclaredType(int index) const { return columnAt(index).layout.declaredType; }

DriverValue OracleStatement::column(int index) const {
  const Column& described = columnAt(index);
  // Without a current row, reading a column throws ORA-01002.
  if (!hasRow()) throw DatabaseError::numbered(1002, "fetch out of sequence (no current row)");
  // NULL is tested first, so a NULL CLOB or number never reaches its locator or decoder.
  if (described.indicators[m_rowInBatch] == kNullIndicator) return Null{};
  if (described.locators) return described.texts[m_rowInBatch];
  // The row's slot is at width times its position: with a width of 160, row 3 starts at byte 480.
  const std::size_t width = static_cast<std::size_t>(described.layout.width);
  return fetchedValue(described.layout, described.buffer.data() + width * m_rowInBatch,
                      described.lengths[m_rowInBatch]);
}

}  // namespace dataaccess
