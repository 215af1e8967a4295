// Scalar functions and procedures implemented in C++, installed as SQLite
// functions under their stored names. A routine's Error travels through
// SQLite unchanged: it is kept on the connection and rethrown when SQLite
// reports the failure.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "oracompat/connection_impl.h"

namespace oracompat {

namespace {

struct ScalarFunctionData {
  Connection::Impl* impl;
  std::string name;
  ScalarFunction function;
  // The previous call of a function answered from the snapshot, with the
  // snapshot's generation taken before its body ran: a call that wrote
  // moved the generation on, so its answer is never reused.
  std::uint64_t lastGeneration = 0;
  std::vector<Value> lastArguments{};
  Value lastResult{};
};

constexpr std::size_t kArgumentsOnStack = 8;

struct ProcedureData {
  Connection::Impl* impl;
  std::string name;
  Procedure procedure;
};

// ORA-06553: PLS-306: wrong number or types of arguments
bool checkArgumentCount(sqlite3_context* context, Connection::Impl& impl, const std::string& name, int count,
                        int minimum, int maximum) {
  if (count >= minimum && count <= maximum) return true;
  Error error = Error::numbered(6553, "PLS-306: wrong number or types of arguments in call to '" + name + "'");
  sqlite3_result_error(context, error.what(), -1);
  impl.pendingError = std::move(error);
  return false;
}

template <typename Body>
void runRoutine(sqlite3_context* context, Connection::Impl& impl, Body&& body) {
  try {
    body();
  } catch (const Error& error) {
    sqlite3_result_error(context, error.what(), -1);
    impl.pendingError = error;
  } catch (const std::exception& exception) {
    Error error(0, exception.what());
    sqlite3_result_error(context, error.what(), -1);
    impl.pendingError = std::move(error);
  }
}

void callScalarFunction(sqlite3_context* context, int count, sqlite3_value** arguments) {
  auto& data = *static_cast<ScalarFunctionData*>(sqlite3_user_data(context));
  if (!checkArgumentCount(context, *data.impl, data.name, count, data.function.minArguments,
                          data.function.maxArguments)) {
    return;
  }
  runRoutine(context, *data.impl, [&] {
    if (data.function.answersFromSnapshot) {
      const std::uint64_t generation = data.impl->snapshot.generation();
      if (generation == data.lastGeneration && sameValues(count, arguments, data.lastArguments)) {
        resultValue(context, data.lastResult);
        return;
      }
      std::vector<Value> values = readValues(count, arguments);
      RoutineContext routineContext{data.impl->connection, data.impl->snapshot};
      Value result = data.function.body(routineContext, values);
      resultValue(context, result);
      data.lastGeneration = generation;
      data.lastArguments = std::move(values);
      data.lastResult = std::move(result);
      return;
    }
    // The worksheet calls functions for every product and billing day: their
    // arguments are read without a heap allocation when they are few.
    std::array<Value, kArgumentsOnStack> onStack;
    std::vector<Value> onHeap;
    std::span<const Value> values;
    if (count <= static_cast<int>(kArgumentsOnStack)) {
      for (int index = 0; index < count; ++index) onStack[static_cast<std::size_t>(index)] = readValue(arguments[index]);
      values = std::span<const Value>(onStack.data(), static_cast<std::size_t>(count));
    } else {
      onHeap = readValues(count, arguments);
      values = onHeap;
    }
    RoutineContext routineContext{data.impl->connection, data.impl->snapshot};
    resultValue(context, data.function.body(routineContext, values));
  });
}

void callProcedure(sqlite3_context* context, int count, sqlite3_value** arguments) {
  auto& data = *static_cast<ProcedureData*>(sqlite3_user_data(context));
  if (!checkArgumentCount(context, *data.impl, data.name, count, data.procedure.minArguments,
                          data.procedure.maxArguments)) {
    return;
  }
  runRoutine(context, *data.impl, [&] {
    const std::vector<Value> values = readValues(count, arguments);
    RoutineContext routineContext{data.impl->connection, data.impl->snapshot};
    data.procedure.body(routineContext, values);
    sqlite3_result_null(context);
  });
}

template <typename Data>
void destroy(void* data) {
  delete static_cast<Data*>(data);
}

}  // namespace

void registerScalarFunction(Connection::Impl& impl, const std::string& sqliteName, ScalarFunction function) {
  if (!function.body) throw Error(0, "function " + sqliteName + " has no body");
  const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
  auto data = std::make_unique<ScalarFunctionData>(ScalarFunctionData{&impl, sqliteName, std::move(function)});
  const int result = sqlite3_create_function_v2(impl.db, sqliteName.c_str(), -1, flags, data.get(),
                                                callScalarFunction, nullptr, nullptr, destroy<ScalarFunctionData>);
  // On failure SQLite has already called the destructor.
  data.release();
  if (result != SQLITE_OK) throw impl.failure(result);
}

void registerProcedure(Connection::Impl& impl, const std::string& sqliteName, Procedure procedure) {
  if (!procedure.body) throw Error(0, "procedure " + sqliteName + " has no body");
  auto data = std::make_unique<ProcedureData>(ProcedureData{&impl, sqliteName, std::move(procedure)});
  const int result =
      sqlite3_create_function_v2(impl.db, sqliteName.c_str(), -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, data.get(),
                                 callProcedure, nullptr, nullptr, destroy<ProcedureData>);
  data.release();
  if (result != SQLITE_OK) throw impl.failure(result);
}

}  // namespace oracompat
