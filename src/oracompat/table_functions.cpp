// Pipelined table functions implemented in C++: each one is an eponymous
// SQLite virtual table whose arguments are hidden columns, so that
// TABLE(f(a, b)) becomes the row source f(a, b) and its arguments may name
// tables placed before it in FROM.
//
// SQLite calls xFilter once per row of the loops outside the function. The
// rows of the last arguments are kept while the statement snapshot holds
// (and shared by its other calls with the same arguments): a function whose
// arguments do not change from row to row (constants, binds, SYSDATE) runs
// once per execution. A join on one of
// its result columns (cc.codigo_material = tmp.codigo_material) is taken as
// a constraint and answered from an index over those rows, one probe per
// outer row instead of a scan.
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "oracompat/connection_impl.h"
#include "oracompat/number_text.h"

namespace oracompat {

namespace {

struct TableFunctionData {
  Connection::Impl* impl;
  std::string name;
  TableFunction function;
};

// What a result column is compared by in the probe index: numbers (also
// numeric text, which a column affinity may convert) as double, other text
// as it is. Looser than SQLite's own comparison, which still checks every
// row handed back (the constraint is not omitted).
using ProbeKey = std::variant<double, std::string>;

std::optional<ProbeKey> probeKey(const Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* text = std::get_if<std::string>(&value)) {
    if (const auto number = parseNumber(*text)) return *number;
    return *text;
  }
  return std::nullopt;  // NULL equals nothing
}

// The rows of one call, with the probe indexes built on them so far. Shared
// by the cursors that call with the same arguments while the snapshot holds
// (the two stock subqueries of a worksheet row); never changed once computed
// but for new indexes, whose addition leaves the others where they are.
struct Computation {
  std::uint64_t generation = 0;  // the snapshot's when computed
  std::vector<Value> arguments;
  std::vector<std::vector<Value>> rows;
  std::map<int, std::map<ProbeKey, std::vector<std::size_t>>> indexes;  // by result column
};

struct FunctionTable {
  sqlite3_vtab base{};
  TableFunctionData* data = nullptr;
  std::shared_ptr<Computation> last;  // the latest call, for the next cursor
};

struct FunctionCursor {
  sqlite3_vtab_cursor base{};
  std::shared_ptr<Computation> computation;
  // The rows of the current filter: every row, or one index entry.
  const std::vector<std::size_t>* matches = nullptr;
  std::size_t position = 0;

  std::size_t size() const {
    if (matches != nullptr) return matches->size();
    return computation ? computation->rows.size() : 0;
  }
  const std::vector<Value>& current() const {
    return computation->rows[matches != nullptr ? (*matches)[position] : position];
  }
};

const std::vector<std::size_t> kNoRows;

std::string quoted(const std::string& name) {
  std::string result = "\"";
  for (char character : name) {
    if (character == '"') result += '"';
    result += character;
  }
  return result + "\"";
}

int connect(sqlite3* db, void* clientData, int, const char* const*, sqlite3_vtab** table, char** errorMessage) {
  auto* data = static_cast<TableFunctionData*>(clientData);
  std::string declaration = "CREATE TABLE x(";
  for (std::size_t index = 0; index < data->function.columns.size(); ++index) {
    if (index > 0) declaration += ", ";
    declaration += quoted(data->function.columns[index]);
  }
  for (int index = 0; index < data->function.argumentCount; ++index) {
    if (!data->function.columns.empty() || index > 0) declaration += ", ";
    declaration += "argument" + std::to_string(index) + " HIDDEN";
  }
  declaration += ")";
  const int result = sqlite3_declare_vtab(db, declaration.c_str());
  if (result != SQLITE_OK) {
    *errorMessage = sqlite3_mprintf("%s", sqlite3_errmsg(db));
    return result;
  }
  auto* created = new FunctionTable;
  created->data = data;
  *table = &created->base;
  return SQLITE_OK;
}

int disconnect(sqlite3_vtab* table) {
  delete reinterpret_cast<FunctionTable*>(table);
  return SQLITE_OK;
}

// Every argument must be given by an equality the planner can use; without
// one this join order is refused, so SQLite places the function after the
// tables its arguments name. One usable equality on a result column becomes
// the probe (idxNum: its column + 1; 0 for none) and follows the arguments
// in xFilter's values.
int bestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto& function = reinterpret_cast<FunctionTable*>(table)->data->function;
  const int firstArgument = static_cast<int>(function.columns.size());
  std::vector<int> constraintOfArgument(static_cast<std::size_t>(function.argumentCount), -1);
  int probeConstraint = -1;
  for (int index = 0; index < info->nConstraint; ++index) {
    const auto& constraint = info->aConstraint[index];
    if (constraint.op != SQLITE_INDEX_CONSTRAINT_EQ || !constraint.usable) continue;
    const int argument = constraint.iColumn - firstArgument;
    if (argument >= 0) {
      constraintOfArgument[static_cast<std::size_t>(argument)] = index;
    } else if (constraint.iColumn >= 0 && probeConstraint < 0 &&
               std::strcmp(sqlite3_vtab_collation(info, index), "BINARY") == 0) {
      probeConstraint = index;
    }
  }
  for (int argument = 0; argument < function.argumentCount; ++argument) {
    const int constraint = constraintOfArgument[static_cast<std::size_t>(argument)];
    if (constraint < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[constraint].argvIndex = argument + 1;
    info->aConstraintUsage[constraint].omit = 1;
  }
  if (probeConstraint >= 0) {
    info->aConstraintUsage[probeConstraint].argvIndex = function.argumentCount + 1;
    info->idxNum = info->aConstraint[probeConstraint].iColumn + 1;
    info->estimatedCost = 2.0;
    info->estimatedRows = 1;
  } else {
    info->idxNum = 0;
    info->estimatedCost = 10.0;
    info->estimatedRows = 10;
  }
  return SQLITE_OK;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  *cursor = &(new FunctionCursor)->base;
  return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor) {
  delete reinterpret_cast<FunctionCursor*>(cursor);
  return SQLITE_OK;
}

// The computation for these arguments: the cursor's own or the table's
// latest when it belongs to the snapshot and has the same arguments, else
// the function runs. Nothing (and the error recorded for SQLite) when it
// fails.
std::shared_ptr<Computation> compute(FunctionCursor& cursor, FunctionTable& table, int count,
                                     sqlite3_value** values) {
  TableFunctionData& data = *table.data;
  const std::uint64_t generation = data.impl->snapshot.generation();
  for (const auto* kept : {&cursor.computation, &table.last}) {
    if (*kept && (*kept)->generation == generation && sameValues(count, values, (*kept)->arguments)) return *kept;
  }
  auto computation = std::make_shared<Computation>();
  computation->generation = generation;
  computation->arguments = readValues(count, values);
  try {
    RoutineContext context{data.impl->connection, data.impl->snapshot};
    data.function.body(context, computation->arguments, computation->rows);
    for (const auto& row : computation->rows) {
      if (row.size() != data.function.columns.size()) {
        throw Error(0, "table function " + data.name + " returned a row of " + std::to_string(row.size()) +
                           " values for " + std::to_string(data.function.columns.size()) + " columns");
      }
    }
  } catch (const Error& error) {
    data.impl->pendingError = error;
    sqlite3_free(table.base.zErrMsg);
    table.base.zErrMsg = sqlite3_mprintf("%s", error.what());
    return nullptr;
  } catch (const std::exception& exception) {
    data.impl->pendingError = Error(0, exception.what());
    sqlite3_free(table.base.zErrMsg);
    table.base.zErrMsg = sqlite3_mprintf("%s", exception.what());
    return nullptr;
  }
  table.last = computation;
  return computation;
}

const std::vector<std::size_t>& probe(Computation& computation, int column, const Value& value) {
  auto [index, missing] = computation.indexes.try_emplace(column);
  if (missing) {
    for (std::size_t row = 0; row < computation.rows.size(); ++row) {
      if (const auto key = probeKey(computation.rows[row][static_cast<std::size_t>(column)])) {
        index->second[*key].push_back(row);
      }
    }
  }
  const auto key = probeKey(value);
  if (!key) return kNoRows;
  const auto found = index->second.find(*key);
  return found == index->second.end() ? kNoRows : found->second;
}

int filter(sqlite3_vtab_cursor* base, int probeColumn, const char*, int count, sqlite3_value** values) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  auto* table = reinterpret_cast<FunctionTable*>(base->pVtab);
  const int argumentCount = std::min(count, table->data->function.argumentCount);
  cursor->matches = nullptr;
  cursor->position = 0;
  auto computation = compute(*cursor, *table, argumentCount, values);
  if (!computation) return SQLITE_ERROR;
  cursor->computation = std::move(computation);
  if (probeColumn > 0 && count > argumentCount) {
    cursor->matches = &probe(*cursor->computation, probeColumn - 1, readValue(values[argumentCount]));
  }
  return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base) {
  ++reinterpret_cast<FunctionCursor*>(base)->position;
  return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  return cursor->position >= cursor->size() ? 1 : 0;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  const auto& row = cursor->current();
  const auto position = static_cast<std::size_t>(index);
  if (position < row.size()) {
    resultValue(context, row[position]);
  } else if (position - row.size() < cursor->computation->arguments.size()) {
    resultValue(context, cursor->computation->arguments[position - row.size()]);
  } else {
    sqlite3_result_null(context);
  }
  return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite_int64* rowid) {
  *rowid = static_cast<sqlite_int64>(reinterpret_cast<FunctionCursor*>(base)->position);
  return SQLITE_OK;
}

sqlite3_module makeModule() {
  sqlite3_module module{};
  module.iVersion = 0;
  module.xCreate = nullptr;  // eponymous only: no CREATE VIRTUAL TABLE
  module.xConnect = connect;
  module.xBestIndex = bestIndex;
  module.xDisconnect = disconnect;
  module.xDestroy = disconnect;
  module.xOpen = open;
  module.xClose = close;
  module.xFilter = filter;
  module.xNext = next;
  module.xEof = eof;
  module.xColumn = column;
  module.xRowid = rowid;
  return module;
}

const sqlite3_module kModule = makeModule();

void destroyData(void* data) { delete static_cast<TableFunctionData*>(data); }

}  // namespace

void registerTableFunction(Connection::Impl& impl, const std::string& sqliteName, TableFunction function) {
  if (!function.body) throw Error(0, "table function " + sqliteName + " has no body");
  if (function.columns.empty()) throw Error(0, "table function " + sqliteName + " has no columns");
  auto data = std::make_unique<TableFunctionData>(TableFunctionData{&impl, sqliteName, std::move(function)});
  const int result = sqlite3_create_module_v2(impl.db, sqliteName.c_str(), &kModule, data.get(), destroyData);
  data.release();
  if (result != SQLITE_OK) throw impl.failure(result);
}

}  // namespace oracompat
