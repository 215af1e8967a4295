// Pipelined table functions implemented in C++: each one is an eponymous
// SQLite virtual table whose arguments are hidden columns, so that
// TABLE(f(a, b)) becomes the row source f(a, b) and its arguments may name
// tables placed before it in FROM.
#include <sqlite3.h>

#include <vector>

#include "oracompat/connection_impl.h"

namespace oracompat {

namespace {

struct TableFunctionData {
  Connection::Impl* impl;
  std::string name;
  TableFunction function;
};

struct FunctionTable {
  sqlite3_vtab base{};
  TableFunctionData* data = nullptr;
};

struct FunctionCursor {
  sqlite3_vtab_cursor base{};
  std::vector<std::vector<Value>> rows;
  std::vector<Value> arguments;
  std::size_t row = 0;
};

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
// tables its arguments name.
int bestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
  const auto& function = reinterpret_cast<FunctionTable*>(table)->data->function;
  const int firstArgument = static_cast<int>(function.columns.size());
  std::vector<int> constraintOfArgument(static_cast<std::size_t>(function.argumentCount), -1);
  for (int index = 0; index < info->nConstraint; ++index) {
    const auto& constraint = info->aConstraint[index];
    const int argument = constraint.iColumn - firstArgument;
    if (argument < 0 || constraint.op != SQLITE_INDEX_CONSTRAINT_EQ || !constraint.usable) continue;
    constraintOfArgument[static_cast<std::size_t>(argument)] = index;
  }
  for (int argument = 0; argument < function.argumentCount; ++argument) {
    const int constraint = constraintOfArgument[static_cast<std::size_t>(argument)];
    if (constraint < 0) return SQLITE_CONSTRAINT;
    info->aConstraintUsage[constraint].argvIndex = argument + 1;
    info->aConstraintUsage[constraint].omit = 1;
  }
  info->estimatedCost = 10.0;
  info->estimatedRows = 10;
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

int filter(sqlite3_vtab_cursor* base, int, const char*, int count, sqlite3_value** values) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  auto* table = reinterpret_cast<FunctionTable*>(base->pVtab);
  TableFunctionData& data = *table->data;
  cursor->rows.clear();
  cursor->row = 0;
  cursor->arguments.clear();
  for (int index = 0; index < count; ++index) cursor->arguments.push_back(readValue(values[index]));
  try {
    RoutineContext context{data.impl->connection};
    data.function.body(context, cursor->arguments, cursor->rows);
    for (const auto& row : cursor->rows) {
      if (row.size() != data.function.columns.size()) {
        throw Error(0, "table function " + data.name + " returned a row of " + std::to_string(row.size()) +
                           " values for " + std::to_string(data.function.columns.size()) + " columns");
      }
    }
  } catch (const Error& error) {
    data.impl->pendingError = error;
    sqlite3_free(table->base.zErrMsg);
    table->base.zErrMsg = sqlite3_mprintf("%s", error.what());
    return SQLITE_ERROR;
  } catch (const std::exception& exception) {
    data.impl->pendingError = Error(0, exception.what());
    sqlite3_free(table->base.zErrMsg);
    table->base.zErrMsg = sqlite3_mprintf("%s", exception.what());
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base) {
  ++reinterpret_cast<FunctionCursor*>(base)->row;
  return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  return cursor->row >= cursor->rows.size() ? 1 : 0;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int index) {
  auto* cursor = reinterpret_cast<FunctionCursor*>(base);
  const auto& row = cursor->rows[cursor->row];
  const auto position = static_cast<std::size_t>(index);
  if (position < row.size()) {
    resultValue(context, row[position]);
  } else if (position - row.size() < cursor->arguments.size()) {
    resultValue(context, cursor->arguments[position - row.size()]);
  } else {
    sqlite3_result_null(context);
  }
  return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite_int64* rowid) {
  *rowid = static_cast<sqlite_int64>(reinterpret_cast<FunctionCursor*>(base)->row);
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
