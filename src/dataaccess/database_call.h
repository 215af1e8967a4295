// Runs a call into the dialect layer and turns its errors into DatabaseError,
// keeping the database's own message and code. Internal to the data-access layer.
#pragma once

#include <utility>

#include "dataaccess/errors.h"
#include "oracompat/error.h"

namespace dataaccess {

template <class Function>
decltype(auto) databaseCall(Function&& function) {
  try {
    return std::forward<Function>(function)();
  } catch (const oracompat::Error& error) {
    throw DatabaseError(error.code(), error.what());
  }
}

}  // namespace dataaccess
